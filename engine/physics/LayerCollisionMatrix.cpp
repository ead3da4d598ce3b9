/*
 * Keeps one bit mask per layer and changes both layers' rows together, so one row answers for a
 * pair in either order.
 */
#include "engine/physics/LayerCollisionMatrix.h"

#include <spdlog/spdlog.h>

namespace engine {

LayerCollisionMatrix::LayerCollisionMatrix() { rows_.fill(kAllLayers); }

void LayerCollisionMatrix::SetCollides(int a, int b, bool collides) {
  if (!IsValidLayer(a) || !IsValidLayer(b)) {
    spdlog::error("LayerCollisionMatrix::SetCollides: layers {} and {} must both be 0..{}", a, b,
                  kPhysicsLayerCount - 1);
    return;
  }
  if (collides) {
    // For a = 3 and b = 5, row 3 gains bit 5 and row 5 gains bit 3. When a equals b, both lines
    // set the same bit.
    rows_[a] |= LayerBit(b);
    rows_[b] |= LayerBit(a);
  } else {
    rows_[a] &= ~LayerBit(b);
    rows_[b] &= ~LayerBit(a);
  }
}

bool LayerCollisionMatrix::Collides(int a, int b) const {
  if (!IsValidLayer(a) || !IsValidLayer(b)) return false;
  return (rows_[a] & LayerBit(b)) != 0;
}

std::uint32_t LayerCollisionMatrix::MaskFor(int layer) const { return IsValidLayer(layer) ? rows_[layer] : 0u; }

}  // namespace engine
