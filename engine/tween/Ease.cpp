/*
 * Maps progress from 0 to 1 onto easing curves and converts between curves and their text names.
 * EaseValue pins both ends and passes what lies strictly between them to Curve, which uses the
 * power and bounce helpers or a closed formula. The naming functions share one table indexed by
 * the enum's numeric value, so its order must follow the enum. Nothing here keeps state between
 * calls.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;             // overshoot of the back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot when split over two halves

float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

// Power curves (quad = 2 ... quint = 5) in their three shapes.
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// Each half is the power curve squeezed into half the time and height, the second one mirrored.
// For n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both halves meet at 0.5.
float InOutPow(float t, int n) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }

float OutBounce(float t) {
  // Four parabolas, each bounce lower than the one before, landing on 1.
  constexpr float n = 7.5625f;
  // n equals d squared, so the first parabola reaches exactly 1 at t = 1 / d.
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    // Centres t on the middle of this segment, where the curve is lowest. At either edge the
    // offset is 0.5 / d, which adds 0.25 to 0.75 and so joins its neighbours at 1.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    // At t = 0 this would give 2^-10, about 0.001, not 0; EaseValue's pinned ends hide that step.
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      // The circle formulas need t within 0 to 1, or the square root turns NaN.
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - Pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack:
      // Dips below 0 before rising: t = 0.5 gives about -0.088. Callers must accept values outside
      // 0 to 1.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 + (kBack + 1) * Pow(t - 1, 3) + kBack * Pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5f ? (Pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                      : (Pow(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
      // The phase makes the sine -1 at t = 1, so the curve ends on 1; one swing lasts 0.3 of the
      // duration.
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      // With this factor the sine is -1 at t = 0.5, so both halves give 0.5 there.
      const float k = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * k)) / 2
                      : (std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * k)) / 2 + 1;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Mirrored bounce, then plain bounce, each at half size: t = 0.25 gives (1 - 0.765625) / 2,
      // about 0.117.
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // A value that matches no case is treated as linear, as in EaseName.
  return t;
}

constexpr std::array<std::string_view, kEaseCount> kNames = {
    "linear",      "in-quad",     "out-quad",      "in-out-quad", "in-cubic",    "out-cubic",    "in-out-cubic",
    "in-quart",    "out-quart",   "in-out-quart",  "in-quint",    "out-quint",   "in-out-quint", "in-sine",
    "out-sine",    "in-out-sine", "in-expo",       "out-expo",    "in-out-expo", "in-circ",      "out-circ",
    "in-out-circ", "in-back",     "out-back",      "in-out-back", "in-elastic",  "out-elastic",  "in-out-elastic",
    "in-bounce",   "out-bounce",  "in-out-bounce",
};

// Lower case without separators, so "In-Out_Quad", "inOutQuad" and "in out quad" compare equal.
std::string Canonical(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    // Passing a negative char to tolower is undefined, hence the unsigned cast.
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // The ends are pinned so that a finished tween sits exactly on its end value, whatever rounding
  // the formula would add.
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
  const auto index = static_cast<size_t>(ease);
  return index < kNames.size() ? kNames[index] : std::string_view("linear");
}

std::optional<Ease> ParseEase(std::string_view name) {
  const std::string wanted = Canonical(name);
  // Table names are canonicalised too, since they contain hyphens that the wanted name has lost.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (Canonical(kNames[i]) == wanted) return static_cast<Ease>(i);
  return std::nullopt;
}

std::vector<std::pair<std::string, int>> EnumNames<Ease>::Get() {
  std::vector<std::pair<std::string, int>> out;
  out.reserve(kNames.size());
  for (size_t i = 0; i < kNames.size(); ++i) out.emplace_back(std::string(kNames[i]), static_cast<int>(i));
  return out;
}

}  // namespace engine
