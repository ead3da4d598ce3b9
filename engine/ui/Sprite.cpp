/*
 * Reads a picture file into a shared sprite and registers that reader with the content loader,
 * where a null result becomes a thrown ContentError.
 */
#include "engine/ui/Sprite.h"

#include "engine/content/AssetLoaders.h"

namespace engine {

glm::vec2 Sprite::size() const {
  if (!image) return glm::vec2(0.0f);
  // The texture coordinates select a fraction of the image: 256 pixels wide with u from 0.25 to
  // 0.75 gives 128.
  return {static_cast<float>(image->width) * (uvMax.x - uvMin.x),
          static_cast<float>(image->height) * (uvMax.y - uvMin.y)};
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path, const std::string& name, std::string* error) {
  std::string problem;
  Image pixels = Image::LoadFile(path, &problem);
  if (pixels.Empty()) {
    // The read can yield no pixels and no message, hence the fallback text.
    if (error) *error = "cannot read the picture: " + (problem.empty() ? std::string("empty image") : problem);
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  // The pixels are moved rather than copied, and held as const so that sharers cannot alter them.
  sprite->image = std::make_shared<const Image>(std::move(pixels));
  return sprite;
}

void Sprite::RegisterAssetLoader() {
  AssetLoaders::RegisterFile<Sprite>("Sprite", {".png"},
                                     [](const std::filesystem::path& file, const std::string& name) {
                                       std::string error;
                                       std::shared_ptr<Sprite> sprite = LoadFile(file.string(), name, &error);
                                       if (!sprite) throw ContentError(file.filename().string(), "", error);
                                       return sprite;
                                     });
}

}  // namespace engine
