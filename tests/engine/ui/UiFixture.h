#pragma once
// A scene with one UiSystem and helpers to build canvases and elements and to send pointers, keys
// and sticks, for the UI tests. The screen is a portrait phone of 1080 x 2340 pixels.

#include <gtest/gtest.h>

#include <string>

#include <glm/vec2.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/InputEvent.h"
#include "engine/render/OverlayList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : ui(engine::UiSystem::Of(scene)) {
    engine::RegisterEngineTypes();
    // Pointer routing before the first layout reads the screen's size: make it this fixture's
    // (the test guard puts the screen back after the test).
    engine::Screen::SetSize(width, height);
  }

  /// A root object with a Canvas (and a RectTransform, like authored content).
  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    engine::GameObject* o = scene.CreateGameObject(name);
    o->AddComponent<engine::RectTransform>();
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
  }
  /// A child element with a RectTransform of fixed size, anchored and pivoted at `anchor`.
  engine::RectTransform* MakeElement(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                     glm::vec2 position, glm::vec2 size) {
    engine::GameObject* o = scene.CreateGameObject(name);
    o->transform().SetParent(&parent.transform(), false);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->Place(anchor, position, size);
    return rt;
  }
  template <class C>
  engine::RectTransform* MakeElement(C& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size) {
    return MakeElement(parent.gameObject(), name, anchor, position, size);
  }

  void Layout() { ui.Layout(width, height); }
  engine::OverlayList Overlay() {
    engine::OverlayList list;
    ui.BuildOverlay(list, width, height);
    return list;
  }

  /// Canvas units -> pixels at the default screen (match height: 2340 / 2688).
  float Px(float canvasUnits) const { return canvasUnits * height / 2688.0f; }
  /// The pixel of a point given in canvas units from the bottom-left corner.
  glm::vec2 Pixel(glm::vec2 canvasPoint) const { return canvasPoint * (height / 2688.0f); }

  bool Down(glm::vec2 pixel, int pointer = 1) { return Pointer(engine::InputEventType::PointerDown, pixel, pointer); }
  bool Move(glm::vec2 pixel, int pointer = 1) { return Pointer(engine::InputEventType::PointerMove, pixel, pointer); }
  bool Up(glm::vec2 pixel, int pointer = 1) { return Pointer(engine::InputEventType::PointerUp, pixel, pointer); }
  bool Pointer(engine::InputEventType type, glm::vec2 pixel, int pointer) {
    engine::InputEvent e;
    e.type = type;
    e.pointerId = pointer;
    e.position = pixel;
    e.isTouch = pointer > 0;
    e.pressed = type != engine::InputEventType::PointerUp;
    return ui.HandleEvent(e);
  }
  void SetKey(engine::Key key, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEventType::KeyDown : engine::InputEventType::KeyUp;
    e.key = key;
    ui.HandleEvent(e);
  }
  void Stick(glm::vec2 axes, int gamepad = 0) {
    engine::InputEvent e;
    e.type = engine::InputEventType::GamepadStick;
    e.gamepadId = gamepad;
    e.stick = engine::GamepadStickId::Left;
    e.axes = axes;
    ui.HandleEvent(e);
  }

  engine::Scene scene;
  engine::UiSystem& ui;
  int width = 1080;
  int height = 2340;
};

}  // namespace uitest
