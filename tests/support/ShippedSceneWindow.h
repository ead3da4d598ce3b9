#pragma once
// ShippedSceneWindow: the shipped content's scene drawn in a GL window, for tests that look at the
// frames the game draws (the camera's framing, the screens' layout).
//
// Use, in a test body:
//   test_support::ShippedSceneWindow w;
//   if (!w.Open({.width = 270, .height = 585})) GTEST_SKIP() << w.error();
//   engine::Preferences::Store().SetInt(...);   // anything the scene should find on load
//   ASSERT_TRUE(w.Load("Scenes/Game")) << w.error();
//   w.Run(2);
//   engine::Image frame = w.Shoot("camera-playing.png");
//
// Open makes the window (SDL_VIDEODRIVER as set, "offscreen" when unset or when `forceOffscreen`;
// hidden on the offscreen driver), the renderer, registers every engine and game type, clears the
// game's services, gives the process an in-memory settings store, seeds the random service and makes
// the shipped content current (the build's copy beside BRAWL_BINARY_DIR, else the source tree's).
// Load loads a scene with the audio system silent and the renderer attached. Run ticks 1/60 s
// frames, presenting each but the last, so that Shoot reads the last one from the back buffer;
// Shoot then presents it. With BRAWL_SHOTS_DIR set, Shoot also writes each frame there under the
// name given (a failed write fails the test). The destructor quits the scene, detaches the renderer and clears the
// services again.
//
// Share() is the tests' measure of a frame: the fraction of a rectangle's pixels that pass a test.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"

namespace engine {
class Window;
class Renderer;
}  // namespace engine

namespace test_support {

struct ShippedSceneWindowOptions {
  int width = 540;    ///< [Units: points] the game's portrait window
  int height = 1170;  ///< [Units: points]
  /// Always draw on the offscreen driver, whatever SDL_VIDEODRIVER says.
  bool forceOffscreen = false;
  unsigned seed = 1;  ///< of the random service
};

class ShippedSceneWindow {
 public:
  ShippedSceneWindow();
  ~ShippedSceneWindow();
  ShippedSceneWindow(const ShippedSceneWindow&) = delete;
  ShippedSceneWindow& operator=(const ShippedSceneWindow&) = delete;

  /// False (with error()) when no GL window can be made here: the caller skips.
  bool Open(const ShippedSceneWindowOptions& options);
  /// False (with error()) when the scene does not load.
  bool Load(const std::string& sceneName);
  void Run(float seconds);
  /// The last frame drawn; written to BRAWL_SHOTS_DIR/`fileName` when that is set.
  engine::Image Shoot(const std::string& fileName);

  engine::Scene& scene() { return *_scene; }
  /// The drawable size [Units: pixels].
  glm::ivec2 size() const { return _size; }
  const std::string& error() const { return _error; }

 private:
  std::unique_ptr<engine::Window> _window;
  std::unique_ptr<engine::Renderer> _renderer;
  std::optional<engine::Resources> _resources;
  std::unique_ptr<engine::Scene> _scene;
  bool _attached = false;
  glm::ivec2 _size{0, 0};
  std::string _error;
};

/// The share of pixels in a rectangle (fractions of the picture: left, top, right, bottom) that
/// pass `test`.
double Share(const engine::Image& image, double left, double top, double right, double bottom,
             const std::function<bool(glm::u8vec4)>& test);

}  // namespace test_support
