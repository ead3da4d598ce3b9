#pragma once
// Screenshot: reads the finished frame back from the window's framebuffer and writes it as a PNG.
//
// Call it after Renderer::Render and before Window::SwapBuffers: after a swap the back buffer's
// content is undefined. Needs a current GL context.

#include "engine/render/Image.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {

class Screenshot {
 public:
  /// The window framebuffer's pixels (RGBA, top row first, alpha forced opaque); `size` in pixels.
  static Image ReadFramebuffer(glm::ivec2 size);
  /// ReadFramebuffer then Image::WritePng. False and `error` on failure.
  static bool Capture(const std::string& path, glm::ivec2 size, std::string* error = nullptr);
};

}  // namespace engine
