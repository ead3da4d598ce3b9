#include "game/ui/UiScorePanel.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PlayerScore.h"

ENGINE_REFLECT(UiScorePanel) {
  t.Field("pfPlayerScore", &UiScorePanel::pfPlayerScore);
  t.Field("nbDisplayScore", &UiScorePanel::nbDisplayScore);
  t.Field("defaultWidth", &UiScorePanel::defaultWidth);
  t.Field("playerName", &UiScorePanel::playerName);
  t.Operation("Clean", &UiScorePanel::Clean);
}

ENGINE_REFLECT(PlayerScore) {
  t.Field("rt", &PlayerScore::rt);
  t.Field("textName", &PlayerScore::textName);
  t.Field("textRanking", &PlayerScore::textRanking);
  t.Field("bg", &PlayerScore::bg);
}

namespace {
std::optional<float> marge;

/// The game's font, held for the life of the process: Font::Default shares one copy only while
/// somebody holds it, and a headless game draws nothing that would (each measure would load it anew).
const engine::Font* NameFont() {
  static const std::shared_ptr<const engine::Font> font = engine::Font::Default();
  return font.get();
}
}  // namespace

float UiScorePanel::MARGE() {
  if (!marge) marge = static_cast<float>(engine::Screen::width()) / WIDTH * 30;
  return *marge;
}

void UiScorePanel::ResetMargeForTests() { marge.reset(); }

void UiScorePanel::Awake() {
  VDBehaviour::Awake();
  NameFont();  // read the font while the scene loads, not in the middle of the first game
}

void UiScorePanel::Start() {
  if (pfPlayerScore) pfPlayerScore->SetActive(false);
}

PlayerScore* UiScorePanel::FindRow(const std::string& name) const {
  auto it = _players.find(name);
  return it == _players.end() ? nullptr : it->second.Get();
}

void UiScorePanel::UpdateRanking(std::vector<PlayerData>& playerDatas) {
  std::stable_sort(playerDatas.begin(), playerDatas.end(),
                   [](const PlayerData& a, const PlayerData& b) { return a.score > b.score; });
  auto shows = [&](int i) { return i < nbDisplayScore || playerDatas[static_cast<size_t>(i)].name == playerName; };
  std::vector<const PlayerScore*> shown;
  for (int i = 0; i < static_cast<int>(playerDatas.size()); ++i) {
    const PlayerData& entry = playerDatas[static_cast<size_t>(i)];
    if (!FindRow(entry.name)) AddPlayer(entry);
    if (shows(i))
      if (const PlayerScore* row = FindRow(entry.name)) shown.push_back(row);
  }
  // Only rows whose visibility changes are switched: a row that stays is refilled in place.
  for (auto& [name, row] : _players)
    if (row && std::find(shown.begin(), shown.end(), row.Get()) == shown.end()) row->gameObject().SetActive(false);
  for (int i = 0; i < static_cast<int>(playerDatas.size()); ++i)
    if (shows(i)) CreatePlayerScore(playerDatas[static_cast<size_t>(i)], i);
}

void UiScorePanel::Clean() {
  for (auto& [name, row] : _players)
    if (row) engine::DestroyImmediate(&row->gameObject());
  _players.clear();
}

void UiScorePanel::AddPlayer(const PlayerData& playerData) {
  if (!pfPlayerScore) return;
  engine::GameObject* copy = engine::Instantiate(*pfPlayerScore, &transform());
  PlayerScore* row = copy->GetComponent<PlayerScore>();
  if (!row) {
    engine::DestroyImmediate(copy);
    return;
  }
  row->SetSp(this);
  copy->SetActive(true);
  _players[playerData.name] = row;
  row->SetColor(playerData.color);
  copy->SetActive(false);
}

PlayerScore* UiScorePanel::CreatePlayerScore(const PlayerData& playerData, int i) {
  PlayerScore* row = FindRow(playerData.name);
  if (!row) return nullptr;
  row->gameObject().SetActive(true);
  row->Init(playerData.name, i + 1);
  float h = row->rt ? row->rt->sizeDelta.y : 0;
  float s = -(h + MARGE() * 0.5f);
  float y = i < nbDisplayScore ? static_cast<float>(i) * s : static_cast<float>(nbDisplayScore) * s - MARGE();
  row->transform().SetLocalPosition(glm::vec3(0, y, 0));
  return row;
}

void PlayerScore::Init(const std::string& name, int ranking) {
  // The row already shows this name at this place (the common case: the ranking is refreshed
  // several times a second and changes with the kills only).
  if (ranking == _filledRanking && textName && textName->text == name) return;
  _filledRanking = ranking;
  if (textName) textName->text = name;
  if (textRanking) textRanking->text = std::to_string(ranking);
  if (!rt || !sp()) return;
  int r = std::min(ranking, sp()->nbDisplayScore + 1);
  rt->sizeDelta.x = sp()->defaultWidth / (static_cast<float>(r - 1) * 0.1f + 1);
  FitName();
}

void PlayerScore::FitName() {
  if (!textName || !rt) return;
  auto* nameRect = textName->gameObject().GetComponent<engine::RectTransform>();
  // The room is worked out from the anchors here, as the layout pass has not yet seen the new width.
  if (!nameRect || textName->transform().parent() != &rt->gameObject().transform()) return;
  if (_nameFontSize <= 0) _nameFontSize = textName->fontSize;
  textName->fontSize = _nameFontSize;
  const float room = rt->sizeDelta.x * (nameRect->anchorMax.x - nameRect->anchorMin.x) + nameRect->sizeDelta.x;
  const engine::Font* font = NameFont();
  if (!font) return;
  const float width = font->Measure(textName->text, textName->fontSize).x;
  if (room > 0 && width > room) textName->fontSize = _nameFontSize * room / width;
}

void PlayerScore::SetColor(const engine::Color& color) {
  if (bg) bg->color = color;
}
