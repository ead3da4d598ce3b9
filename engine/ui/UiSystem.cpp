/*
 * Runs the UI of a scene from a sorted list of canvases that both drawing and input read. Prepare
 * syncs visuals and lays the canvases out; BuildOverlay then walks them forwards to draw, and
 * HandlePointer walks them backwards to find what is under a pointer. A press is stored per
 * pointer id with a handle to its receiver, and later moves and the release go by that record, not
 * by what lies under the pointer then. Callbacks may change the object tree, so handles are
 * checked again before use and raw pointers are fetched anew after a pass.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/OverlayList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

namespace {

// Checks the children's active state but not the node's own, so the caller must start from an
// active object. Handles are stored, not pointers, because syncing one behaviour may destroy
// another.
void CollectBehaviours(GameObject& node, std::vector<Handle<UiBehaviour>>& out) {
  for (const auto& c : node.components())
    if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); b && b->isActiveAndEnabled()) out.emplace_back(b);
  for (const auto& child : node.children())
    if (child->activeInHierarchy()) CollectBehaviours(*child, out);
}

// An object without a laid-out RectTransform draws nothing itself, yet its children are still
// visited. Graphics are tested with enabled() alone because the walk enters active children only.
void Emit(GameObject& node, OverlayList& out) {
  if (RectTransform* rt = node.GetComponent<RectTransform>(); rt && rt->laidOut()) {
    for (const auto& c : node.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) g->AddToOverlay(*rt, out);
  }
  for (const auto& child : node.children())
    if (child->activeInHierarchy()) Emit(*child, out);
}

bool CatchesPointer(const GameObject& node, const glm::vec2& screen) {
  RectTransform* rt = node.GetComponent<RectTransform>();
  if (!rt || !rt->laidOut()) return false;
  bool catches = false;
  for (const auto& c : node.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) catches = true;
    if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); b && b->CatchesPointerInRect()) catches = true;
  }
  // The point test comes last, so it runs only for an element with an enabled component that
  // catches pointers.
  return catches && rt->ContainsScreenPoint(screen);
}

/// The topmost element of the subtree under `screen`: children (last first) before the node.
GameObject* HitTree(GameObject& node, const glm::vec2& screen) {
  // Children are searched even when the point is outside this node's rect, so a child that sticks
  // out of its parent can still be hit.
  const auto& children = node.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->activeInHierarchy())
      if (GameObject* hit = HitTree(**it, screen)) return hit;
  return CatchesPointer(node, screen) ? &node : nullptr;
}

// Walks up from the hit object and takes the first active behaviour in component order. The canvas
// object is examined before the loop stops there; null means the press lands on the UI with nobody
// to receive it.
UiBehaviour* ReceiverOf(GameObject* hit, const GameObject& canvasObject) {
  for (GameObject* o = hit; o; o = o->parent()) {
    for (const auto& c : o->components())
      if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); b && b->isActiveAndEnabled()) return b;
    if (o == &canvasObject) break;
  }
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) {
  if (UiSystem* existing = scene.GetSystem<UiSystem>()) return *existing;
  UiSystem& ui = scene.GetOrAddSystem<UiSystem>();
  // Added only when the system is created: adding it on each call would draw the UI several times
  // per frame. The lambda looks the system up again each frame instead of holding a reference to
  // it.
  RenderSystem::Of(scene).AddFrameFiller([](Scene& s, RenderFrame& frame) {
    if (UiSystem* system = s.GetSystem<UiSystem>())
      system->BuildOverlay(frame.overlay, frame.camera.screenSize.x, frame.camera.screenSize.y);
  });
  return ui;
}

// [SECTION] Canvases.

void UiSystem::AddCanvas(Canvas& canvas) {
  // Removing first prevents a double entry and moves a canvas that is enabled again to the end,
  // which decides its place among equal sort orders.
  RemoveCanvas(canvas);
  registered_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(registered_, [&](const Handle<Canvas>& h) { return !h || h.Get() == &canvas; });
}

void UiSystem::SortCanvases() {
  sorted_.clear();
  // Dead handles must go before the loop below dereferences the rest.
  std::erase_if(registered_, [](const Handle<Canvas>& h) { return !h; });
  for (const Handle<Canvas>& h : registered_)
    if (h->isActiveAndEnabled() && !h->IsNested()) sorted_.push_back(h.Get());
  // Stability keeps registration order for ties: A, B, C with orders 1, 0, 1 become B, A, C.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
}

glm::ivec2 UiSystem::screenSize() const { return sizeKnown_ ? size_ : glm::ivec2(Screen::width(), Screen::height()); }

void UiSystem::Prepare() {
  // Visuals first, from handles: a sync may activate or deactivate objects.
  SortCanvases();
  behaviours_.clear();
  for (Canvas* canvas : sorted_) CollectBehaviours(canvas->gameObject(), behaviours_);
  // Checked again for each entry, since an earlier SyncVisuals may have disabled or destroyed this
  // one.
  for (const Handle<UiBehaviour>& b : behaviours_)
    if (b && b->isActiveAndEnabled()) b->SyncVisuals();
  behaviours_.clear();

  // Sorted a second time because the syncs may have switched canvases on or off, or destroyed one
  // whose raw pointer is still in the list.
  SortCanvases();
  glm::ivec2 size = screenSize();
  for (Canvas* canvas : sorted_) canvas->Layout(size.x, size.y);
}

void UiSystem::Layout(int screenWidth, int screenHeight) {
  // Stored before Prepare, which reads it back through screenSize.
  size_ = {screenWidth, screenHeight};
  sizeKnown_ = true;
  Prepare();
}

void UiSystem::BuildOverlay(OverlayList& out, int screenWidth, int screenHeight) {
  Layout(screenWidth, screenHeight);
  for (Canvas* canvas : sorted_) Emit(canvas->gameObject(), out);
}

// [SECTION] Input.

UiSystem::Hit UiSystem::Raycast(const glm::vec2& screen) const {
  // The list is in drawing order, so walking it backwards meets the topmost canvas first. It holds
  // raw pointers from the last pass, so run a pass first if canvases may have changed.
  for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
    GameObject& root = (*it)->gameObject();
    if (GameObject* hit = HitTree(root, screen)) return {hit, ReceiverOf(hit, root)};
  }
  return {};
}

UiSystem::PointerState* UiSystem::FindPointer(int id) {
  for (PointerState& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool UiSystem::IsPointerOnUi(int pointerId) const {
  for (const PointerState& p : pointers_)
    if (p.id == pointerId) return p.onUi;
  return false;
}

glm::vec2 UiSystem::GamepadLeftStick() const { return sticks_.empty() ? glm::vec2(0.0f) : sticks_.back().axes; }

std::vector<bool> UiSystem::HandleInput(const std::vector<InputEvent>& events) {
  std::vector<bool> consumed;
  consumed.reserve(events.size());
  for (const InputEvent& e : events) consumed.push_back(HandleEvent(e));
  return consumed;
}

bool UiSystem::HandleEvent(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::PointerDown:
    case InputEventType::PointerMove:
    case InputEventType::PointerUp:
      return HandlePointer(e);
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      keys_[static_cast<size_t>(e.key)] = e.type == InputEventType::KeyDown;
      return false;
    case InputEventType::GamepadStick:
      if (e.stick == GamepadStickId::Left) {
        // Removing and appending keeps one entry per gamepad, the latest at the back. If pad 1
        // moves, then pad 2, then pad 1, the order is 2, 1; when pad 1 disconnects, pad 2's last
        // axes are reported again.
        std::erase_if(sticks_, [&](const Stick& s) { return s.gamepadId == e.gamepadId; });
        sticks_.push_back({e.gamepadId, e.axes});
      }
      return false;
    case InputEventType::GamepadDisconnected:
      std::erase_if(sticks_, [&](const Stick& s) { return s.gamepadId == e.gamepadId; });
      return false;
    case InputEventType::WindowResized:
      // Takes effect at once: a pointer event later in the same batch is laid out with the new
      // size.
      size_ = e.size;
      sizeKnown_ = true;
      return false;
    case InputEventType::GamepadConnected:
    case InputEventType::QuitRequested:
      return false;
  }
  return false;
}

bool UiSystem::HandlePointer(const InputEvent& e) {
  // Events arrive between frames, so the layout is renewed to test the pointer against the tree as
  // it is now.
  Prepare();
  Hit hit = Raycast(e.position);
  PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = e.position;
  data.isTouch = e.isTouch;

  if (e.type == InputEventType::PointerDown) {
    if (PointerState* stale = FindPointer(e.pointerId)) {
      // A release we never saw: let the old receiver go without a click.
      PointerState old = *stale;
      // The record was copied above because erasing invalidates the pointer to it. It is gone
      // before the callback runs, so the callback sees this pointer as no longer down.
      std::erase_if(pointers_, [&](const PointerState& p) { return p.id == e.pointerId; });
      if (UiBehaviour* r = old.receiver.Get(); r && r->isActiveAndEnabled()) {
        PointerEventData up = data;
        up.pressPosition = old.pressPosition;
        up.overTarget = false;
        r->OnPointerUp(up);
      }
      // The release callback may have changed the tree, so the earlier hit could point to
      // destroyed objects.
      Prepare();
      hit = Raycast(e.position);
    }
    // Recorded before OnPointerDown, so IsPointerOnUi already answers for this press inside the
    // callback.
    pointers_.push_back({e.pointerId, hit.receiver, e.position, static_cast<bool>(hit)});
    data.pressPosition = e.position;
    data.overTarget = true;
    if (hit.receiver) hit.receiver->OnPointerDown(data);
    return static_cast<bool>(hit);
  }

  PointerState* state = FindPointer(e.pointerId);
  if (!state) return static_cast<bool>(hit);  // hovering (or a release we never saw pressed)
  PointerState current = *state;
  if (e.type == InputEventType::PointerUp)
    std::erase_if(pointers_, [&](const PointerState& p) { return p.id == e.pointerId; });

  UiBehaviour* receiver = current.receiver.Get();
  if (receiver && receiver->isActiveAndEnabled()) {
    data.pressPosition = current.pressPosition;
    // The receiver keeps getting events after the pointer leaves it; this flag tells it whether
    // the pointer is still over it, so a release elsewhere can be told from a click.
    data.overTarget = hit.receiver == receiver;
    if (e.type == InputEventType::PointerMove)
      receiver->OnPointerMove(data);
    else
      receiver->OnPointerUp(data);
  }
  // Decided by the press alone: the events stay consumed even if the receiver has since been
  // disabled or destroyed.
  return current.onUi;
}

// Clears input state only; registered canvases and the known screen size stay.
void UiSystem::OnSceneQuit() {
  pointers_.clear();
  sticks_.clear();
  keys_.fill(false);
}

}  // namespace engine
