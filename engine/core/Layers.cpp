/*
 * Keeps one shared table of layer names, indexed by layer number, and searches it to turn names
 * into indices and masks.
 */
#include "engine/core/Layers.h"

#include <array>

#include <spdlog/spdlog.h>

namespace engine {

namespace {
// Built on first call, so it is ready even during static initialisation elsewhere. Slots not
// listed stay empty.
std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one.
  if (name.empty()) return -1;
  auto& names = Names();
  for (int i = 0; i < kCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return Names()[layer];
}

void Layers::Define(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    spdlog::error("Layers::Define: layer {} is outside [0, 31]", layer);
    return;
  }
  Names()[layer] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // "Default" and "Water" give 1 | 16 = 17. The unsigned 1u keeps the shift valid for layer 31.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
