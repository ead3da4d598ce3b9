#pragma once
// Shared by the render component tests: a scene with a camera looking at the origin, one-line
// builders for objects with render components, and a screen size that is put back afterwards
// (Screen is process-wide).

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::test {

class RenderSceneTest : public ::testing::Test {
 protected:
  RenderSceneTest() : savedScreen_(Screen::width(), Screen::height()) { RegisterEngineTypes(); }
  ~RenderSceneTest() override { Screen::SetSize(savedScreen_.x, savedScreen_.y); }

  /// An object at `position` (root of the scene).
  GameObject* Make(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
    GameObject* o = scene.CreateGameObject(name);
    o->transform().SetPosition(position);
    return o;
  }
  /// A camera at `position` looking at `target`.
  Camera* MakeCamera(const std::string& name, glm::vec3 position, glm::vec3 target = glm::vec3(0.0f)) {
    GameObject* o = Make(name, position);
    o->transform().LookAt(target);
    return o->AddComponent<Camera>();
  }
  /// An unlit box renderer of `color` at `position`.
  MeshRenderer* MakeBox(const std::string& name, glm::vec3 position, const Color& color, float size = 1.0f) {
    auto* r = Make(name, position)->AddComponent<MeshRenderer>();
    PrimitiveMesh box;
    box.shape = PrimitiveShape::Box;
    box.size = glm::vec3(size);
    r->SetPrimitive(box);
    r->SetColor(color);
    r->material().lit = false;
    return r;
  }

  RenderFrame Build(glm::ivec2 size = {540, 1170}) {
    RenderFrame frame;
    RenderSystem::Of(scene).BuildFrame(frame, size);
    return frame;
  }

  Scene scene;

 private:
  glm::ivec2 savedScreen_;
};

}  // namespace engine::test
