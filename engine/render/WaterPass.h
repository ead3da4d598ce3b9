#pragma once
// WaterPass: draws the WaterSurface of a frame (see RenderFrame.h) as a rolling annulus of polar
// grid cells, finer near the shore where the camera looks. Needs a current GL context.

#include "engine/render/GlShader.h"
#include "engine/render/RenderFrame.h"

#include <string>

namespace engine {

class WaterPass {
 public:
  WaterPass() = default;
  ~WaterPass();
  WaterPass(const WaterPass&) = delete;
  WaterPass& operator=(const WaterPass&) = delete;

  bool Init(GlslDialect dialect, std::string* error);
  /// Draws the frame's water, opaque, with depth; frame.time in seconds drives the animation, the
  /// frame's sun and fog tint it. Returns triangles drawn.
  int Draw(const RenderFrame& frame);

 private:
  void BuildGrid(float inner, float outer);

  GlShader shader_;
  GLint centerLoc_ = -1, shallowLoc_ = -1, deepLoc_ = -1, foamLoc_ = -1;
  GLint foamSrgbLoc_ = -1, sunSrgbLoc_ = -1, fogSrgbLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
  float builtInner_ = -1.0f, builtOuter_ = -1.0f;
};

}  // namespace engine
