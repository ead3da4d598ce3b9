#pragma once
// ShaderWarmUp: the frames the renderer draws once, before the game's first frame is shown, so that
// the driver has compiled every shader it will need by then.
//
// Linking a program is not the end of it: drivers compile the final machine code of a shader for
// the state it is drawn with (blending, depth writes, the bound textures' formats, multisampling),
// at the first draw that needs it. Mesa's llvmpipe takes 20-100 ms of LLVM time for each, keeps the
// results in its on-disk shader cache, and with a fresh cache the game's first frames, and the first
// blood or hazard light in play, froze for up to a second. The warm-up frames hold one draw of
// every kind the renderer has, in every state it draws it with: meshes lit per vertex, per pixel
// and with spot lights, opaque and transparent, textured and double-sided; the water, the sky, blob
// shadows; particles of both blends, textured and not; labels behind the depth test and on top;
// and every kind of UI overlay item (shapes, images, text). The renderer draws them into its real
// target and then draws the first real frame over them before anything is shown.

#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

/// The warm-up frames for a drawable of `screenSize` pixels: one without spot lights and one with.
/// The images they draw are made here; they live as long as the frames.
std::vector<RenderFrame> ShaderWarmUpFrames(glm::ivec2 screenSize);

}  // namespace engine
