#pragma once
// Layers: the 32 named layers objects live on, used by physics (collision matrix, raycast masks)
// and rendering. Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
// 5 "UI". The game defines its own (for example "Ground", "Player", "Weapon") at start-up.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  /// The index of a named layer, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  /// The name of a layer ("" when unnamed or out of range).
  static const std::string& LayerToName(int layer);
  /// Names a layer [Limit: 0 <= layer < 32]; an empty name clears it.
  static void Define(int layer, std::string name);
  /// The mask with the bits of the named layers; unknown names are skipped.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
