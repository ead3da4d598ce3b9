/*
 * Turns anchors, pivot and size into a rect and a local-to-canvas matrix, then answers pixel
 * queries from that cached frame. Frames flow down the tree: ApplyLayout derives one element's
 * frame from its parent's and LayoutChildren hands it on, so a parent has to be laid out before
 * its children. A changed field therefore shows in the queries only after another layout. Canvas
 * units become pixels last, through scaleFactor.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REFLECT(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
glm::vec2 Apply(const glm::mat3& m, const glm::vec2& p) {
  glm::vec3 r = m * glm::vec3(p, 1.0f);
  return {r.x, r.y};
}
}  // namespace

void RectTransform::Place(const glm::vec2& anchorAndPivot, const glm::vec2& position, const glm::vec2& size) {
  anchorMin = anchorMax = pivot = anchorAndPivot;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::StretchFull() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

// [SECTION] Layout.

void RectTransform::ApplyLayout(const UiFrame& parent) {
  const UiRect& p = parent.rect;
  glm::vec2 aMin = p.PointAt(anchorMin);
  glm::vec2 aMax = p.PointAt(anchorMax);
  glm::vec2 size = (aMax - aMin) + sizeDelta;
  const glm::vec3& offset = transform().localPosition();
  // On one axis, with a parent from 0 to 200, anchors and pivot at 0.5, anchoredPosition 10 and
  // sizeDelta 100, the pivot point is 110 and the rect runs from 60 to 160.
  pivotPoint_ = aMin + (aMax - aMin) * pivot + anchoredPosition + glm::vec2(offset.x, offset.y);

  frame_.rect.min = pivotPoint_ - size * pivot;
  frame_.rect.max = frame_.rect.min + size;

  // The element's own axes, projected onto the screen plane.
  const glm::quat& q = transform().localRotation();
  const glm::vec3& s = transform().localScale();
  glm::vec3 xAxis = q * glm::vec3(s.x, 0, 0);
  glm::vec3 yAxis = q * glm::vec3(0, s.y, 0);
  // Dropping z is the projection: a 60 degree turn about y halves the drawn width.
  turnScale_ = glm::mat2(glm::vec2(xAxis.x, xAxis.y), glm::vec2(yAxis.x, yAxis.y));

  // Local -> parent: turn and scale about the pivot point.
  glm::mat3 local(1.0f);
  local[0] = glm::vec3(turnScale_[0], 0);
  local[1] = glm::vec3(turnScale_[1], 0);
  // This translation keeps the pivot point still. With scale 2 and the pivot at 110 it is -110, so
  // 110 stays at 110 while 120 moves to 130.
  local[2] = glm::vec3(pivotPoint_ - turnScale_ * pivotPoint_, 1);
  frame_.toCanvas = parent.toCanvas * local;
  frame_.scaleFactor = parent.scaleFactor;
  frame_.valid = true;
}

void RectTransform::SetDrivenFrame(const UiFrame& frame) {
  frame_ = frame;
  pivotPoint_ = frame.rect.PointAt(pivot);
  // The given frame is taken whole, so the object's own rotation and scale play no part.
  turnScale_ = glm::mat2(1.0f);
}

void RectTransform::LayoutChildren(GameObject& node, const UiFrame& frame) {
  for (const auto& child : node.children()) {
    // Skips the whole subtree, whose frames keep their earlier values.
    if (!child->activeInHierarchy()) continue;
    if (RectTransform* rt = child->GetComponent<RectTransform>()) {
      rt->ApplyLayout(frame);
      LayoutChildren(*child, rt->frame_);
    } else {
      LayoutChildren(*child, frame);
    }
  }
}

UiFrame RectTransform::ParentFrame() const {
  for (GameObject* o = gameObject().parent(); o; o = o->parent()) {
    // The rect is tested before the canvas on the same object, so a laid-out canvas rect wins over
    // rootFrame(). A nested canvas does not end the search.
    if (RectTransform* rt = o->GetComponent<RectTransform>(); rt && rt->laidOut()) return rt->frame();
    if (Canvas* canvas = o->GetComponent<Canvas>(); canvas && !canvas->IsNested()) return canvas->rootFrame();
  }
  return UiFrame{};
}

void RectTransform::Relayout() {
  ApplyLayout(ParentFrame());
  LayoutChildren(gameObject(), frame_);
}

void RectTransform::MoveCenterToScreenPoint(const glm::vec2& screen) {
  UiFrame parent = ParentFrame();
  // A parent scaled to nothing has no inverse matrix, so the element stays where it is.
  if (std::abs(glm::determinant(parent.toCanvas)) < 1e-12f || parent.scaleFactor <= 0) return;
  glm::vec2 target = Apply(glm::inverse(parent.toCanvas), screen / parent.scaleFactor);
  ApplyLayout(parent);  // fresh pivot point and turn
  // The rect's centre sits at pivot + turnScale * (centre - pivot) in the parent's space.
  glm::vec2 center = pivotPoint_ + turnScale_ * (frame_.rect.center() - pivotPoint_);
  // One step is exact, because anchoredPosition shifts the pivot point one for one in the parent's
  // space and affects neither size nor turn. A centre at 110 with a target of 150 adds 40.
  anchoredPosition += target - center;
  Relayout();
}

// [SECTION] Queries.

glm::vec2 RectTransform::LocalToScreen(const glm::vec2& local) const {
  return Apply(frame_.toCanvas, local) * frame_.scaleFactor;
}

glm::vec2 RectTransform::ScreenToLocal(const glm::vec2& screen) const {
  // Without an inverse, the huge result lies outside any rect of ordinary size, so
  // ContainsScreenPoint reports a miss.
  if (std::abs(glm::determinant(frame_.toCanvas)) < 1e-12f || frame_.scaleFactor <= 0)
    return glm::vec2(std::numeric_limits<float>::max());
  return Apply(glm::inverse(frame_.toCanvas), screen / frame_.scaleFactor);
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
  const UiRect& r = frame_.rect;
  return {LocalToScreen(r.min), LocalToScreen({r.max.x, r.min.y}), LocalToScreen(r.max),
          LocalToScreen({r.min.x, r.max.y})};
}

UiRect RectTransform::ScreenBounds() const {
  auto corners = ScreenCorners();
  // Starts from a real corner, since starting from zero would stretch the bounds to the screen
  // origin.
  UiRect b{corners[0], corners[0]};
  for (const glm::vec2& c : corners) {
    b.min = glm::min(b.min, c);
    b.max = glm::max(b.max, c);
  }
  return b;
}

glm::vec2 RectTransform::ScreenScale() const {
  // Each matrix column is the image of a unit axis, so its length is the scale whatever the
  // rotation.
  return {glm::length(glm::vec2(frame_.toCanvas[0])) * frame_.scaleFactor,
          glm::length(glm::vec2(frame_.toCanvas[1])) * frame_.scaleFactor};
}

glm::vec2 RectTransform::ScreenSize() const { return frame_.rect.size() * ScreenScale(); }

float RectTransform::ScreenRotation() const {
  glm::vec2 x(frame_.toCanvas[0]);
  if (x == glm::vec2(0.0f)) return 0.0f;
  return std::atan2(x.y, x.x) * kRadToDeg;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const {
  return frame_.valid && frame_.rect.Contains(ScreenToLocal(screen));
}

}  // namespace engine
