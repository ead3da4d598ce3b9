#pragma once
// The render scale: the fraction of the window's width and height the 3D scene is drawn at before
// it is scaled up to the window (FrameTarget.h). The UI overlay is always drawn at the window's own
// resolution, so text and buttons stay sharp whatever the scale.
//
// Fill is what a frame costs on a GPU-less machine (Mesa's llvmpipe shades every pixel on the CPU)
// and on phones with weak GPUs: the number of pixels goes with the square of the scale, so 0.5 draws
// a quarter of them. The default is full resolution on a GPU and kSoftwareGlRenderScale on software
// GL, where the full-size game frame misses its budget (bench/README.md has the figures). A player
// can set it (the stored preference kRenderScalePreference, the command line's --render-scale).

#include <algorithm>

namespace engine {

/// The lowest render scale accepted; lower values are raised to it.
inline constexpr float kMinRenderScale = 0.25f;
/// The default on software GL (llvmpipe, softpipe).
inline constexpr float kSoftwareGlRenderScale = 0.5f;
/// The key of the stored preference (a float) the window reads at start.
inline constexpr const char* kRenderScalePreference = "RenderScale";

/// The default render scale for a GL driver: kSoftwareGlRenderScale on software GL, else 1.
inline float DefaultRenderScale(bool softwareGl) { return softwareGl ? kSoftwareGlRenderScale : 1.0f; }

/// `scale` within kMinRenderScale..1; 0 or less (or NaN) means "the default" and gives 0 back.
inline float ClampRenderScale(float scale) {
  if (!(scale > 0.0f)) return 0.0f;
  return std::clamp(scale, kMinRenderScale, 1.0f);
}

}  // namespace engine
