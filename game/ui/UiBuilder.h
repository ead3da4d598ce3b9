#pragma once
// UiBuilder: a few helpers that build user-interface elements from code, for the publisher
// library's own screens (the ad overlay, the consent dialog), which exist in every scene without
// being authored in it. Game screens are authored in content instead.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/UiImage.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace UiBuilder {

/// A child element of `parent` with a RectTransform: anchors, position, size and pivot as in
/// RectTransform.h [Units: canvas units].
engine::GameObject& Element(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 position = {0, 0}, glm::vec2 size = {0, 0},
                            glm::vec2 pivot = {0.5f, 0.5f});
/// A full-screen canvas on `object` (drawn above canvases of a lower sortOrder).
void MakeCanvas(engine::GameObject& object, int sortOrder);
engine::UiImage& Image(engine::GameObject& object, const engine::Color& color,
                       engine::ImageShape shape = engine::ImageShape::Rect, float cornerRadius = 0);
/// A label that lets pointers through, with the game's dark outline.
engine::Text& Label(engine::GameObject& object, const std::string& text, float fontSize,
                    const engine::Color& color = engine::Color::White());
/// A rounded button with a centred label; returns the button.
engine::Button& LabelledButton(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, const std::string& text, const engine::Color& color);

}  // namespace UiBuilder
