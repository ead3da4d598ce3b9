/*
 * Asks for ad consent in a dialog that is built once and then reused. Start opens it when the
 * settings store holds no answer, and Show opens it again with a callback. Both buttons end in
 * Answer, which stores the choice before it runs the callback, so AdsManager reads the new value
 * when it applies consent to the network.
 */
#include "game/services/GdprManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/VDManager.h"
#include "game/services/VDDataManager.h"
#include "game/ui/UiBuilder.h"

namespace Vandrel::GameUtils {

ENGINE_REFLECT(GdprManager) {
  t.Operation("Accept", &GdprManager::Accept);
  t.Operation("Decline", &GdprManager::Decline);
}

namespace {
VDDataManager* Data(const GdprManager& self) {
  VDManager* root = self.vdManager() ? self.vdManager() : self.GetComponentInParent<VDManager>(true);
  return root ? root->dataManager() : nullptr;
}
}  // namespace

void GdprManager::Start() {
  Build();
  VDDataManager* data = Data(*this);
  if (data && !data->HasGdprAds()) Show(nullptr);  // first launch: ask once
}

// Called from both Start and Show, so Show works even if Start has not run yet; the _dialog test
// keeps a later call from adding a second dialog.
void GdprManager::Build() {
  if (_dialog) return;
  using namespace UiBuilder;
  engine::GameObject& root = Element(gameObject(), "ConsentDialog", {0, 0}, {1, 1});
  MakeCanvas(root, 90);
  Image(root, {0.05f, 0.07f, 0.15f, 0.75f});  // dims and blocks the game below
  engine::GameObject& card = Element(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1150});
  engine::UiImage& cardImage = Image(card, {1, 0.98f, 0.93f, 1}, engine::ImageShape::RoundedRect, 60);
  cardImage.borderWidth = 10;
  cardImage.borderColor = {0.11f, 0.14f, 0.25f, 1};
  Label(Element(card, "Title", {0.5f, 1}, {0.5f, 1}, {0, -140}, {980, 140}), "YOUR PRIVACY", 100, {1, 0.82f, 0.25f, 1});
  // Running text reads best plain and dark on the light card (the outlined white of titles and
  // buttons runs together from one line to the next).
  engine::Text& body = Label(
      Element(card, "Body", {0.5f, 1}, {0.5f, 1}, {0, -420}, {980, 360}),
      "Brawl Isle is free thanks to ads.\nMay our ad partners use data\nabout your device to show\nads that suit you?",
      60, {0.11f, 0.14f, 0.25f, 1});
  body.outlineWidth = 0;
  engine::Button& accept =
      LabelledButton(card, "bAccept", {0.5f, 0}, {0, 380}, {760, 180}, "ACCEPT", {0.24f, 0.86f, 0.52f, 1});
  engine::Button& decline =
      LabelledButton(card, "bNoThanks", {0.5f, 0}, {0, 150}, {760, 150}, "NO THANKS", {0.55f, 0.58f, 0.68f, 1});
  engine::Handle<GdprManager> self(this);
  accept.onClick.Subscribe([self] {
    if (self) self->Answer(true);
  });
  decline.onClick.Subscribe([self] {
    if (self) self->Answer(false);
  });
  _dialog = &root;
  _accept = &accept;
  _decline = &decline;
  // Built hidden: isShown reads this active flag, and Answer ignores calls until Show sets it.
  root.SetActive(false);
}

void GdprManager::Show(std::function<void()> onClosed) {
  Build();
  _onClosed = std::move(onClosed);
  _dialog->SetActive(true);
}

bool GdprManager::isShown() const { return _dialog && _dialog->activeSelf(); }

void GdprManager::Answer(bool consent) {
  // A second press, or Accept called while the dialog is closed, leaves the stored answer as it
  // is.
  if (!isShown()) return;
  if (VDDataManager* data = Data(*this)) data->SetGdprAds(consent);
  _dialog->SetActive(false);
  // Taken out before the call, since the callback may open the dialog again with a callback of its
  // own.
  std::function<void()> onClosed = std::move(_onClosed);
  _onClosed = nullptr;
  if (onClosed) onClosed();
}

}  // namespace Vandrel::GameUtils
