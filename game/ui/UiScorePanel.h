#pragma once
// UiScorePanel: the live ranking of the in-game screen — one row per living fighter, by score,
// the top `nbDisplayScore` shown, each with its place, name and the fighter's colour. MenuGame
// refreshes it every 0.3 s; Game::Reset empties it on every return to Home.
//
// Rows are copies of the row template `pfPlayerScore` (a hidden child of the panel), made the first
// time a fighter's name is seen and kept until Clean(); a row's colour is fixed when it is made.
// Row i (0-based) sits at y = i * -(row height + MARGE / 2) below the panel's top; its width shrinks
// with the place: defaultWidth / ((place - 1) * 0.1 + 1), places beyond nbDisplayScore + 1 as that
// one. A fighter named `_playerName` keeps a row below the top ones when it ranks lower, one more
// MARGE further down; the panel sets it to the player's fighter ("You"), so the player always sees
// their place.
//
// A refresh changes only what differs: rows that stay visible are not switched off and on, and a
// row already showing the same name at the same place is not filled again (the name's fitting
// measures text). The game's font, which that measuring needs, is read when the panel awakes.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class PlayerScore;

class UiScorePanel : public VDBehaviour {
  ENGINE_COMPONENT(UiScorePanel, VDBehaviour)

 public:
  /// A fighter's entry in the ranking: its name, colour and score (one point a kill).
  struct PlayerData {
    std::string name;
    engine::Color color;
    float score = 0;
  };

  /// Reference screen width [Units: pixels].
  static constexpr float WIDTH = 1242;
  /// Row gap unit: screen width / WIDTH * 30, fixed at first use [Units: canvas units].
  static float MARGE();

  engine::Handle<engine::GameObject> pfPlayerScore;
  int nbDisplayScore = 5;
  float defaultWidth = 400;  ///< [Units: canvas units] width of the first place's row
  std::string playerName = "You";

  /// Sorts `playerDatas` by score, highest first, and lays the rows out.
  void UpdateRanking(std::vector<PlayerData>& playerDatas);
  /// Destroys every row at once.
  void Clean();
  PlayerScore* CreatePlayerScore(const PlayerData& playerData, int i);
  void AddPlayer(const PlayerData& playerData);

  /// The row of a name, or null.
  PlayerScore* FindRow(const std::string& name) const;
  size_t rowCount() const { return _players.size(); }
  /// Forgets MARGE so that the next use reads the screen again (tests of other screen sizes).
  static void ResetMargeForTests();

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::map<std::string, engine::Handle<PlayerScore>> _players;
};
