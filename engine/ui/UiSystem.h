#pragma once
// UiSystem: the scene system that lays out the scene's canvases, draws them into the frame's
// OverlayList and routes input to them. One per scene (UiSystem::Of(scene)); canvases register
// themselves while enabled.
//
// The window loop, every frame:
//   consumed = ui.HandleInput(window.PollEvents());   // UI first; pass the rest to the game
//   scene.Tick(dt);   // the RenderSystem builds the frame; its UI filler calls BuildOverlay
// UiSystem::Of adds that frame filler to the scene's RenderSystem when it makes the system: every
// frame the RenderSystem builds gets BuildOverlay(frame.overlay, the drawable's size).
//
// Each pass (Layout, BuildOverlay, and every pointer event of HandleInput) first lets the
// interactive components bring their visuals in line (UiBehaviour::SyncVisuals: button tints,
// slider fills, joystick visibility), then lays out every active, enabled, top-level canvas for the
// screen size (see Canvas.h for scaling and RectTransform.h for the layout rules).
//
// Painter's order: canvases in ascending sortOrder (equal orders in the order they were enabled);
// inside a canvas, depth first in child order, each object's graphics (in component order) before
// its children. So later siblings and children draw on top. Graphics draw only on objects with a
// RectTransform; inactive objects and disabled graphics draw nothing.
//
// Pointer routing, per pointer id:
//   - A press goes to the topmost element under it that catches pointers: the reverse of painter's
//     order, so higher canvases, later siblings and children come first. An element catches pointers
//     when it has an enabled Graphic with raycastTarget, or an enabled UiBehaviour that catches in its
//     rect by itself (the joystick's touch zone). Rotation and scale are honoured; the canvas's own
//     object counts too (a full-screen blocker).
//   - The receiver is the nearest enabled UiBehaviour on that element or its ancestors, up to the
//     canvas. It gets the press, then every move and the release of that pointer (captured).
//   - The press is consumed (HandleInput reports true) whenever it lands on an element that catches
//     pointers, receiver or not; the pointer's moves and release are then consumed too. A press on
//     nothing of the UI is not consumed, nor are its moves and release: the game gets them.
// Keys and gamepad sticks are recorded (IsKeyDown, GamepadLeftStick: the joystick reads them) and
// never consumed. WindowResized updates the screen size used between BuildOverlay calls.

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/platform/InputEvent.h"

namespace engine {

class Canvas;
class GameObject;
class OverlayList;
class UiBehaviour;

class UiSystem final : public SceneSystem {
 public:
  UiSystem() = default;
  /// The scene's UI system, added on first use (with its frame filler, see above).
  static UiSystem& Of(Scene& scene);

  // [SECTION] Layout and drawing.
  /// Syncs visuals and lays out every canvas for a screen of that size [Units: pixels]; the size is
  /// kept for input handling.
  void Layout(int screenWidth, int screenHeight);
  /// Layout, then appends every canvas's graphics to `out` in painter's order (the caller clears it).
  void BuildOverlay(OverlayList& out, int screenWidth, int screenHeight);

  // [SECTION] Input.
  /// Handles the events in order; for each, whether the UI consumed it (always false for
  /// non-pointer events). The result has one entry per event.
  std::vector<bool> HandleInput(const std::vector<InputEvent>& events);
  bool HandleEvent(const InputEvent& event);

  /// What a press at a screen pixel would hit, from the last layout. The pointers stay valid until
  /// the tree changes.
  struct Hit {
    GameObject* object = nullptr;     ///< the topmost element that catches pointers
    UiBehaviour* receiver = nullptr;  ///< who would receive the press (may be null)
    explicit operator bool() const { return object != nullptr; }
  };
  Hit Raycast(const glm::vec2& screen) const;

  /// Whether a pointer is down and went down on the UI.
  bool IsPointerOnUi(int pointerId) const;
  bool IsKeyDown(Key key) const { return keys_[static_cast<size_t>(key)]; }
  /// The left stick of the gamepad that moved last (zero when none is connected) [Limit: -1..1].
  glm::vec2 GamepadLeftStick() const;
  /// The screen size of the last layout (before any: Screen::width/height) [Units: pixels].
  glm::ivec2 screenSize() const;

  /// The active, enabled, top-level canvases in painter's order (as of the last pass).
  const std::vector<Canvas*>& canvases() const { return sorted_; }

  void OnSceneQuit() override;

 private:
  friend class Canvas;
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  void Prepare();
  void SortCanvases();
  struct PointerState {
    int id = 0;
    Handle<UiBehaviour> receiver;
    glm::vec2 pressPosition{0.0f};
    bool onUi = false;
  };
  PointerState* FindPointer(int id);
  bool HandlePointer(const InputEvent& event);

  std::vector<Handle<Canvas>> registered_;
  std::vector<Canvas*> sorted_;                  // rebuilt by every pass
  std::vector<Handle<UiBehaviour>> behaviours_;  // scratch for SyncVisuals
  std::vector<PointerState> pointers_;
  std::array<bool, 256> keys_{};
  struct Stick {
    int gamepadId;
    glm::vec2 axes;
  };
  std::vector<Stick> sticks_;  // the one that moved last is at the back
  glm::ivec2 size_{0, 0};
  bool sizeKnown_ = false;
};

}  // namespace engine
