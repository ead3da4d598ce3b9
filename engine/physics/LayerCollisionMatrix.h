#pragma once
// Which pairs of the 32 physics layers collide. Symmetric: layer a meets layer b exactly when b
// meets a. It filters everything that pairs colliders in a step (collisions and triggers alike);
// queries use their own layer masks instead.

#include <array>
#include <cstdint>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class LayerCollisionMatrix {
 public:
  /// Every layer collides with every layer, itself included.
  LayerCollisionMatrix();

  /// Makes layers a and b collide or not (both directions). [Limit: 0..31]; out-of-range layers
  /// are logged and ignored.
  void SetCollides(int a, int b, bool collides);

  /// Whether layers a and b collide; false for an out-of-range layer.
  bool Collides(int a, int b) const;

  /// The mask of layers that `layer` collides with; 0 for an out-of-range layer.
  std::uint32_t MaskFor(int layer) const;

  friend bool operator==(const LayerCollisionMatrix&, const LayerCollisionMatrix&) = default;

 private:
  static bool IsValidLayer(int layer) { return layer >= 0 && layer < kPhysicsLayerCount; }

  std::array<std::uint32_t, kPhysicsLayerCount> rows_;  // bit b of rows_[a]: a collides with b
};

}  // namespace engine
