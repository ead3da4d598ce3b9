/*
 * Puts a text label into each frame the render system gathers. Enabling the component adds it to
 * its scene's RenderSystem and disabling removes it. In between, AddToFrame reads the fields and
 * the object's transform afresh, so an edit shows in the next frame built.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace engine {

ENGINE_REFLECT(TextMesh) {
  t.Field("text", &TextMesh::text);
  t.Field("size", &TextMesh::size);
  t.Field("color", &TextMesh::color);
  t.Field("alignment", &TextMesh::alignment);
  t.Field("verticalAlignment", &TextMesh::verticalAlignment);
  t.Field("outlineWidth", &TextMesh::outlineWidth);
  t.Field("outlineColor", &TextMesh::outlineColor);
  t.Field("billboard", &TextMesh::billboard);
  t.Field("depthTest", &TextMesh::depthTest);
}

namespace {
// The outline cannot reach past the distance field baked around each glyph.
constexpr float kMaxOutlineEm = 0.15f;
}  // namespace

void TextMesh::AddToFrame(RenderFrame& frame) const {
  if (text.empty()) return;
  TextLabel label;
  label.text = text;
  label.position = transform().position();
  // Clamped before the scale: a size of -1 under a Y scale of -1 would otherwise multiply to a
  // visible 1.
  label.size = std::max(size, 0.0f) * transform().lossyScale().y;
  label.color = color.ToVec4();
  label.align = alignment;
  label.valign = verticalAlignment;
  label.outlineWidth = std::clamp(outlineWidth, 0.0f, kMaxOutlineEm);
  label.outlineColor = outlineColor.ToVec4();
  label.billboard = billboard;
  label.rotation = transform().rotation();
  label.depthTest = depthTest;
  // Drops labels with zero size, or with a zero or negative Y scale.
  if (label.size > 0.0f) frame.labels.push_back(std::move(label));
}

void TextMesh::OnEnable() {
  if (Scene* scene = gameObject().scene()) RenderSystem::Of(*scene).Add(*this);
}

void TextMesh::OnDisable() {
  // GetSystem may give null, unlike Of's reference; then there is nothing to leave.
  if (Scene* scene = gameObject().scene())
    if (RenderSystem* system = scene->GetSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
