#pragma once
// DemoScene: a small arena scene that exercises every kind of draw the renderer has (lit meshes,
// water, blob shadows, a spot light, particles, 3D labels and a UI overlay). The render demo shows
// it and the render benchmark times it.

#include "engine/render/RenderFrame.h"

#include <memory>

namespace engine {

class DemoScene {
 public:
  DemoScene();
  /// Fills `frame` (cleared first) for the moment `time` (seconds) at a drawable of `size` pixels.
  void Fill(RenderFrame& frame, float time, glm::ivec2 size) const;

 private:
  void AddProp(RenderFrame& frame, const std::shared_ptr<const Mesh>& mesh, const glm::vec4& color,
               const glm::mat4& model, float shadowRadius) const;
  void AddFighter(RenderFrame& frame, glm::vec3 position, float heading, const glm::vec4& color, float time) const;
  void FillOverlay(RenderFrame& frame, float time, glm::ivec2 size) const;

  std::shared_ptr<const Mesh> arenaTop_, beach_, cliff_, box_, trunk_, leaves_, rock_, body_, head_, eye_, cone_;
  std::shared_ptr<const Mesh> pedestal_, spear_;
};

}  // namespace engine
