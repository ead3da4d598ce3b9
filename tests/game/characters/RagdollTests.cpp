// [Characters][Ragdoll] The shipped fighter dies as a ragdoll on the shipped first arena, pushed the
// way a kill pushes it (Character::KilledBy: 30 N s on "mixamorig:Spine2"), and falls like a body:
// after three seconds it lies still on the floor, every joint is within its limits, knees and elbows
// have bent only the way they bend, and no part has gone through another.
//
// The joints' angles are read from the bones' poses, independently of the physics engine's own
// bookkeeping: every joint is made in the template's bind pose, where no bone is rotated, so a
// joint's angle is the child bone's rotation relative to its parent's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathConventions.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/ResourcesManager.h"
#include "game/weapons/Weapon.h"
#include "tests/game/ArenaWorld.h"

namespace {

constexpr float kDeathForce = 30;  // what every kill passes (contact rules, projectiles)
// Degrees a joint may be pressed past its stop while the body hits the floor (soft limits at the
// 0.02 s step: measured up to 18, mostly the arm's roll, which the round arms do not show, and an
// elbow opened past straight for a moment), and once the body lies still.
constexpr float kLimitToleranceFalling = 20;
constexpr float kLimitToleranceAtRest = 4;
constexpr float kPenetrationTolerance = 0.05f;  // metres two unjoined shapes may sink into each other

float Degrees(float radians) { return radians * 180.0f / 3.14159265f; }

/// Twist of `q` about the unit `axis`, in (-180, 180] degrees, and the swing left once it is taken
/// off (q = swing * twist).
struct SwingTwist {
  float twist = 0;
  glm::quat swing{1, 0, 0, 0};
};
SwingTwist Decompose(glm::quat q, const glm::vec3& axis) {
  if (q.w < 0) q = -q;
  const float along = glm::dot(glm::vec3(q.x, q.y, q.z), axis);
  glm::quat twist(q.w, axis * along);
  const float length = glm::length(twist);
  twist = length > 1e-6f ? twist / length : glm::quat(1, 0, 0, 0);
  SwingTwist out;
  out.twist = Degrees(2 * std::atan2(along, q.w));
  if (out.twist > 180) out.twist -= 360;
  out.swing = q * glm::inverse(twist);
  return out;
}

/// How far outside [low, high] a value is (0 inside).
float Outside(float value, float low, float high) { return std::max({0.0f, low - value, value - high}); }

/// A collider of a ragdoll body as a segment with a radius (a sphere is a segment of no length).
struct Solid {
  glm::vec3 a{0}, b{0};
  float radius = 0;
};
Solid SolidOf(const engine::Collider& collider) {
  const engine::Transform& t = collider.transform();
  Solid s;
  if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
    glm::vec3 along(0, 1, 0);
    if (capsule->direction() == engine::CapsuleDirection::X) along = {1, 0, 0};
    if (capsule->direction() == engine::CapsuleDirection::Z) along = {0, 0, 1};
    const float half = std::max(0.0f, capsule->height() / 2 - capsule->radius());
    s.a = t.TransformPoint(capsule->center() - along * half);
    s.b = t.TransformPoint(capsule->center() + along * half);
    s.radius = capsule->radius();
  } else if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    s.a = s.b = t.TransformPoint(sphere->center());
    s.radius = sphere->radius();
  } else if (auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
    s.a = s.b = t.TransformPoint(box->center());  // the feet: their smallest half size
    s.radius = std::min({box->size().x, box->size().y, box->size().z}) / 2;
  }
  return s;
}

/// Closest distance between two segments.
float SegmentDistance(const Solid& p, const Solid& q) {
  const glm::vec3 d1 = p.b - p.a, d2 = q.b - q.a, r = p.a - q.a;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a < 1e-9f && e < 1e-9f) return glm::length(r);
  if (a < 1e-9f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e < 1e-9f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > 1e-9f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return glm::length((p.a + d1 * s) - (q.a + d2 * t));
}

/// One body of the ragdoll and the joint that ties it to its parent's body.
struct Bone {
  std::string name;
  engine::Rigidbody* body = nullptr;
  engine::Rigidbody* parent = nullptr;
  engine::HingeJoint* hinge = nullptr;
  engine::CharacterJoint* cone = nullptr;
  std::vector<engine::Collider*> colliders;
  glm::vec3 anchorOnParent{0};  // the joint's point in the parent body's frame, in the bind pose
};

class Ragdoll {
 public:
  explicit Ragdoll(Character& c) {
    for (engine::Rigidbody* body : c.ragdoll->gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
      if (body->gameObject().CompareTag("Weapon")) continue;
      Bone bone;
      bone.name = body->gameObject().name();
      bone.body = body;
      bone.hinge = body->GetComponent<engine::HingeJoint>();
      bone.cone = body->GetComponent<engine::CharacterJoint>();
      if (bone.hinge) bone.parent = bone.hinge->connectedBody();
      if (bone.cone) bone.parent = bone.cone->connectedBody();
      // Read while alive: the bones between two bodies are unrotated in the bind pose and the
      // clips only turn them, so their offsets are the bind pose's.
      if (bone.parent) {
        bone.anchorOnParent =
            body->transform().localPosition() + (bone.cone ? bone.cone->anchor() : bone.hinge->anchor());
        for (engine::Transform* t = body->transform().parent(); t && t != &bone.parent->transform(); t = t->parent())
          bone.anchorOnParent += t->localPosition();
      }
      for (engine::Collider* collider : body->gameObject().GetComponentsInChildren<engine::Collider>(true))
        if (collider->attachedRigidbody() == body && !collider->gameObject().CompareTag("Weapon"))
          bone.colliders.push_back(collider);
      bones.push_back(bone);
    }
  }
  const Bone* Find(const std::string& name) const {
    for (const Bone& b : bones)
      if (b.name == "mixamorig:" + name) return &b;
    return nullptr;
  }
  glm::vec3 At(const std::string& name) const { return Find(name)->body->transform().position(); }

  /// How far the worst joint is past its limits now, and which. [degrees]
  float WorstLimitExcess(std::string* which) const {
    float worst = 0;
    for (const Bone& b : bones) {
      if (!b.parent) continue;
      const glm::quat q = glm::inverse(b.parent->transform().rotation()) * b.body->transform().rotation();
      float excess = 0;
      const char* part = "";
      if (b.hinge) {
        const glm::vec3 axis = glm::normalize(b.hinge->axis());
        // The hinge angle is the parent's turn relative to the child about the axis.
        const SwingTwist st = Decompose(glm::inverse(q), axis);
        const float offAxis = Degrees(2 * std::acos(std::min(1.0f, std::abs(st.swing.w))));
        const float bend = Outside(st.twist, b.hinge->minAngle(), b.hinge->maxAngle());
        excess = std::max(bend, offAxis);
        part = bend >= offAxis ? " bend" : " off its axis";
      } else {
        const glm::vec3 axis = glm::normalize(b.cone->axis());
        const SwingTwist st = Decompose(q, axis);
        // The swing as an angle and a direction in the cone's ellipse: swing 1 about swingAxis,
        // swing 2 about the axis perpendicular to both.
        glm::vec3 s1 = b.cone->swingAxis() - axis * glm::dot(b.cone->swingAxis(), axis);
        s1 = glm::normalize(s1);
        const glm::vec3 s2 = glm::cross(axis, s1);
        const float angle = 2 * std::acos(std::min(1.0f, std::abs(st.swing.w)));
        glm::vec3 swingAxis(st.swing.x, st.swing.y, st.swing.z);
        if (st.swing.w < 0) swingAxis = -swingAxis;
        float limit = std::min(b.cone->swing1Limit(), b.cone->swing2Limit());
        if (glm::length(swingAxis) > 1e-6f) {
          swingAxis = glm::normalize(swingAxis);
          const float c = glm::dot(swingAxis, s1), s = glm::dot(swingAxis, s2);
          const float l1 = b.cone->swing1Limit(), l2 = b.cone->swing2Limit();
          limit = 1 / std::sqrt(c * c / (l1 * l1) + s * s / (l2 * l2));
        }
        const float twist = Outside(st.twist, b.cone->lowTwistLimit(), b.cone->highTwistLimit());
        excess = std::max(twist, Degrees(angle) - limit);
        part = twist >= Degrees(angle) - limit ? " twist" : " swing";
      }
      if (excess > worst) {
        worst = excess;
        if (which) *which = b.name + part;
      }
    }
    return worst;
  }

  /// How deep the worst pair of unjoined shapes sinks into each other now, and which. [metres]
  float WorstPenetration(std::string* which) const {
    float worst = 0;
    for (size_t i = 0; i < bones.size(); ++i)
      for (size_t j = i + 1; j < bones.size(); ++j) {
        const Bone &p = bones[i], &q = bones[j];
        if (p.parent == q.body || q.parent == p.body) continue;  // joined: the joint holds them
        for (engine::Collider* cp : p.colliders)
          for (engine::Collider* cq : q.colliders) {
            const Solid a = SolidOf(*cp), b = SolidOf(*cq);
            const float depth = a.radius + b.radius - SegmentDistance(a, b);
            if (depth > worst) {
              worst = depth;
              if (which) *which = p.name + " / " + q.name;
            }
          }
      }
    return worst;
  }

  float FastestSpeed() const {
    float fastest = 0;
    for (const Bone& b : bones) fastest = std::max(fastest, glm::length(b.body->velocity()));
    return fastest;
  }

  std::vector<Bone> bones;
};

/// A bent limb's far end in its upper bone's frame: where the lower bone points (unit).
glm::vec3 Bend(const Ragdoll& r, const std::string& upper, const std::string& lower, const std::string& end) {
  const engine::Transform& u = r.Find(upper)->body->transform();
  const glm::vec3 from = r.At(lower);
  const glm::vec3 to = r.Find(lower)->body->gameObject().FindDescendant("mixamorig:" + end)->transform().position();
  return glm::normalize(u.InverseTransformDirection(to - from));
}

TEST(RagdollTest, TheShippedFighterHasElevenBodiesWithHingedKneesAndElbowsAndThePushOnTheChest) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded) << world.resources->lastError();
  Ragdoll ragdoll(*world.fighter(1));
  EXPECT_EQ(ragdoll.bones.size(), 11u);
  for (const char* name : {"LeftLeg", "RightLeg", "LeftForeArm", "RightForeArm"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(ragdoll.Find(name), nullptr);
    ASSERT_NE(ragdoll.Find(name)->hinge, nullptr) << "bends about one axis";
    EXPECT_TRUE(ragdoll.Find(name)->hinge->useLimits());
    EXPECT_EQ(ragdoll.Find(name)->hinge->minAngle(), 0) << "straight is as far as it opens";
  }
  ASSERT_NE(ragdoll.Find("Spine2"), nullptr) << "the death push lands on a body";
  float mass = 0;
  for (const Bone& b : ragdoll.bones) {
    mass += b.body->mass();
    EXPECT_EQ(b.parent == nullptr, b.name == "mixamorig:Hips") << b.name << ": every body but the hips is joined";
    EXPECT_FALSE(b.colliders.empty()) << b.name;
    for (engine::Collider* c : b.colliders) EXPECT_FALSE(c->enabled()) << b.name << ": off while alive";
    EXPECT_TRUE(b.body->isKinematic()) << b.name << ": animated while alive";
  }
  EXPECT_NEAR(mass, 23.3f, 0.5f);
  std::string which;
  EXPECT_EQ(ragdoll.WorstPenetration(&which), 0.0f) << which << ": unjoined shapes apart in the bind pose";
}

// How a fighter dies: its heading, who strikes it and what it was doing.
struct Death {
  const char* name;
  float heading;         // the victim's [degrees]
  glm::vec3 killerSide;  // where the killer stands, from the victim
  bool running;          // dies in its run clip (else its idle clip)
  const char* weapon;    // held, with its attack clip on the upper body, or none
};

// Death pushes from several sides, of a fighter standing, running and armed.
const Death kDeaths[] = {
    {"struck from the front", 0, {0, 0, 1}, false, nullptr},
    {"struck from behind while running", 0, {0, 0, -1}, true, nullptr},
    {"struck from its right", 90, {0, 0, 1}, false, nullptr},
    {"struck from its left, holding a spear", 0, {1, 0, 0}, false, "Spear"},
    {"struck at a slant while running with a hammer", 45, {-1, 0, -1}, true, "Hammer"},
    {"struck from behind, holding swords", 180, {0, 0, 1}, false, "Swords"},
};

// The floor the bodies fall on: the arena's own (a fan of triangles about the centre), or a flat
// box in its place (a box's top: one normal, straight up, wherever a limb lands).
enum class Floor { Shipped, FlatBox };

/// One victim's fall, judged step by step from the death.
struct Fall {
  Character* victim = nullptr;
  glm::vec3 deathSpot{0};
  glm::vec3 push{0};  // on the ground
  float fastest = 0, worstLimit = 0, worstPenetration = 0, worstStretch = 0;
  int worstLimitStep = 0;
  int delay = 0;                  // steps after the first death of its world that this one comes
  std::vector<float> lastSpeeds;  // the fastest bone's speed in each of the last steps
  std::string limitJoint, penetrationPair;

  void Judge(const Ragdoll& ragdoll, int step) {
    if (step > 2) fastest = std::max(fastest, ragdoll.FastestSpeed());
    if (step > 140) lastSpeeds.push_back(ragdoll.FastestSpeed());
    // The death pose comes from the animation and may start past a stop; judged once settled in.
    if (step > 25) {
      std::string joint, pair;
      const float limit = ragdoll.WorstLimitExcess(&joint);
      if (limit > worstLimit) worstLimit = limit, limitJoint = joint, worstLimitStep = step;
      const float depth = ragdoll.WorstPenetration(&pair);
      if (depth > worstPenetration) worstPenetration = depth, penetrationPair = pair;
    }
    for (const Bone& b : ragdoll.bones)
      if (b.parent) {
        // The joint's point on the child is its bone's origin (or its anchor); the parent keeps
        // the same point where the bind pose put it.
        const glm::vec3 onChild = b.body->transform().TransformPoint(b.cone ? b.cone->anchor() : b.hinge->anchor());
        worstStretch =
            std::max(worstStretch, glm::distance(onChild, b.parent->transform().TransformPoint(b.anchorOnParent)));
      }
  }

  void Print(const Ragdoll& ragdoll, const char* death) const {
    const glm::vec3 hips = ragdoll.At("Hips");
    std::printf(
        "[ ragdoll ] %-46s at (%4.1f, %4.1f) +%d: fastest %.2f m/s, limits +%.1f deg (%s, step %d), overlap %.3f m "
        "(%s), "
        "stretch %.3f m, moved %.2f m, hips %.2f m, head %.2f m, speed at 3 s %.2f m/s\n",
        death, deathSpot.x, deathSpot.z, delay, fastest, worstLimit, limitJoint.c_str(), worstLimitStep,
        worstPenetration, penetrationPair.c_str(), worstStretch,
        glm::length(glm::vec2(hips.x - deathSpot.x, hips.z - deathSpot.z)), hips.y,
        ragdoll.Find("Head")->body->transform().TransformPoint({0, 0.13f, 0}).y, ragdoll.FastestSpeed());
  }
};

/// The arena with `death` about to be dealt to one bot at each of `spots`, the floor being `floor`;
/// the other fighters stand well away. Bot v (1 + v) is to die `delays[v]` steps after the first
/// death (none given: all in the same step), so that one death comes at several moments of the
/// victims' clips. Returns the falls (the victims still alive, FallFor3Seconds kills them) and fills
/// `ragdolls` alike.
std::vector<Fall> Prepare(ArenaWorld& world, const Death& death, const std::vector<glm::vec3>& spots, Floor floor,
                          std::vector<Ragdoll>& ragdolls, const std::vector<int>& delays = {}) {
  std::vector<Fall> falls(spots.size());
  if (floor == Floor::FlatBox) {
    engine::GameObject* shipped = world.map()->gameObject().FindDescendant("Floor");
    EXPECT_TRUE(shipped && shipped->GetComponent<engine::MeshCollider>());
    if (shipped && shipped->GetComponent<engine::MeshCollider>())
      shipped->GetComponent<engine::MeshCollider>()->SetEnabled(false);
    world.AddBlock("FlatFloor", {0, -0.5f, 0}, {24, 1, 24}, "Untagged", "Ground");
  }
  world.Play();
  const size_t fighters = world.map()->GetCharacters().size();
  EXPECT_GT(fighters, spots.size()) << "a bot for each spot";
  // The bots 1.. are the victims; everybody else well away.
  for (size_t i = 0; i < fighters; ++i)
    if (i == 0 || i > spots.size()) ArenaWorld::Place(*world.fighter(i), {-6.0f + 1.5f * static_cast<float>(i), 0, -6});
  for (size_t v = 0; v < spots.size() && v + 1 < fighters; ++v) {
    falls[v].victim = world.fighter(v + 1);
    falls[v].delay = v < delays.size() ? delays[v] : 0;
    ArenaWorld::Place(*falls[v].victim, spots[v], death.heading);
    if (death.weapon) {
      Weapon* weapon = nullptr;
      for (const auto& w : VDBehaviour::RESOURCESMANAGER->weapons())
        if (w && w->WeaponKind() == death.weapon) weapon = w.Get();
      EXPECT_NE(weapon, nullptr) << death.weapon;
      if (weapon) falls[v].victim->SetWeapon(*weapon);
    }
  }
  std::erase_if(falls, [](const Fall& f) { return f.victim == nullptr; });
  world.Steps(25);
  if (death.running) {
    // As ArenaWorld::SetHeading, for every victim in the same steps.
    std::vector<bool> controllable;
    for (Fall& fall : falls) {
      controllable.push_back(fall.victim->isControlable());
      fall.victim->SetIsControlable(true);
      fall.victim->SetAnimationBool("Moving", true);
      fall.victim->PlayAnimation("Run");
    }
    world.Steps(1);  // the animation phase starts the clip
    for (size_t v = 0; v < falls.size(); ++v) {
      falls[v].victim->Move(death.heading);
      falls[v].victim->SetIsControlable(controllable[v]);
    }
    world.Steps(20);
  }
  for (Fall& fall : falls) {
    ragdolls.emplace_back(*fall.victim);
    EXPECT_EQ(ragdolls.back().bones.size(), 11u);
  }
  return falls;
}

/// Deals `death` to the fall's victim now, from a killer standing where the death says.
void Kill(ArenaWorld& world, const Death& death, Fall& fall, const Ragdoll& ragdoll) {
  Character& victim = *fall.victim;
  engine::GameObject* killer = world.scene->CreateGameObject("Killer");
  killer->transform().SetPosition(victim.transform().position() + glm::normalize(death.killerSide));
  fall.deathSpot = victim.transform().position();
  // Where the push goes: u in the chest's own frame (see KilledBy), on the ground.
  const glm::vec3 away = glm::normalize(fall.deathSpot - killer->transform().position()) + glm::vec3(0, 1, 0);
  fall.push = ragdoll.Find("Spine2")->body->transform().TransformDirection(away);
  fall.push.y = 0;
  victim.KilledBy(killer->transform(), nullptr, kDeathForce);
  EXPECT_FALSE(victim.isAlive());
}

constexpr int kFallSteps = 150;  // three seconds

/// Each victim killed at its delay, then judged after each of its three seconds' steps; `atEnd(v)`
/// is called once fall v has had its three seconds (the last victim's in the last step).
void FallFor3Seconds(ArenaWorld& world, const Death& death, std::vector<Fall>& falls,
                     const std::vector<Ragdoll>& ragdolls, const std::function<void(size_t)>& atEnd = {}) {
  int last = 0;
  for (const Fall& fall : falls) last = std::max(last, fall.delay);
  for (int step = 0; step < last + kFallSteps; ++step) {
    for (size_t v = 0; v < falls.size(); ++v)
      if (falls[v].delay == step) Kill(world, death, falls[v], ragdolls[v]);
    world.Steps(1);
    for (size_t v = 0; v < falls.size(); ++v) {
      const int own = step + 1 - falls[v].delay;
      if (own < 1 || own > kFallSteps) continue;
      falls[v].Judge(ragdolls[v], own);
      if (own == kFallSteps && atEnd) atEnd(v);
    }
  }
}

/// The checks of a fall's joints and floor at its three seconds: it fell in one piece, within its
/// joints, and lies within them on the floor, not in it.
void ExpectHeldTogether(const Fall& fall, const Ragdoll& ragdoll) {
  EXPECT_LT(fall.worstStretch, 0.08f) << "the joints hold together [m]";
  EXPECT_LT(fall.worstLimit, kLimitToleranceFalling)
      << fall.limitJoint << " past its stop [degrees], step " << fall.worstLimitStep;
  std::string joint;
  EXPECT_LT(ragdoll.WorstLimitExcess(&joint), kLimitToleranceAtRest) << joint << " at rest past its stop";
  for (const Bone& b : ragdoll.bones)
    EXPECT_GT(b.body->transform().position().y, -0.02f) << b.name << " above the floor";
}

/// All the checks of a fall at its three seconds: held together (above), and it lies still on the
/// floor as a body lies.
void ExpectFellAndLiesStill(const Fall& fall, const Ragdoll& ragdoll) {
  ExpectHeldTogether(fall, ragdoll);
  EXPECT_LT(fall.fastest, 9.0f) << "nothing flies off: the push starts the chest at about 4-6 m/s";
  EXPECT_LT(fall.worstPenetration, kPenetrationTolerance) << fall.penetrationPair << " sank into each other [m]";

  // At rest on the floor.
  // Still over the last 0.2 s, not at one instant: a limb resting on another may twitch for a step.
  std::vector<float> lastSpeeds = fall.lastSpeeds;
  ASSERT_FALSE(lastSpeeds.empty());
  std::sort(lastSpeeds.begin(), lastSpeeds.end());
  EXPECT_LT(lastSpeeds[lastSpeeds.size() / 2], 0.1f) << "lies still [m/s]";
  for (const Bone& b : ragdoll.bones) EXPECT_LT(b.body->transform().position().y, 0.75f) << b.name << " low: lies down";
  const glm::vec3 hips = ragdoll.At("Hips");
  EXPECT_GT(hips.y, 0.08f) << "the hips rest on the floor, not in it";
  EXPECT_LT(hips.y, 0.45f);
  glm::vec2 moved(hips.x - fall.deathSpot.x, hips.z - fall.deathSpot.z);
  EXPECT_GT(glm::length(moved), 0.3f) << "the push moved the body";
  // A body struck while running slides about 3 m on the flat floor.
  EXPECT_LT(glm::length(moved), 3.5f) << "but not across the arena";
  EXPECT_GT(glm::dot(moved, glm::vec2(fall.push.x, fall.push.z)), 0) << "along the push";

  // A body, not a folded one.
  const float head = ragdoll.Find("Head")->body->transform().TransformPoint({0, 0.13f, 0}).y;
  EXPECT_GT(head, hips.y - 0.15f) << "the head is not under the hips";
  for (const char* foot : {"LeftFoot", "RightFoot"}) {
    const float y = ragdoll.Find(std::string(foot) == "LeftFoot" ? "LeftLeg" : "RightLeg")
                        ->body->gameObject()
                        .FindDescendant(std::string("mixamorig:") + foot)
                        ->transform()
                        .position()
                        .y;
    EXPECT_LT(y, head + 0.3f) << foot << " not above the head";
  }
  for (const char* side : {"Left", "Right"}) {
    SCOPED_TRACE(side);
    const std::string s(side);
    const glm::vec3 shin = Bend(ragdoll, s + "UpLeg", s + "Leg", s + "Foot");
    EXPECT_LT(shin.z, 0.1f) << "the knee bent only backwards (the foot never in front of the knee)";
    const glm::vec3 forearm = Bend(ragdoll, s + "Arm", s + "ForeArm", s + "Hand");
    EXPECT_GT(forearm.z, -0.1f) << "the elbow bent only forwards";
  }
  for (const Bone& b : ragdoll.bones)
    if (b.hinge) {
      // The physics' own hinge angle agrees with the one read from the poses: the joints were
      // made in the bind pose, the zero of the angles read here.
      const glm::quat q = glm::inverse(b.body->transform().rotation()) * b.parent->transform().rotation();
      EXPECT_NEAR(Decompose(q, glm::normalize(b.hinge->axis())).twist, b.hinge->angle(), 2.0f) << b.name;
    }
  std::string pair;
  EXPECT_LT(ragdoll.WorstPenetration(&pair), 0.03f) << pair << " at rest";
}

// Each death lands the body on the floor in one piece, and the corpse then turns to scenery.
TEST(RagdollTest, APushedDeathFallsOntoTheFloorAndLiesStillWithinItsJoints) {
  for (const Death& death : kDeaths) {
    SCOPED_TRACE(death.name);
    ArenaWorld world;
    ASSERT_TRUE(world.loaded);
    std::vector<Ragdoll> ragdolls;
    std::vector<Fall> falls = Prepare(world, death, {{0, 0, 4.5f}}, Floor::Shipped, ragdolls);
    ASSERT_EQ(falls.size(), 1u);
    FallFor3Seconds(world, death, falls, ragdolls);
    const Ragdoll& ragdoll = ragdolls[0];
    ExpectFellAndLiesStill(falls[0], ragdoll);
    falls[0].Print(ragdoll, death.name);

    // At rest the corpse turns to scenery: no longer simulated, and it stays where it lay.
    world.Steps(static_cast<int>((Character::RAGDOLL_SETTLE_TIME - 3) / 0.02f) + 2);
    std::vector<glm::vec3> lying;
    for (const Bone& b : ragdoll.bones) {
      EXPECT_TRUE(b.body->isKinematic()) << b.name << " frozen";
      for (const engine::Collider* collider : b.colliders) EXPECT_FALSE(collider->enabled()) << b.name;
      lying.push_back(b.body->transform().position());
    }
    world.Steps(50);
    for (size_t i = 0; i < ragdoll.bones.size(); ++i)
      EXPECT_LT(glm::distance(lying[i], ragdoll.bones[i].body->transform().position()), 1e-4f) << ragdoll.bones[i].name;
  }
}

// Where a limb lands and how it swings when the blow comes decide how hard it hits (the shipped
// floor's triangles meet along edges about its centre; a running fighter's arms and legs are
// somewhere else every step), and the joints hold wherever and whenever that is: the deaths above
// at several spots at once, one bot at each, each bot dying one step after another (so at five
// moments of its clip), on the shipped floor and on a flat box in its place. The spots keep 3 m or
// more from each other, from the blocks and from the sea, and every push of one death goes the
// same way, so each body falls alone. Checked here are the joints and the floor only: whether a
// body has come to rest by 3 s and how far it slides are the test above's, at its spot and moment.
TEST(RagdollTest, APushedDeathStaysWithinItsJointsWhereverAndWheneverItFalls) {
  const std::vector<glm::vec3> spots = {{0, 0, 4.5f}, {5, 0, -3.5f}, {-6, 0, 0.5f}, {-0.8f, 0, 1}, {2.5f, 0, -5.5f}};
  for (const Floor floor : {Floor::Shipped, Floor::FlatBox}) {
    SCOPED_TRACE(floor == Floor::Shipped ? "on the shipped floor" : "on a flat box");
    // On the flat box the spots die in the other order, so each spot sees other moments there.
    const std::vector<int> delays =
        floor == Floor::Shipped ? std::vector<int>{4, 3, 2, 1, 0} : std::vector<int>{0, 1, 2, 3, 4};
    for (const Death& death : kDeaths) {
      SCOPED_TRACE(death.name);
      ArenaWorld world;
      ASSERT_TRUE(world.loaded);
      std::vector<Ragdoll> ragdolls;
      std::vector<Fall> falls = Prepare(world, death, spots, floor, ragdolls, delays);
      ASSERT_EQ(falls.size(), spots.size());
      FallFor3Seconds(world, death, falls, ragdolls, [&](size_t v) {
        SCOPED_TRACE(testing::Message() << "at (" << spots[v].x << ", " << spots[v].z << "), " << falls[v].delay
                                        << " steps late");
        ExpectHeldTogether(falls[v], ragdolls[v]);
        falls[v].Print(ragdolls[v], death.name);
      });
    }
  }
}

}  // namespace
