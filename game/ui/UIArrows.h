#pragma once
// UIArrows: while the player's fighter lives, an arrow on the screen border points at every enemy
// that is out of view, in the enemy's colour, with the first letters of its nickname as a second
// cue that is not colour, and smaller the farther the enemy is (full size up to 5 m, 5 / distance
// up to 20 m, a quarter beyond). Reset() (every entry to Home) makes one arrow per enemy of the
// new arena; an arrow hides for good when its enemy dies; when the player's fighter dies the
// arrows freeze.
//
// Border maths, in the container's canvas units (the container sits at the screen's reference
// centre): with the screen's half-width cx and 40 % of its height cy, both in canvas units, the
// enemy's offset d from the reference centre (negated when the enemy is behind the camera) gives
// the angle a = atan2(d.y, d.x) - 90 degrees; the arrow sits where that direction leaves the
// cx-by-cy rectangle and turns by a (the art points up at zero). The camera projects to pixels; the
// offset is taken after scaling those to canvas units, so the arrows point the right way on every
// screen size (BorderPoint below).
//
// Each frame the camera's view is taken once and every enemy is projected once: that one point
// says whether the enemy is out of view (Character::IsInViewport) and where its arrow goes. Each
// arrow's label (the initials, the arrow's one Text) is found when the arrow is made.

#include <string>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/VDBehaviour.h"

class Character;

class UIArrows : public VDBehaviour {
  ENGINE_COMPONENT(UIArrows, VDBehaviour)

 public:
  static constexpr float ARROW_MIN_SIZE = 0.25f;
  static constexpr float ARROW_MAX_SIZE = 1;
  static constexpr float SCALE_DISTANCE_RATIO = 0.2f;  ///< [Units: 1/m]
  static inline const glm::vec3 ARROW_INITIAL_SCALE{1, 1, 1};
  /// How far beyond the view an enemy must be for its arrow to show [Units: fraction of the screen].
  static constexpr float OFFSCREEN_RATIO = 0.025f;

  struct Entry {
    engine::Handle<engine::GameObject> arrow;
    engine::Handle<Character> enemy;
    engine::Handle<engine::UiImage> image;
    engine::Handle<engine::Text> label;  ///< the initials, kept upright
  };
  std::vector<Entry> arrowList;
  engine::Handle<engine::GameObject> arrowPrefab;

  void Reset();
  void InitEnemiesPosition();
  void UpdateEnemiesPosition();

  struct Placement {
    glm::vec3 position;  ///< [Units: canvas units] in the container
    float degrees;       ///< turn about the screen normal
  };
  /// Where the arrow for an offset `d` from the reference centre goes on the cx-by-cy border.
  static Placement BorderPoint(glm::vec3 d, float cx, float cy);
  /// The scale factor for an enemy `distance` metres from the player's fighter.
  static float ScaleFor(float distance);
  /// The second cue: the nickname's first two letters, upper-cased.
  static std::string Initials(const std::string& name);

 protected:
  void Update() override { UpdateEnemiesPosition(); }
};
