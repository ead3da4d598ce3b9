#pragma once
// CopyColor and RandomColor: colour a renderer's material once at start. A renderer here has one
// material, so only slot 0 exists: other slot numbers are ignored (nothing is coloured).

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class MeshRenderer;
}

/// After (frame length x priority) seconds, this object's renderer takes `toCopy`'s colour plus
/// `colorOffset` (channel-wise); a higher priority copies later, so chains of copies settle in order.
class CopyColor : public VDBehaviour {
  ENGINE_COMPONENT(CopyColor, VDBehaviour)
 public:
  int indexMaterial = 0;
  int indexToMaterial = 0;
  int priority = 0;
  engine::Color colorOffset{0, 0, 0, 0};
  engine::Handle<engine::MeshRenderer> toCopy;

 protected:
  void Start() override;
};

/// A colour gradient: keys of (time in [0, 1], colour), blended linearly between neighbours.
struct ColorGradient {
  struct Key {
    float time = 0;
    engine::Color color;
    static void Reflect(engine::TypeBuilder<Key>& t) {
      t.Field("time", &Key::time);
      t.Field("color", &Key::color);
    }
  };
  std::vector<Key> keys;
  engine::Color Evaluate(float t) const;
  static void Reflect(engine::TypeBuilder<ColorGradient>& t) { t.Field("keys", &ColorGradient::keys); }
};

/// At creation, this object's renderer takes the gradient's colour at a random point.
class RandomColor : public VDBehaviour {
  ENGINE_COMPONENT(RandomColor, VDBehaviour)
 public:
  ColorGradient gradient;
  int materialIndex = 0;

 protected:
  void Awake() override;
};
