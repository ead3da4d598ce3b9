/*
 * Picks a window's size and position from plain rectangles, trying the remembered placement first
 * and otherwise fitting the wanted size to the first display.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

namespace {

// Touching edges count as inside, so a window that exactly fills a display is contained in it.
bool Contains(const WindowRect& outer, const WindowRect& inner) {
  return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
         inner.position.x + inner.size.x <= outer.position.x + outer.size.x &&
         inner.position.y + inner.size.y <= outer.position.y + outer.size.y;
}

glm::ivec2 CentredIn(const WindowRect& display, glm::ivec2 size) {
  return display.position + (display.size - size) / 2;
}

}  // namespace

WindowPlacement PlaceWindow(glm::ivec2 wanted, const std::optional<WindowRect>& remembered,
                            const std::vector<WindowRect>& displays, float maxHeightFraction) {
  wanted = glm::max(wanted, glm::ivec2(1));
  if (displays.empty()) return {wanted, std::nullopt};

  if (remembered && remembered->size.x > 0 && remembered->size.y > 0) {
    for (const WindowRect& display : displays)
      if (Contains(display, *remembered)) return {remembered->size, remembered->position};
    const WindowRect& first = displays.front();
    // The remembered spot lies on no display in full, for example after a monitor was unplugged;
    // the size is kept if it fits the first display and only the position changes.
    if (remembered->size.x <= first.size.x && remembered->size.y <= first.size.y)
      return {remembered->size, CentredIn(first, remembered->size)};
  }

  const WindowRect& first = displays.front();
  const double aspect = static_cast<double>(wanted.x) / static_cast<double>(wanted.y);
  const double fraction = std::clamp(static_cast<double>(maxHeightFraction), 0.0, 1.0);
  // The tolerance absorbs the float fraction's rounding (0.9f is a hair under 0.9).
  double height = std::min(static_cast<double>(wanted.y), std::floor(fraction * first.size.y + 1e-3));
  // A portrait window on a narrow screen: the width may be the tighter limit.
  if (height * aspect > first.size.x) height = std::floor(first.size.x / aspect);
  // Wanting 540 x 1170 at 0.9 of a 1920 x 1080 display gives height 972 and width 448.6, rounded
  // to 449; centred, that lands at (735, 54).
  glm::ivec2 size(static_cast<int>(std::lround(height * aspect)), static_cast<int>(height));
  size = glm::max(size, glm::ivec2(1));
  return {size, CentredIn(first, size)};
}

}  // namespace engine
