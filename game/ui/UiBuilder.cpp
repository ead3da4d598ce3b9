/*
 * Builds interface elements by stacking components on game objects: Element creates the positioned
 * child, Image and Label add what is drawn, and LabelledButton combines the three. Calls add new
 * components without looking for earlier ones, apart from the RectTransform that MakeCanvas
 * reuses. The returned references are good only while their objects exist.
 */
#include "game/ui/UiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace UiBuilder {

namespace {
const engine::Color kOutline{0.11f, 0.14f, 0.25f, 1};
}

engine::GameObject& Element(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
  engine::GameObject* object = engine::GameObject::Create(name);
  object->transform().SetParent(&parent.transform(), false);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  rect->pivot = pivot;
  return *object;
}

void MakeCanvas(engine::GameObject& object, int sortOrder) {
  auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) rect = object.AddComponent<engine::RectTransform>();
  rect->StretchFull();
  auto* canvas = object.AddComponent<engine::Canvas>();
  canvas->sortOrder = sortOrder;
}

engine::UiImage& Image(engine::GameObject& object, const engine::Color& color, engine::ImageShape shape,
                       float cornerRadius) {
  auto* image = object.AddComponent<engine::UiImage>();
  image->color = color;
  image->shape = shape;
  image->cornerRadius = cornerRadius;
  return *image;
}

engine::Text& Label(engine::GameObject& object, const std::string& text, float fontSize, const engine::Color& color) {
  auto* label = object.AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->outlineWidth = 0.12f;
  label->outlineColor = kOutline;
  // A button's label lies over its image, so it must not take the pointer from it.
  label->raycastTarget = false;
  return *label;
}

engine::Button& LabelledButton(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, const std::string& text,
                               const engine::Color& color) {
  // One anchor serves as both minimum and maximum, so size is the button's real size and not a
  // margin around a stretched area. A height of 100 gives a corner radius of 30 and a font size of
  // 45.
  engine::GameObject& object = Element(parent, name, anchor, anchor, position, size);
  engine::UiImage& image = Image(object, color, engine::ImageShape::RoundedRect, size.y * 0.3f);
  image.borderWidth = 8;
  image.borderColor = kOutline;
  auto* button = object.AddComponent<engine::Button>();
  // Anchors from corner to corner with zero size make the label fill the button and follow its
  // size.
  engine::GameObject& labelObject = Element(object, "Label", {0, 0}, {1, 1});
  Label(labelObject, text, size.y * 0.45f);
  return *button;
}

}  // namespace UiBuilder
