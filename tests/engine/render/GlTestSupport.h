#pragma once
// Shared helpers of the GL tests: an offscreen window (SDL_VIDEODRIVER=offscreen, EGL, no X server),
// a renderer on it, a plain test frame and pixel access in screen coordinates.

#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace engine::test {

constexpr int kWidth = 128;
constexpr int kHeight = 224;
inline const glm::vec3 kBackground{0.2f, 0.3f, 0.4f};
inline const glm::ivec3 kBackgroundPixel{51, 77, 102};

/// A quick bake of the game font (tests need glyphs, not the best quality).
inline std::shared_ptr<const Font> TestFont() {
  static std::shared_ptr<const Font> font = [] {
    FontOptions options;
    options.bakePixelSize = 24.0f;
    options.padding = 4;
    options.supersample = 2;
    const std::string path = Font::DefaultFontPath();
    return path.empty() ? nullptr : Font::Load(path, options);
  }();
  return font;
}

inline std::unique_ptr<Window> OpenTestWindow(GlApi api, std::string* error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.resizable = false;
  options.api = api;
  return Window::Create(options, error);
}

inline std::unique_ptr<Renderer> OpenTestRenderer(int msaa, std::string* error) {
  RendererOptions options;
  options.msaaSamples = msaa;
  options.renderScale = 1.0f;  // pixels where the tests expect them (the render scale has its own tests)
  options.font = TestFont();
  if (!options.font) {
    *error = "no game font installed";
    return nullptr;
  }
  return Renderer::Create(options, error);
}

/// The offscreen window and plain renderer a GL suite opens once and shares across its tests.
struct SuiteGl {
  std::string error;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;

  void Open(int msaa = 0) {
    window = OpenTestWindow(GlApi::Desktop33Core, &error);
    if (window) renderer = OpenTestRenderer(msaa, &error);
  }
  void Close() {
    renderer.reset();
    window.reset();
  }
  std::string SkipReason() const { return "no GL context with SDL_VIDEODRIVER=offscreen: " + error; }
  /// The pixels drawn since the last swap, read back before the next one.
  Image ReadAndSwap() {
    Image image = renderer->ReadPixels();
    window->SwapBuffers();
    return image;
  }
};

/// Camera at (0, 0, -5) looking at the origin, a flat background, no fog or rim light.
inline RenderFrame TestFrame() {
  RenderFrame frame;
  frame.camera.screenSize = {kWidth, kHeight};
  frame.camera.position = {0.0f, 0.0f, -5.0f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  frame.sky.top = frame.sky.bottom = kBackground;
  frame.fog.amount = 0.0f;
  frame.rimStrength = 0.0f;
  return frame;
}

inline std::shared_ptr<const Mesh> SharedBox(glm::vec3 size = glm::vec3(1.0f)) {
  return std::make_shared<const Mesh>(MeshPrimitives::Box(size));
}

inline MeshDraw UnlitDraw(std::shared_ptr<const Mesh> mesh, glm::vec4 color, glm::mat4 model = glm::mat4(1.0f)) {
  MeshDraw draw;
  draw.mesh = std::move(mesh);
  draw.material.color = color;
  draw.material.lit = false;
  draw.model = model;
  return draw;
}

/// The pixel at screen position (x, y): pixels from the bottom-left corner, as CameraView gives them.
inline glm::ivec3 PixelAt(const Image& image, glm::vec2 screen) {
  const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
  const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
  const glm::u8vec4 p = image.Pixel(x, y);
  return {p.r, p.g, p.b};
}

inline bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
  const glm::ivec3 d = glm::abs(a - b);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

inline std::string Show(glm::ivec3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

}  // namespace engine::test
