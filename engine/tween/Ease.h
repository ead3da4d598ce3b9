#pragma once
// Ease: the standard easing curves (Robert Penner's set) that shape a tween's progress.
//
// Each curve maps the linear progress t in [0, 1] (fraction of the tween's duration gone by) to the
// eased progress. Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1; in between, back and
// elastic curves overshoot below 0 or above 1 (a pop that swells past its size and settles), bounce
// curves stay within [0, 1]. Inputs outside [0, 1] are clamped.
//
// Content names the curves in lower case with dashes: "linear", "in-quad", "out-quad", "in-out-quad",
// ... "out-bounce", "in-out-bounce". Parsing ignores case, dashes, underscores and spaces, so
// "OutBounce" and "out_bounce" read the same.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,  // overshoot by the classic 1.70158 factor
  InElastic,
  OutElastic,
  InOutElastic,  // spring with a period of 0.3 of the duration
  InBounce,
  OutBounce,
  InOutBounce,  // four bounces of falling height
};

/// Number of curves in Ease (for tables and loops over every curve).
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
/// The curve a tween uses unless told otherwise: quick start, gentle arrival.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased progress for linear progress `t` [Limit: clamped to 0..1]. Exactly 0 at t <= 0 and
/// exactly 1 at t >= 1.
float EaseValue(Ease ease, float t);

/// The content name of a curve: "linear", "out-quad", "in-out-bounce", ...
std::string_view EaseName(Ease ease);

/// The curve named `name` (see the header comment for the accepted spellings), or nothing when the
/// name is unknown; the caller reports the error with the file and field it came from.
std::optional<Ease> ParseEase(std::string_view name);

/// Lets reflected component fields of type Ease be written by name in content files.
template <>
struct EnumNames<Ease> {
  static std::vector<std::pair<std::string, int>> Get();
};

}  // namespace engine
