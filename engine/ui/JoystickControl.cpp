/*
 * Turns a held pointer, the keyboard or a gamepad stick into a direction limited to length 1. A
 * press stores the pointer's id and its point in the control's local space; moves update the
 * current point, and the difference between the two steers. The background and knob follow the
 * pointer and return on release to the positions Awake recorded. pointer_ is set to -1 on release,
 * and its sign decides both which input is read and whether the background shows.
 */
#include "engine/ui/JoystickControl.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_REFLECT(JoystickControl) {
  t.Field("background", &JoystickControl::background);
  t.Field("knob", &JoystickControl::knob);
  t.Field("radius", &JoystickControl::radius);
  t.Field("deadZone", &JoystickControl::deadZone);
  t.Field("hideWhenReleased", &JoystickControl::hideWhenReleased);
  t.Field("keyboardInput", &JoystickControl::keyboardInput);
  t.Field("gamepadInput", &JoystickControl::gamepadInput);
  t.Operation("Release", &JoystickControl::Release);
}

namespace {
/// Limits a stick-like vector to length 1 and zeroes it inside the dead zone (a length).
glm::vec2 ShapeStick(const glm::vec2& v, float deadZone) {
  float length = glm::length(v);
  // Lengths past the dead zone are not rescaled: with a dead zone of 0.2, a length of 0.1 gives
  // zero while 0.3 stays 0.3.
  if (length <= 0 || length < deadZone) return glm::vec2(0.0f);
  return length > 1 ? v / length : v;
}
}  // namespace

glm::vec2 JoystickControl::KnobOffset() const {
  glm::vec2 offset = currentLocal_ - pressLocal_;
  float length = glm::length(offset);
  // With radius 100, an offset of (300, 400) has length 500 and is scaled by 0.2 to (60, 80). A
  // radius of 0 or less leaves the offset unlimited.
  if (radius > 0 && length > radius) offset *= radius / length;
  return offset;
}

glm::vec2 JoystickControl::PointerDirection() const {
  if (radius <= 0) return glm::vec2(0.0f);
  // Dividing by the radius makes deadZone a fraction of it: at radius 100, a dead zone of 0.2
  // ignores drags shorter than 20 units.
  return ShapeStick((currentLocal_ - pressLocal_) / radius, deadZone);
}

glm::vec2 JoystickControl::KeyboardDirection() const {
  Scene* scene = gameObject().scene();
  UiSystem* ui = scene ? scene->GetSystem<UiSystem>() : nullptr;
  if (!ui) return glm::vec2(0.0f);
  glm::vec2 v(0.0f);
  if (ui->IsKeyDown(Key::Right) || ui->IsKeyDown(Key::D)) v.x += 1;
  if (ui->IsKeyDown(Key::Left) || ui->IsKeyDown(Key::A)) v.x -= 1;
  if (ui->IsKeyDown(Key::Up) || ui->IsKeyDown(Key::W)) v.y += 1;
  if (ui->IsKeyDown(Key::Down) || ui->IsKeyDown(Key::S)) v.y -= 1;
  // Opposite keys cancel to zero, which must not be normalized as that divides by its length. A
  // diagonal (1, 1) becomes about (0.71, 0.71), no faster than a single key.
  return v == glm::vec2(0.0f) ? v : glm::normalize(v);
}

glm::vec2 JoystickControl::GamepadDirection() const {
  Scene* scene = gameObject().scene();
  UiSystem* ui = scene ? scene->GetSystem<UiSystem>() : nullptr;
  if (!ui) return glm::vec2(0.0f);
  return ShapeStick(ui->GamepadLeftStick(), deadZone);
}

glm::vec2 JoystickControl::Direction() const {
  if (!isActiveAndEnabled()) return glm::vec2(0.0f);
  // A held pointer wins even while it rests in the dead zone, so keys and gamepad are not read
  // then. Pressed keys in turn win over the gamepad.
  if (pointer_ >= 0) return PointerDirection();
  if (keyboardInput) {
    glm::vec2 keys = KeyboardDirection();
    if (keys != glm::vec2(0.0f)) return keys;
  }
  if (gamepadInput) return GamepadDirection();
  return glm::vec2(0.0f);
}

bool JoystickControl::IsPressed() const { return pointer_ >= 0 || Direction() != glm::vec2(0.0f); }

void JoystickControl::Awake() {
  if (RectTransform* bg = background.Get()) backgroundRest_ = bg->anchoredPosition;
  if (RectTransform* k = knob.Get()) knobRest_ = k->anchoredPosition;
}

void JoystickControl::RestorePositions() {
  if (RectTransform* bg = background.Get()) bg->anchoredPosition = backgroundRest_;
  if (RectTransform* k = knob.Get()) k->anchoredPosition = knobRest_;
}

void JoystickControl::Release() {
  bool wasHeld = pointer_ >= 0;
  pointer_ = -1;
  pressLocal_ = currentLocal_ = glm::vec2(0.0f);
  // Positions are put back only if a pointer was held, so a Release on an idle joystick moves
  // nothing.
  if (!wasHeld) return;
  RestorePositions();
  if (isActiveAndEnabled()) SyncVisuals();
}

void JoystickControl::OnDisable() {
  // Visibility is put right by SyncVisuals when the joystick is enabled again: changing another
  // object's activity here could land in the middle of an activation walk.
  pointer_ = -1;
  pressLocal_ = currentLocal_ = glm::vec2(0.0f);
  RestorePositions();
}

void JoystickControl::SyncVisuals() {
  RectTransform* bg = background.Get();
  if (!bg || !hideWhenReleased) return;
  bool show = pointer_ >= 0;
  if (bg->gameObject().activeSelf() != show) bg->gameObject().SetActive(show);
}

void JoystickControl::OnPointerDown(const PointerEventData& e) {
  if (pointer_ >= 0) return;  // another finger steers
  RectTransform* zone = GetComponent<RectTransform>();
  if (!zone) return;
  pointer_ = e.pointerId;
  // Both points start equal, so the press alone gives no direction until the pointer moves.
  pressLocal_ = currentLocal_ = zone->ScreenToLocal(e.position);
  if (RectTransform* bg = background.Get()) {
    if (!bg->gameObject().activeSelf()) bg->gameObject().SetActive(true);
    bg->MoveCenterToScreenPoint(e.position);
  }
  if (RectTransform* k = knob.Get()) k->MoveCenterToScreenPoint(e.position);
}

void JoystickControl::OnPointerMove(const PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  RectTransform* zone = GetComponent<RectTransform>();
  if (!zone) return;
  currentLocal_ = zone->ScreenToLocal(e.position);
  // The knob is placed from the limited offset, so it stops at the radius while currentLocal_
  // keeps following the pointer.
  if (RectTransform* k = knob.Get()) k->MoveCenterToScreenPoint(zone->LocalToScreen(pressLocal_ + KnobOffset()));
}

void JoystickControl::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == pointer_) Release();
}

}  // namespace engine
