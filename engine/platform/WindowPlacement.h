#pragma once
// WindowPlacement: where the game's window opens and how large, decided from the screens that are
// connected and from the placement the player left it in last time. Plain arithmetic, no SDL, so
// the rules are tested without a display.
//
// The rules, in order:
//   1. A remembered placement that lies wholly on one display's usable area (the screen less its
//      panels and docks) is kept exactly: the player put the window there.
//   2. A remembered size that still fits the first display is kept, centred there (the screen it
//      was on has gone, or the position is off-screen now).
//   3. Otherwise the window opens at its wanted size (portrait 540 x 1170 points for the game),
//      shrunk with the same aspect so its height is at most `maxHeightFraction` of the first
//      display's usable height and its width fits that display; never grown. Centred there.
// The first display is where a new window opens (SDL's primary display). With no display known the
// wanted size is returned with no position.

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace engine {

/// A rectangle of the desktop in points: `position` is its top-left corner.
struct WindowRect {
  glm::ivec2 position{0};
  glm::ivec2 size{0};  ///< [Limit: > 0 for a real window]
  bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
  glm::ivec2 size{0};                  ///< window size, points
  std::optional<glm::ivec2> position;  ///< top-left of the window's frame, points; none: let SDL centre it
  bool operator==(const WindowPlacement&) const = default;
};

/// Applies the rules above. `displays` are the usable areas of the connected displays, the first one
/// first; `wanted` [Limit: > 0]; `maxHeightFraction` [Limit: 0..1].
WindowPlacement PlaceWindow(glm::ivec2 wanted, const std::optional<WindowRect>& remembered,
                            const std::vector<WindowRect>& displays, float maxHeightFraction);

}  // namespace engine
