#pragma once
// AutoPlay: plays whole games with nobody at the controls (--autoplay). It presses the buttons a
// player would, and its AutoPilot (on the same object) steers the player's fighter.
//
// Buttons. On each screen it presses, once a button has been shown and interactable (and grown to
// its full size) for PRESS_DELAY seconds of real time, the first of these it finds on the screen:
//   home screen     "bNo" (declines the bonus offer), else "bPlay"
//   in-game screen  "bNoThanks" (declines the rescue offer)
//   end screen      "bNextRank"
// While an ad covers the screen it presses nothing (a player cannot reach the buttons under it):
// it waits for the ad to close (headless and autoplayed ads close by themselves at the end of
// their countdown), and a button seen before the ad must then be shown PRESS_DELAY again.
// Every button it presses goes through Button::Click, exactly as a tap does. A screen whose
// button is not in the scene at all is left, after MISSING_BUTTON_WAIT, the way its button would:
// Play from the home screen (MenuHome::Play), Home from the end screen. This is logged once per
// screen ("autoplay: ... has no ..."), so a scene without its buttons is noticed but still plays.
//
// Games. Each game runs from Playing to the end of the game (Win). A game still in Playing after
// gameTimeLimit seconds of game clock is ended by the driver as a loss: it logs
// {"ev":"timeout"} and enters Win, and the game's summary says "result timeout". So that a game
// whose clock stopped for good (a prompt nobody answers) cannot hang a run either, the same happens
// after gameTimeLimit + STALLED_CLOCK_MARGIN seconds of real time in Playing; then the event says
// "clock":"stopped", a warning is logged and the time scale is set back to 1. At the end of every
// game it writes one summary line (onSummary):
//   game 1 level 1 arena MapsLite/Map0 result win place 1 kills 3 time 41.2
// game: its number in this run; level: the level played; arena: the arena's resource path; result:
// win, loss or timeout; place: the player's finishing place (1 for a win; with the player's fighter
// alive, the number of fighters alive; with it dead, that number plus one); kills: the player's
// fighter's score; time: seconds of game clock from Playing to the end. After `games` games
// (0: no limit) finished() turns true, and the caller stops the loop.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/Game.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Button;
}

class AutoPlay : public VDBehaviour {
  ENGINE_COMPONENT(AutoPlay, VDBehaviour)

 public:
  /// How long a button is shown before the driver presses it [Units: s of real time].
  static constexpr float PRESS_DELAY = 0.5f;
  /// How long the driver waits on a screen that lacks its button [Units: s of real time].
  static constexpr float MISSING_BUTTON_WAIT = 4;
  /// How often the buttons of the screen in view are listed again [Units: s of real time].
  static constexpr float BUTTON_LIST_REFRESH = 0.25f;
  /// The longest a game may run [Units: s of game clock].
  static constexpr float DEFAULT_GAME_TIME_LIMIT = 600;
  /// Real time beyond the game time limit after which a game in Playing counts as stuck: pauses of
  /// the game clock (rescue prompts, ads) never add up to this much [Units: s of real time].
  static constexpr float STALLED_CLOCK_MARGIN = 120;

  /// Games to play; 0 for no limit.
  int games = 0;
  /// Press the buttons (--autoplay); when false the driver only keeps the account of the games a
  /// person plays (--games alone), with the same time limit and summary lines.
  bool drive = true;
  float gameTimeLimit = DEFAULT_GAME_TIME_LIMIT;
  /// Receives each game's summary line (without a line break).
  std::function<void(const std::string&)> onSummary;

  /// The summary lines so far.
  const std::vector<std::string>& summaries() const { return _summaries; }
  int gamesPlayed() const { return static_cast<int>(_summaries.size()); }
  /// The last game asked for is over.
  bool finished() const { return games > 0 && gamesPlayed() >= games; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnGameStateChanged(Game::States state);
  void EndGame();
  /// An ad of the ads manager's network is on screen.
  bool AdOnScreen() const;
  /// Presses the first button named in `names` shown under `screen`, once shown long enough.
  /// Returns false when none of them exists under the screen at all (shown or not).
  bool PressOn(engine::GameObject* screen, std::initializer_list<const char*> names);

  int _gameLevel = 0;
  std::string _gameArena;
  float _gameStart = 0;
  bool _timedOut = false;
  std::vector<std::string> _summaries;

  // The button being waited on, and since when (real time); the screen waited on without a button.
  engine::Handle<engine::Button> _waitingButton;
  float _shownSince = 0;
  /// The buttons of the screen last searched that bear a name the driver presses, in hierarchy
  /// order, listed again when another screen is searched or after BUTTON_LIST_REFRESH: walking a
  /// whole screen for its buttons every frame was the largest single cost of game code in a
  /// headless run, and the names are compared before any component is looked at.
  const std::vector<engine::Handle<engine::Button>>& ButtonsOf(engine::GameObject& screen);
  std::vector<engine::Handle<engine::Button>> _buttons;
  engine::Handle<engine::GameObject> _buttonsOf;
  float _buttonsListedAt = 0;
  Game::States _screenState = Game::States::None;
  float _screenSince = 0;
  bool _missingLogged = false;

  engine::Handle<Game> _subscribedGame;
  engine::Event<Game::States>::Id _subscription = 0;
};
