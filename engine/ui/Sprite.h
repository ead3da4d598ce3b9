#pragma once
// Sprite: a picture for UI images, loaded from a PNG content file ("UI/Icons/Coin" is
// content/UI/Icons/Coin.png). Shared and immutable once loaded, like every asset.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Image.h"

namespace engine {

struct Sprite {
  std::string name;                    ///< the file's name without extension
  std::shared_ptr<const Image> image;  ///< RGBA pixels, top row first
  glm::vec2 uvMin{0.0f};               ///< texture coordinates of the top-left corner (v down)
  glm::vec2 uvMax{1.0f};               ///< and of the bottom-right corner

  /// Size of the picture [Units: pixels of the image].
  glm::vec2 size() const;

  /// Reads a PNG as RGBA; null and `error` (naming the file) when it cannot be read.
  static std::shared_ptr<Sprite> LoadFile(const std::string& path, const std::string& name,
                                          std::string* error = nullptr);
  /// Makes the "Sprite" asset type known to the content loader (files ending in .png).
  static void RegisterAssetLoader();
};

}  // namespace engine
