#pragma once
// RenderSystem: the scene system that turns the scene's render components into one RenderFrame a
// frame and has the Renderer draw it.
//
// In the scene's Render phase (Scene.h step 9, order kOrder: after LateUpdate, so everything has its
// final pose of the frame), when a renderer is attached:
//   1. the frame is cleared (lists emptied, storage kept) and filled for a drawable of
//      Screen::width() x Screen::height() pixels (the window keeps Screen up to date):
//        the main camera (Camera.h) sets the view, sky, ambient light and fog (without one, a default
//          view from the origin along +Z);
//        the sun is the most recently enabled directional Light (none: no sun), every spot Light
//          adds a spot;
//        every MeshRenderer with a mesh adds a draw with its object's world matrix;
//        every BlobShadowCaster adds its shadow, every TextMesh its label, the most recently enabled
//          WaterSurfaceRenderer sets the sea (none: no sea);
//        then the frame fillers (AddFrameFiller), in the order added, add what the modules above
//          the render layer draw: the particle systems their batches (ParticleSystemManager::Of
//          adds that filler), the UI the overlay (UiSystem::Of adds it), the game anything else;
//   2. Renderer::Render draws it into the window's back buffer;
//   3. a screenshot asked for with RequestScreenshot is written (before the window swaps).
// Headless (no renderer attached) Render does nothing at all: no frame is built.
//
// Only enabled components on active objects take part: they register themselves here while
// enabled, and the system keeps weak handles only. Mesh renderers come and go by the hundred (every
// footprint, effect and dropped weapon has some), so each one remembers its place in the list:
// enabling appends, disabling empties its place, and the list closes its holes (keeping the order)
// once they outnumber the renderers in it. Enabling and disabling cost the same however many
// renderers the scene has; the draw order stays the order of enabling. Components of a scene that
// has no RenderSystem yet add one (Of). Main thread only; the renderer must outlive its attachment (Detach, or the
// scene's quit, lets it go).

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class BlobShadowCaster;
class Camera;
class Light;
class MeshRenderer;
class Renderer;
class TextMesh;
class WaterSurfaceRenderer;

class RenderSystem final : public SceneSystem {
 public:
  /// After the animation (500) and particles (300), before the audio system (900).
  static constexpr int kOrder = 800;

  explicit RenderSystem(Scene& scene) : scene_(scene) {}
  /// The scene's render system, added on first use.
  static RenderSystem& Of(Scene& scene);

  int order() const override { return kOrder; }
  void Render() override;
  /// Detaches the renderer.
  void OnSceneQuit() override;

  // [SECTION] Drawing.
  /// Draws every frame with `renderer` from now on (its GL context must be current when the scene
  /// ticks). The system keeps a reference: Detach before the renderer goes.
  void Attach(Renderer& renderer) {
    renderer_ = &renderer;
    drawn_ = false;
  }
  void Detach() {
    renderer_ = nullptr;
    drawn_ = false;
  }
  Renderer* renderer() const { return renderer_; }

  /// Clears `frame` and fills it from the scene for a drawable of `screenSize` pixels (step 1 above;
  /// Render uses it, tests call it directly).
  void BuildFrame(RenderFrame& frame, glm::ivec2 screenSize);
  /// The frame built by the last Render.
  const RenderFrame& frame() const { return frame_; }

  /// Something else to draw: called at the end of every BuildFrame, after the render components,
  /// in the order added, with frame.camera already set (frame.camera.screenSize is the drawable
  /// size). This is how the modules layered above render (particles, UI, the game) draw without the
  /// render layer knowing them. Lives as long as the system: a filler that reaches a scene system
  /// should look it up through the Scene& it is given rather than keep a pointer.
  using FrameFiller = std::function<void(Scene&, RenderFrame&)>;
  void AddFrameFiller(FrameFiller filler) { fillers_.push_back(std::move(filler)); }

  // [SECTION] Screenshots.
  /// Writes a PNG of the next frame drawn, right after it is drawn (before the swap).
  void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
  bool screenshotPending() const { return !screenshotPath_.empty(); }
  /// What went wrong with the last requested screenshot (empty when it was written).
  const std::string& lastScreenshotError() const { return screenshotError_; }
  /// Writes a PNG of the frame last drawn now (call before the window swaps). False and `error`
  /// when nothing was drawn or the file cannot be written.
  bool CaptureScreenshot(const std::string& path, std::string* error = nullptr) const;

  // [SECTION] What is registered.
  /// The main camera: the most recently enabled camera tagged "MainCamera", else the most recently
  /// enabled camera; null when none is enabled.
  Camera* mainCamera() const;
  /// The sun: the most recently enabled directional light, or null.
  Light* sun() const;

  // Called by the components as they are enabled and disabled. Enabling again moves a component
  // to the back of its list: the most recently enabled.
  void Add(MeshRenderer& c);
  void Remove(MeshRenderer& c);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& c);
  void Remove(Light& c);
  void Add(TextMesh& c);
  void Remove(TextMesh& c);
  void Add(BlobShadowCaster& c);
  void Remove(BlobShadowCaster& c);
  void Add(WaterSurfaceRenderer& c);
  void Remove(WaterSurfaceRenderer& c);

 private:
  Scene& scene_;
  Renderer* renderer_ = nullptr;
  bool drawn_ = false;  // a frame was drawn since the renderer was attached
  RenderFrame frame_;
  std::vector<FrameFiller> fillers_;
  std::string screenshotPath_;
  std::string screenshotError_;
  /// Compacts `meshes_` (stable) when it holds more holes than renderers.
  void CloseMeshHoles();

  std::vector<Handle<MeshRenderer>> meshes_;  // empty handles are holes left by Remove
  size_t meshHoles_ = 0;
  std::vector<Handle<Camera>> cameras_;
  std::vector<Handle<Light>> lights_;
  std::vector<Handle<TextMesh>> labels_;
  std::vector<Handle<BlobShadowCaster>> shadows_;
  std::vector<Handle<WaterSurfaceRenderer>> waters_;
};

}  // namespace engine
