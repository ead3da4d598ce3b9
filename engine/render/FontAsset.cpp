/*
 * Hooks .font files into the content loader: Font::LoadBaked reads each one, and a null result
 * becomes a ContentError carrying the file's name and LoadBaked's own message.
 */
#include "engine/render/FontAsset.h"

#include "engine/content/AssetLoaders.h"
#include "engine/render/Font.h"

namespace engine {

void FontAsset::RegisterLoader() {
  AssetLoaders::RegisterFile<Font>("Font", {".font"}, [](const std::filesystem::path& file, const std::string&) {
    std::string error;
    std::shared_ptr<const Font> font = Font::LoadBaked(file.string(), &error);
    if (!font) throw ContentError(file.filename().string(), "", error);
    return std::const_pointer_cast<Font>(font);
  });
}

}  // namespace engine
