/*
 * Keeps ordered lists of weak handles to the enabled render components and turns them into a
 * RenderFrame on each Render, which then draws it and serves a waiting screenshot. List order
 * carries meaning: the back is the newest, so the camera, sun and water are picked by walking
 * backwards. Mesh renderers store their own index for quick removal, and every move within their
 * list has to update it; the other lists are searched linearly.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadowCaster.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WaterSurfaceRenderer.h"

#include <spdlog/spdlog.h>

namespace engine {

namespace {

// Also sweeps out handles whose component is gone, so these lists clean themselves whenever one of
// their components comes or goes.
template <class T>
void RemoveFrom(std::vector<Handle<T>>& list, T* c) {
  std::erase_if(list, [c](const Handle<T>& h) { return !h || h.Get() == c; });
}

template <class T>
void AddTo(std::vector<Handle<T>>& list, T* c) {
  RemoveFrom(list, c);
  list.emplace_back(c);
}

}  // namespace

void RenderSystem::Add(MeshRenderer& c) {
  Remove(c);  // enabling again moves it to the back
  // Read the size only after Remove, which may have compacted the list and made it shorter.
  c.renderSlot_ = meshes_.size();
  meshes_.emplace_back(&c);
}

void RenderSystem::Remove(MeshRenderer& c) {
  const size_t slot = c.renderSlot_;
  // The slot is this renderer's only while the handle there was made from it (another scene's list,
  // or a slot moved by a compaction the renderer missed, holds someone else).
  if (slot >= meshes_.size() || !meshes_[slot].SameTarget(Handle<MeshRenderer>(&c))) return;
  // Emptying the place instead of erasing it keeps the indices stored in all later renderers
  // valid.
  meshes_[slot].Reset();
  c.renderSlot_ = SIZE_MAX;
  ++meshHoles_;
  CloseMeshHoles();
}

void RenderSystem::CloseMeshHoles() {
  // Compacts only when holes are more than half the list: with 10 places, 5 holes stay, and a
  // sixth shrinks it to 4. The cost of a pass is thus spread over many removals.
  if (meshHoles_ * 2 <= meshes_.size()) return;
  size_t out = 0;
  for (Handle<MeshRenderer>& h : meshes_) {
    MeshRenderer* r = h.Get();
    if (!r) continue;  // a hole, or a renderer gone without being removed
    // The write position never overtakes the read position, so moving forward in place loses no
    // handle and keeps the draw order.
    r->renderSlot_ = out;
    meshes_[out++] = h;
  }
  meshes_.resize(out);
  meshHoles_ = 0;
}
void RenderSystem::Add(Camera& c) { AddTo(cameras_, &c); }
void RenderSystem::Remove(Camera& c) { RemoveFrom(cameras_, &c); }
void RenderSystem::Add(Light& c) { AddTo(lights_, &c); }
void RenderSystem::Remove(Light& c) { RemoveFrom(lights_, &c); }
void RenderSystem::Add(TextMesh& c) { AddTo(labels_, &c); }
void RenderSystem::Remove(TextMesh& c) { RemoveFrom(labels_, &c); }
void RenderSystem::Add(BlobShadowCaster& c) { AddTo(shadows_, &c); }
void RenderSystem::Remove(BlobShadowCaster& c) { RemoveFrom(shadows_, &c); }
void RenderSystem::Add(WaterSurfaceRenderer& c) { AddTo(waters_, &c); }
void RenderSystem::Remove(WaterSurfaceRenderer& c) { RemoveFrom(waters_, &c); }

RenderSystem& RenderSystem::Of(Scene& scene) { return scene.GetOrAddSystem<RenderSystem>(scene); }

void RenderSystem::OnSceneQuit() { Detach(); }

Camera* RenderSystem::mainCamera() const {
  // Two passes, so that an older tagged camera still wins over a newer untagged one.
  for (auto it = cameras_.rbegin(); it != cameras_.rend(); ++it)
    if (Camera* c = it->Get(); c && c->CompareTag("MainCamera")) return c;
  for (auto it = cameras_.rbegin(); it != cameras_.rend(); ++it)
    if (Camera* c = it->Get()) return c;
  return nullptr;
}

Light* RenderSystem::sun() const {
  for (auto it = lights_.rbegin(); it != lights_.rend(); ++it)
    if (Light* l = it->Get(); l && l->type() == LightType::Directional) return l;
  return nullptr;
}

void RenderSystem::BuildFrame(RenderFrame& frame, glm::ivec2 screenSize) {
  // Clear leaves the settings of the previous frame in place, which is why the sun and water are
  // switched off explicitly below before a component may set them.
  frame.Clear();
  frame.time = scene_.clock().unscaledTime();  // the sea keeps rolling while the game is paused

  if (Camera* camera = mainCamera()) {
    camera->FillFrame(frame, screenSize);
  } else {
    frame.camera = CameraView{};
    frame.camera.screenSize = screenSize;
  }

  frame.sun.intensity = 0.0f;  // no directional light: no sun
  if (Light* light = sun()) light->AddToFrame(frame);
  // Directional lights other than the one chosen by sun() add nothing.
  for (const Handle<Light>& h : lights_)
    if (Light* l = h.Get(); l && l->type() == LightType::Spot) l->AddToFrame(frame);

  for (const Handle<MeshRenderer>& h : meshes_) {
    MeshRenderer* r = h.Get();
    if (!r) continue;
    std::shared_ptr<const Mesh> mesh = r->mesh();
    if (!mesh) continue;
    MeshDraw& draw = frame.meshes.emplace_back();
    draw.mesh = std::move(mesh);
    draw.material = r->material();
    draw.model = r->transform().localToWorldMatrix();
  }
  for (const Handle<BlobShadowCaster>& h : shadows_)
    if (BlobShadowCaster* s = h.Get()) s->AddToFrame(frame);
  for (const Handle<TextMesh>& h : labels_)
    if (TextMesh* t = h.Get()) t->AddToFrame(frame);

  frame.water.enabled = false;
  // Stops at the newest live water surface; older ones are ignored, not blended.
  for (auto it = waters_.rbegin(); it != waters_.rend(); ++it) {
    if (WaterSurfaceRenderer* w = it->Get()) {
      w->FillFrame(frame);
      break;
    }
  }

  for (const FrameFiller& fill : fillers_) fill(scene_, frame);
}

void RenderSystem::Render() {
  if (!renderer_) return;
  BuildFrame(frame_, {Screen::width(), Screen::height()});
  renderer_->Render(frame_);
  // Has to be set before the capture below, which refuses to run until a frame has been drawn.
  drawn_ = true;
  if (!screenshotPath_.empty()) {
    // The request is taken out before the attempt, so a failed screenshot is reported once and not
    // retried every frame.
    const std::string path = std::move(screenshotPath_);
    screenshotPath_.clear();
    screenshotError_.clear();
    if (CaptureScreenshot(path, &screenshotError_))
      spdlog::info("RenderSystem: wrote the screenshot {}", path);
    else
      spdlog::error("RenderSystem::Render: the screenshot {} failed: {}", path, screenshotError_);
  }
}

bool RenderSystem::CaptureScreenshot(const std::string& path, std::string* error) const {
  if (!renderer_ || !drawn_) {
    if (error)
      *error = renderer_ ? "no frame has been drawn yet" : "no renderer is attached (headless runs draw nothing)";
    return false;
  }
  // Uses the size the frame was built for, not the current Screen size, which may have changed
  // since.
  return Screenshot::Capture(path, frame_.camera.screenSize, error);
}

}  // namespace engine
