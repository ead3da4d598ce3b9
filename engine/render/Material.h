#pragma once
// Material: how a mesh's surface looks. A plain value: every renderer component owns its own copy,
// so tinting one fighter never tints another.
//
// Colours are sRGB-encoded, the way an artist picks them (the renderer lights in linear space and
// encodes the result again). A draw is transparent when color.a * opacity is below 1: transparent
// draws go after the opaque ones, sorted back to front, without writing depth.

#include "engine/render/Image.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine {

struct Material {
  glm::vec4 color{1.0f};  ///< RGBA, sRGB, 0..1; multiplies the vertex colours and the texture
  float opacity = 1.0f;   ///< [Limit: 0..1] multiplies color.a (fades without touching the colour)
  /// Lit: the sun, the ambient light and the spot lights shade it. Unlit: shows its colour as is.
  bool lit = true;
  /// Glows: its own colour is added on top of the lighting, so it stays bright in the dark (lava,
  /// pick-ups). `emissiveStrength` scales what is added.
  bool emissive = false;
  float emissiveStrength = 0.6f;  ///< [Limit: >= 0]
  /// Draw the back faces too (thin planes, leaves). Back faces are lit with the normal turned round.
  bool doubleSided = false;
  /// Optional texture (RGBA, sRGB), sampled with the mesh's uvs; shared, never changed once shared.
  std::shared_ptr<const Image> texture;

  float Alpha() const { return color.a * opacity; }
  bool IsTransparent() const { return Alpha() < 0.999f; }
};

}  // namespace engine
