#include "engine/physics/PhysicsWorld.h"

// Index:
//   [SECTION] Records and filters
//   [SECTION] World
//   [SECTION] Bodies
//   [SECTION] Forces
//   [SECTION] Colliders
//   [SECTION] Joints
//   [SECTION] Queries
//   [SECTION] Step and contacts

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/ConeTwistConstraint.h"
#include "engine/physics/FlatPlate.h"
#include "engine/physics/FlatPlateContacts.h"
#include "engine/physics/HingeConstraint.h"
#include "engine/physics/SolverRows.h"

namespace engine {

using physics_detail::FlatPlate;
using physics_detail::FlatPlateContacts;
using physics_detail::FlatPlateMeshShape;
using physics_detail::PlateOf;
using physics_detail::ToBt;
using physics_detail::ToGlm;
using physics_detail::ToPose;

namespace {

// Marks collision shapes whose user pointer is one of our collider records.
constexpr int kColliderShapeTag = 0x436c6472;
// Scaled shapes never get thinner than this, so a zero scale cannot make a degenerate shape.
constexpr float kMinHalfExtent = 1e-4f;  // [Units: metres]
// Broadphase boxes of bodies lag a little behind; wake-ups look this much further.
constexpr float kWakeMargin = 0.05f;  // [Units: metres]

constexpr float kPi = std::numbers::pi_v<float>;

// Every world gets its own number, so that an id from one world is refused by another.
std::uint32_t NextWorldSerial() {
  static std::atomic<std::uint32_t> next{1};
  return next++;
}

// The log line for an id a table refused: says which id and what to do.
void LogRefusedId(PhysicsIdCheck check, const char* caller, const char* kind, std::uint32_t slot,
                  std::uint32_t generation, std::uint32_t world, const char* exists) {
  switch (check) {
    case PhysicsIdCheck::Found:
      return;
    case PhysicsIdCheck::None:
      spdlog::error("{}: no {} given (the id is none)", caller, kind);
      return;
    case PhysicsIdCheck::OtherWorld:
      spdlog::error("{}: {} {}:{} was made by world {}, not this one; ask the world that made it", caller, kind, slot,
                    generation, world);
      return;
    case PhysicsIdCheck::Stale:
      spdlog::error("{}: {} {}:{} no longer exists (check {} first)", caller, kind, slot, generation, exists);
      return;
  }
}

template <typename Table, typename Id>
auto* FindOrLog(const Table& table, Id id, const char* caller, const char* kind, const char* exists) {
  auto* record = table.Find(id);
  if (record == nullptr) LogRefusedId(table.Check(id), caller, kind, id.slot, id.generation, id.world, exists);
  return record;
}

float Radians(float degrees) { return degrees * (kPi / 180.0f); }
float Degrees(float radians) { return radians * (180.0f / kPi); }

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::quat NormalizedOrIdentity(glm::quat q) {
  const float length = glm::length(q);
  if (!(length > 1e-6f) || !std::isfinite(length)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return q / length;
}

btTransform PoseTransform(const Pose& pose) {
  return btTransform(ToBt(NormalizedOrIdentity(pose.rotation)), ToBt(pose.position));
}

// Where a collider lives in Bullet.
enum class Placement : std::uint8_t {
  None,        // disabled: not in Bullet at all
  Child,       // a child shape of its body's compound (solid colliders on a body)
  Standalone,  // its own collision object (static colliders, and triggers on a body)
};

}  // namespace

// [SECTION] Records and filters

// What a Bullet collision object stands for; its user pointer points here.
struct PhysicsWorld::ObjectTag {
  BodyRecord* body = nullptr;          // the body the object belongs to; null when static
  ColliderRecord* collider = nullptr;  // the collider of a standalone object; null for a compound
  std::uint32_t layerBits = 0;         // layers of the colliders in the object
  std::uint32_t collidesWith = 0;      // layers any of them collides with
  bool isTrigger = false;
};

struct PhysicsWorld::ColliderRecord {
  ColliderId id;
  std::uint64_t userValue = 0;
  ColliderShape shape;  // as given, mesh data dropped once built
  glm::vec3 scale{1.0f};
  Pose pose;  // set with SetColliderRecordPose, which keeps `local` with it
  // The pose with the shape's centre offset (ColliderLocalTransform), made whenever the pose, the
  // scale or the shape changes rather than on every reading.
  btTransform local = btTransform::getIdentity();
  BodyRecord* body = nullptr;
  int layer = 0;
  std::uint32_t layerBit = 0;
  std::uint32_t collidesWith = 0;
  bool isTrigger = false;
  bool enabled = true;
  Placement placement = Placement::None;

  // Scaled dimensions, for overlap tests and for sharing a body's mass by volume.
  glm::vec3 halfExtents{0.0f};
  float radius = 0.0f;
  float halfSegment = 0.0f;  // capsule: half the length of the straight part
  float volume = 0.0f;

  // Declared in this order so the object dies before the shape, and the shape before its mesh.
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // when Standalone
  ObjectTag tag;                              // when Standalone
};

struct PhysicsWorld::BodyRecord {
  BodyId id;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  bool kinematic = false;
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigidBody;                  // its world transform is the centre-of-mass frame
  btTransform centerOfMass = btTransform::getIdentity();   // body frame -> centre-of-mass frame
  btTransform centreToFrame = btTransform::getIdentity();  // centerOfMass.inverse(), kept with it
  bool centreAtFrame = true;                 // centerOfMass is the identity: the two frames are one (no products)
  btVector3 localInertia{1.0f, 1.0f, 1.0f};  // about the principal axes

  std::vector<ColliderRecord*> colliders;  // every collider attached, enabled or not
  std::vector<ColliderRecord*> children;   // compound children, by child index
  std::vector<JointRecord*> joints;

  std::optional<glm::vec3> pendingPosition;
  std::optional<glm::quat> pendingRotation;
  glm::vec3 pendingAngularAcceleration{0.0f};
  glm::vec3 velocityBeforeStep{0.0f};
  ObjectTag tag;
  bool inBulletWorld = false;  // false while parked (see PlaceInBulletWorld)

  // The moves Step noted for a parked body instead of applying them (see DeferMoves). Mutable:
  // CatchUp applies them on the first reading of the body, which changes no reading's value.
  struct NotedMoves {
    bool any = false;    // the Bullet body lags behind the notes below
    bool moved = false;  // a noted step moved the body: `to` differs from its transform
    btTransform from;    // its interpolation transform when the last noted step began
    btTransform to;      // its transform at the end of the last noted step
    float dt = 0.0f;     // the last noted step's length
  };
  mutable NotedMoves noted;
  // The owner notes the moves instead (MarkStale); the first reading asks for them. Mutable as
  // `noted` is.
  mutable bool stale = false;
  std::uint64_t staleKey = 0;

  // Where the last two steps left the centre-of-mass frame (before the first: where the body was
  // made), for GetStepMotion. A refreshed stale body has its owner's motion instead until its
  // next step ends, which then starts from where the owner put it. Mutable: Refresh sets them.
  btTransform stepEndBefore = btTransform::getIdentity();
  mutable btTransform lastStepEnd = btTransform::getIdentity();
  float lastStepDt = 0.0f;  // 0: not stepped yet
  struct GivenMotion {
    bool any = false;
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
  };
  mutable GivenMotion given;
};

struct PhysicsWorld::JointRecord {
  JointId id;
  bool isHinge = true;
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;  // null: joined to the world
  btTransform frameA;       // joint frame in A's body frame
  btTransform frameB;       // joint frame in B's body frame, or in the world when b is null
  std::unique_ptr<btTypedConstraint> constraint;
};

// Decides which pairs of collision objects the broadphase keeps (see "Which pairs meet").
class PhysicsWorld::PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* a = static_cast<const ObjectTag*>(object0->getUserPointer());
    const auto* b = static_cast<const ObjectTag*>(object1->getUserPointer());
    if (a == nullptr || b == nullptr) return false;
    if (a->body == nullptr && b->body == nullptr) return false;  // two static colliders
    if (a->body == b->body) return false;                        // parts of one body
    if ((a->collidesWith & b->layerBits) == 0) return false;
    if (!a->isTrigger && !b->isTrigger) {
      // Solid against solid needs a dynamic body to push; kinematic and static ones pass.
      const bool aDynamic = a->body != nullptr && !a->body->kinematic;
      const bool bDynamic = b->body != nullptr && !b->body->kinematic;
      if (!aDynamic && !bDynamic) return false;
    }
    return true;
  }
};

// Compound children are filtered by layer one by one (a body's colliders may differ in layer).
bool PhysicsWorld::ChildShapesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1) {
  if (shape0->getUserIndex() != kColliderShapeTag || shape1->getUserIndex() != kColliderShapeTag) {
    return true;
  }
  const auto* a = static_cast<const ColliderRecord*>(shape0->getUserPointer());
  const auto* b = static_cast<const ColliderRecord*>(shape1->getUserPointer());
  return (a->collidesWith & b->layerBit) != 0;
}

// [SECTION] World

PhysicsWorld::PhysicsWorld() : serial_(NextWorldSerial()), bodies_(serial_), colliders_(serial_), joints_(serial_) {
  btDefaultCollisionConstructionInfo construction;
  construction.m_customCollisionAlgorithmMaxElementSize = FlatPlateContacts::AlgorithmSize();
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>(construction);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  // A floor that is one flat polygon gets plane contacts instead of triangle tests (FlatPlateContacts.h).
  plateContacts_ = std::make_unique<FlatPlateContacts>(*dispatcher_, *configuration_);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<physics_detail::SseRowSolver>();
  pairFilter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->setGravity(ToBt(kDefaultGravity));
  // Sleeping and static objects keep their boxes; we update them when we move them.
  world_->setForceUpdateAllAabbs(false);
  // Bullet offers these hooks only as globals. The function is stateless (it reads the records
  // the shapes point to), so every world can share it.
  gCompoundChildShapePairCallback = &ChildShapesMayCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
}

PhysicsWorld::~PhysicsWorld() {
  joints_.ForEach([this](JointRecord& joint) { world_->removeConstraint(joint.constraint.get()); });
  colliders_.ForEach([this](ColliderRecord& collider) {
    if (collider.object) world_->removeCollisionObject(collider.object.get());
  });
  for (BodyRecord* body : bodyOrder_) {
    if (body->inBulletWorld) world_->removeRigidBody(body->rigidBody.get());
  }
  joints_.Clear();
  bodyOrder_.clear();
  bodies_.Clear();
  colliders_.Clear();
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  world_->setGravity(ToBt(gravity));
  // Bullet only updates awake bodies; sleeping ones must feel it when they wake.
  for (BodyRecord* body : bodyOrder_) ApplyGravity(*body);
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(world_->getGravity()); }

void PhysicsWorld::SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
  if (RefuseDuringStep("PhysicsWorld::SetLayerCollisionMatrix")) return;
  if (matrix == layerMatrix_) return;
  layerMatrix_ = matrix;
  colliders_.ForEach([this](ColliderRecord& collider) { UpdateLayerMasks(collider); });
  // Re-create every broadphase proxy so that existing pairs are filtered again.
  colliders_.ForEach([this](ColliderRecord& collider) {
    if (collider.object) world_->refreshBroadphaseProxy(collider.object.get());
  });
  for (BodyRecord* body : bodyOrder_) RebuildBody(*body);
}

PhysicsWorld::BodyRecord* PhysicsWorld::FindBody(BodyId body, const char* caller) const {
  BodyRecord* record = FindBodyAsIs(body, caller);
  if (record != nullptr) CatchUp(*record);
  return record;
}

PhysicsWorld::BodyRecord* PhysicsWorld::FindBodyAsIs(BodyId body, const char* caller) const {
  BodyRecord* record = FindOrLog(bodies_, body, caller, "body", "BodyExists");
  // A request on a stale body must start from where its owner says it is.
  if (record != nullptr && record->stale) Refresh(*record);
  return record;
}

PhysicsWorld::ColliderRecord* PhysicsWorld::FindCollider(ColliderId collider, const char* caller) const {
  return FindOrLog(colliders_, collider, caller, "collider", "ColliderExists");
}

PhysicsWorld::JointRecord* PhysicsWorld::FindJoint(JointId joint, const char* caller) const {
  return FindOrLog(joints_, joint, caller, "joint", "JointExists");
}

bool PhysicsWorld::RefuseDuringStep(const char* caller) const {
  if (!inStep_) return false;
  spdlog::error("{}: called during PhysicsWorld::Step; do it after the step returns", caller);
  return true;
}

// [SECTION] Bodies

BodyId PhysicsWorld::CreateBody(const RigidbodyDesc& desc) {
  constexpr const char* kCaller = "PhysicsWorld::CreateBody";
  if (RefuseDuringStep(kCaller)) return {};
  if (!(desc.mass > 0.0f) || !std::isfinite(desc.mass)) {
    spdlog::error("{}: mass must be > 0 kg, got {}", kCaller, desc.mass);
    return {};
  }
  if (!(desc.drag >= 0.0f) || !(desc.angularDrag >= 0.0f) || !(desc.rollingFriction >= 0.0f)) {
    spdlog::error("{}: drag, angular drag and rolling friction must be >= 0, got {}, {} and {}", kCaller, desc.drag,
                  desc.angularDrag, desc.rollingFriction);
    return {};
  }
  if (!IsFinite(desc.pose.position)) {
    spdlog::error("{}: position must be finite", kCaller);
    return {};
  }

  auto record = std::make_unique<BodyRecord>();
  BodyRecord& body = *record;
  body.id = bodies_.Add(std::move(record));
  body.mass = desc.mass;
  body.drag = desc.drag;
  body.angularDrag = desc.angularDrag;
  body.kinematic = desc.isKinematic;
  body.useGravity = desc.useGravity;
  body.constraints = desc.constraints;
  body.tag.body = &body;
  body.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, body.compound.get(), body.localInertia);
  body.rigidBody = std::make_unique<btRigidBody>(info);
  body.rigidBody->setUserPointer(&body.tag);
  body.rigidBody->setRollingFriction(desc.rollingFriction);

  ComputeMassProperties(body);
  ApplyMassAndFlags(body);
  SetBodyTransform(body, PoseTransform(desc.pose), /*teleport=*/true);
  body.lastStepEnd = body.rigidBody->getWorldTransform();
  PlaceInBulletWorld(body);
  if (!body.kinematic) {
    body.rigidBody->setLinearVelocity(ToBt(desc.velocity) * body.rigidBody->getLinearFactor());
    body.rigidBody->setAngularVelocity(ToBt(desc.angularVelocity) * body.rigidBody->getAngularFactor());
  }

  bodyOrder_.push_back(&body);
  return body.id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
  constexpr const char* kCaller = "PhysicsWorld::DestroyBody";
  if (RefuseDuringStep(kCaller)) return;
  BodyRecord* body = FindBody(id, kCaller);
  if (body == nullptr) return;

  while (!body->joints.empty()) DestroyJointRecord(*body->joints.back());
  WakeBodiesInBounds(BodyBounds(*body));
  std::erase(drowsyBodies_, body);

  const btTransform frame = BodyTransform(*body);
  if (body->inBulletWorld) world_->removeRigidBody(body->rigidBody.get());
  body->inBulletWorld = false;
  while (body->compound->getNumChildShapes() > 0) {
    body->compound->removeChildShapeByIndex(body->compound->getNumChildShapes() - 1);
  }
  // The colliders stay, as static colliders where they stand.
  for (ColliderRecord* collider : body->colliders) {
    Detach(*collider);
    SetColliderRecordPose(*collider, ToPose(frame * PoseTransform(collider->pose)));
    collider->body = nullptr;
    Attach(*collider);
  }
  std::erase(bodyOrder_, body);
  bodies_.Remove(id);
}

bool PhysicsWorld::BodyExists(BodyId body) const { return bodies_.Find(body) != nullptr; }

btTransform PhysicsWorld::BodyTransform(const BodyRecord& body) const {
  CatchUp(body);
  // A product with the identity only multiplies by one and adds zeros: skipping it changes nothing.
  if (body.centreAtFrame) return body.rigidBody->getWorldTransform();
  return body.rigidBody->getWorldTransform() * body.centreToFrame;
}

void PhysicsWorld::SetBodyTransform(BodyRecord& body, const btTransform& bodyFrame, bool teleport) {
  btRigidBody& rigidBody = *body.rigidBody;
  const btTransform centreFrame = body.centreAtFrame ? bodyFrame : bodyFrame * body.centerOfMass;
  rigidBody.setWorldTransform(centreFrame);
  // A kinematic body keeps its old interpolation transform when moved (not teleported): Bullet
  // derives the move's velocity from the difference at the start of the step.
  if (teleport) rigidBody.setInterpolationWorldTransform(centreFrame);
  rigidBody.updateInertiaTensor();
}

Pose PhysicsWorld::GetBodyPose(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetBodyPose");
  if (body == nullptr) return {};
  return ToPose(BodyTransform(*body));
}

glm::vec3 PhysicsWorld::GetBodyPosition(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetBodyPosition");
  if (body == nullptr) return {};
  const btTransform& centre = body->rigidBody->getWorldTransform();
  if (body->centreAtFrame) return ToGlm(centre.getOrigin());
  // The origin of BodyTransform's product, computed as Bullet's product computes it.
  return ToGlm(centre(body->centreToFrame.getOrigin()));
}

std::optional<Pose> PhysicsWorld::AwakeBodyPose(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::AwakeBodyPose");
  if (body == nullptr || body->rigidBody->getActivationState() == ISLAND_SLEEPING) return std::nullopt;
  return ToPose(BodyTransform(*body));
}

void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
  constexpr const char* kCaller = "PhysicsWorld::SetBodyPose";
  if (RefuseDuringStep(kCaller)) return;
  BodyRecord* body = FindBody(id, kCaller);
  if (body == nullptr) return;
  if (!IsFinite(pose.position)) {
    spdlog::error("{}: position must be finite", kCaller);
    return;
  }
  // Whatever rested on it must notice it left (its box is only worth taking when a body could).
  if (!drowsyBodies_.empty()) WakeBodiesInBounds(BodyBounds(*body));
  body->pendingPosition.reset();
  body->pendingRotation.reset();
  SetBodyTransform(*body, PoseTransform(pose), /*teleport=*/true);
  SyncAttachedTriggers(*body);
  UpdateBodyAabbs(*body);
  body->rigidBody->activate(true);
}

glm::vec3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetCenterOfMass");
  if (body == nullptr) return glm::vec3(0.0f);
  return ToGlm(body->rigidBody->getWorldTransform().getOrigin());
}

void PhysicsWorld::MovePosition(BodyId id, glm::vec3 position) {
  BodyRecord* body = FindBodyAsIs(id, "PhysicsWorld::MovePosition");
  if (body == nullptr || !IsFinite(position)) return;
  body->pendingPosition = position;
}

void PhysicsWorld::MoveRotation(BodyId id, glm::quat rotation) {
  BodyRecord* body = FindBodyAsIs(id, "PhysicsWorld::MoveRotation");
  if (body == nullptr) return;
  body->pendingRotation = NormalizedOrIdentity(rotation);
}

void PhysicsWorld::MoveTo(BodyId id, const Pose& pose) {
  BodyRecord* body = FindBodyAsIs(id, "PhysicsWorld::MoveTo");
  if (body == nullptr) return;
  if (IsFinite(pose.position)) body->pendingPosition = pose.position;
  body->pendingRotation = NormalizedOrIdentity(pose.rotation);
}

float PhysicsWorld::GetMass(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetMass");
  return body ? body->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  constexpr const char* kCaller = "PhysicsWorld::SetMass";
  BodyRecord* body = FindBody(id, kCaller);
  if (body == nullptr) return;
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    spdlog::error("{}: mass must be > 0 kg, got {}", kCaller, mass);
    return;
  }
  if (RefuseDuringStep(kCaller)) return;
  body->mass = mass;
  RebuildBody(*body);
}

float PhysicsWorld::GetDrag(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetDrag");
  return body ? body->drag : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetDrag");
  if (body == nullptr) return;
  body->drag = std::max(drag, 0.0f);
  ApplyDamping(*body);
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetAngularDrag");
  return body ? body->angularDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetAngularDrag");
  if (body == nullptr) return;
  body->angularDrag = std::max(angularDrag, 0.0f);
  ApplyDamping(*body);
}

float PhysicsWorld::GetRollingFriction(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetRollingFriction");
  return body ? body->rigidBody->getRollingFriction() : 0.0f;
}

void PhysicsWorld::SetRollingFriction(BodyId id, float rollingFriction) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetRollingFriction");
  if (body == nullptr) return;
  const btScalar value = std::max(rollingFriction, 0.0f);
  body->rigidBody->setRollingFriction(value);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::IsKinematic");
  return body && body->kinematic;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  constexpr const char* kCaller = "PhysicsWorld::SetKinematic";
  if (RefuseDuringStep(kCaller)) return;
  BodyRecord* body = FindBody(id, kCaller);
  if (body == nullptr || body->kinematic == kinematic) return;
  body->kinematic = kinematic;
  if (kinematic) {
    body->rigidBody->setLinearVelocity(btVector3(0, 0, 0));
    body->rigidBody->setAngularVelocity(btVector3(0, 0, 0));
  }
  RebuildBody(*body);
}

bool PhysicsWorld::UsesGravity(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::UsesGravity");
  return body && body->useGravity;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetUseGravity");
  if (body == nullptr) return;
  body->useGravity = useGravity;
  ApplyGravity(*body);
  body->rigidBody->activate(true);
}

RigidbodyConstraints PhysicsWorld::GetConstraints(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetConstraints");
  return body ? body->constraints : RigidbodyConstraints::None;
}

void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetConstraints");
  if (body == nullptr) return;
  body->constraints = constraints;
  ApplyFactors(*body);
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetVelocity");
  return body ? ToGlm(body->rigidBody->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetVelocity");
  if (body == nullptr || body->kinematic || !IsFinite(velocity)) return;
  btRigidBody& rigidBody = *body->rigidBody;
  rigidBody.setLinearVelocity(ToBt(velocity) * rigidBody.getLinearFactor());
  rigidBody.activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetAngularVelocity");
  return body ? ToGlm(body->rigidBody->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 angularVelocity) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::SetAngularVelocity");
  if (body == nullptr || body->kinematic || !IsFinite(angularVelocity)) return;
  btRigidBody& rigidBody = *body->rigidBody;
  rigidBody.setAngularVelocity(ToBt(angularVelocity) * rigidBody.getAngularFactor());
  rigidBody.activate(true);
}

PhysicsWorld::BodyMotion PhysicsWorld::GetStepMotion(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::GetStepMotion");
  if (body == nullptr) return {};
  BodyMotion motion;
  motion.centre = ToGlm(body->rigidBody->getWorldTransform().getOrigin());
  if (body->given.any) {
    motion.velocity = body->given.velocity;
    motion.angularVelocity = body->given.angularVelocity;
  } else if (body->lastStepDt > 0.0f) {
    motion.centre = ToGlm(body->lastStepEnd.getOrigin());
    btVector3 velocity;
    btVector3 angularVelocity;
    btTransformUtil::calculateVelocity(body->stepEndBefore, body->lastStepEnd, body->lastStepDt, velocity,
                                       angularVelocity);
    motion.velocity = ToGlm(velocity);
    motion.angularVelocity = ToGlm(angularVelocity);
  }
  return motion;
}

void PhysicsWorld::SetStaleBodySource(StaleBodySource source) { staleSource_ = std::move(source); }

bool PhysicsWorld::MarkStale(BodyId id, std::uint64_t key) {
  constexpr const char* kCaller = "PhysicsWorld::MarkStale";
  if (RefuseDuringStep(kCaller)) return false;
  BodyRecord* body = FindOrLog(bodies_, id, kCaller, "body", "BodyExists");  // as it is: no refresh
  if (body == nullptr || !staleSource_) return false;
  if (!body->stale) {
    if (!CanDeferMoves(*body) || body->pendingPosition || body->pendingRotation) return false;
    CatchUp(*body);  // the owner's notes start from the body as the world's own notes leave it
    body->stale = true;
  }
  body->staleKey = key;
  return true;
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::IsSleeping");
  return body && body->rigidBody->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::WakeUp");
  if (body != nullptr) body->rigidBody->activate(true);
}

// Rebuilds the compound from the body's enabled solid colliders and derives the centre of mass
// and principal inertia from them. Leaves the rigid body's transform to the caller.
void PhysicsWorld::ComputeMassProperties(BodyRecord& body) {
  btCompoundShape& compound = *body.compound;
  while (compound.getNumChildShapes() > 0) {
    compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  }
  body.children.clear();
  body.tag.layerBits = 0;
  body.tag.collidesWith = 0;
  for (ColliderRecord* collider : body.colliders) {
    if (collider->placement != Placement::Child) continue;
    body.children.push_back(collider);
    body.tag.layerBits |= collider->layerBit;
    body.tag.collidesWith |= collider->collidesWith;
  }

  if (body.children.empty()) {
    // Nothing to take the shape from: behave like a solid ball of radius 0.5 m at the origin.
    body.centerOfMass.setIdentity();
    body.centreToFrame = body.centerOfMass.inverse();
    body.centreAtFrame = true;
    body.localInertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * body.mass);
    return;
  }

  // Share the mass by volume (evenly if every shape is flat).
  float totalVolume = 0.0f;
  for (const ColliderRecord* collider : body.children) totalVolume += collider->volume;
  std::vector<btScalar> masses;
  masses.reserve(body.children.size());
  for (const ColliderRecord* collider : body.children) {
    compound.addChildShape(ColliderLocalTransform(*collider), collider->btShape.get());
    masses.push_back(totalVolume > 0.0f ? body.mass * collider->volume / totalVolume
                                        : body.mass / static_cast<float>(body.children.size()));
  }
  btTransform principal;
  btVector3 inertia;
  compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
  const float floor = 1e-6f * body.mass;
  body.localInertia =
      btVector3(std::max(inertia.x(), floor), std::max(inertia.y(), floor), std::max(inertia.z(), floor));
  body.centerOfMass = principal;
  body.centreToFrame = body.centerOfMass.inverse();
  body.centreAtFrame = false;
  // Children are stored relative to the centre-of-mass frame, which is the rigid body's frame.
  const btTransform toCentre = principal.inverse();
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    compound.updateChildTransform(i, toCentre * ColliderLocalTransform(*body.children[i]), false);
  }
  compound.recalculateLocalAabb();
}

// Mass, kinematic flag, gravity, damping, frozen axes and sleeping, from the record. Changing
// kinematic or static flags is only safe while the body is out of the world.
void PhysicsWorld::ApplyMassAndFlags(BodyRecord& body) {
  btRigidBody& rigidBody = *body.rigidBody;
  if (body.kinematic) {
    rigidBody.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
  } else {
    rigidBody.setMassProps(body.mass, body.localInertia);
  }
  // setMassProps(0) marks the body static; ours are kinematic or dynamic, never static.
  int collisionFlags =
      rigidBody.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (body.kinematic) collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rigidBody.setCollisionFlags(collisionFlags);
  // No gyroscopic term: it would leak spin into frozen axes, and Δω = I⁻¹ τ dt stays exact.
  rigidBody.setFlags(rigidBody.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  ApplyGravity(body);
  ApplyDamping(body);
  ApplyFactors(body);
  if (body.kinematic) {
    rigidBody.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rigidBody.forceActivationState(ACTIVE_TAG);
    rigidBody.setDeactivationTime(0.0f);
  }
  rigidBody.updateInertiaTensor();
}

void PhysicsWorld::ApplyGravity(BodyRecord& body) {
  btRigidBody& rigidBody = *body.rigidBody;
  const bool feelsGravity = body.useGravity && !body.kinematic;
  if (feelsGravity) {
    rigidBody.setFlags(rigidBody.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigidBody.setGravity(world_->getGravity());
  } else {
    rigidBody.setFlags(rigidBody.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigidBody.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
}

void PhysicsWorld::ApplyDamping(BodyRecord& body) {
  // Drag keeps clamp(1 - drag * dt, 0, 1) of the velocity per step; Bullet keeps (1 - d)^dt.
  const float step = dampingStep_;
  auto toBullet = [step](float drag) {
    const float kept = std::clamp(1.0f - drag * step, 0.0f, 1.0f);
    return 1.0f - std::pow(kept, 1.0f / step);
  };
  body.rigidBody->setDamping(toBullet(body.drag), toBullet(body.angularDrag));
}

void PhysicsWorld::ApplyFactors(BodyRecord& body) {
  using RC = RigidbodyConstraints;
  const RC c = body.constraints;
  auto keep = [c](RC flag) { return HasConstraint(c, flag) ? 0.0f : 1.0f; };
  const btVector3 linear(keep(RC::FreezePositionX), keep(RC::FreezePositionY), keep(RC::FreezePositionZ));
  const btVector3 angular(keep(RC::FreezeRotationX), keep(RC::FreezeRotationY), keep(RC::FreezeRotationZ));
  btRigidBody& rigidBody = *body.rigidBody;
  rigidBody.setLinearFactor(linear);
  rigidBody.setAngularFactor(angular);
  rigidBody.setLinearVelocity(rigidBody.getLinearVelocity() * linear);
  rigidBody.setAngularVelocity(rigidBody.getAngularVelocity() * angular);
}

// Applies a change of colliders, mass or kinematic flag: the body leaves the world, is rebuilt
// and comes back where it was (its broadphase proxy and contact caches are made afresh).
void PhysicsWorld::RebuildBody(BodyRecord& body) {
  CatchUp(body);
  const btTransform frame = BodyTransform(body);
  const btVector3 velocity = body.rigidBody->getLinearVelocity();
  const btVector3 angularVelocity = body.rigidBody->getAngularVelocity();
  if (body.inBulletWorld) world_->removeRigidBody(body.rigidBody.get());
  body.inBulletWorld = false;
  const btTransform oldCentre = body.centerOfMass;
  ComputeMassProperties(body);
  ApplyMassAndFlags(body);
  SetBodyTransform(body, frame, /*teleport=*/true);
  // The last steps' ends, seen from the new centre, so that the motion does not jump by the shift.
  const btTransform shift = oldCentre.inverse() * body.centerOfMass;
  body.lastStepEnd = body.lastStepEnd * shift;
  body.stepEndBefore = body.stepEndBefore * shift;
  if (!body.kinematic) {
    body.rigidBody->setLinearVelocity(velocity * body.rigidBody->getLinearFactor());
    body.rigidBody->setAngularVelocity(angularVelocity * body.rigidBody->getAngularFactor());
  }
  PlaceInBulletWorld(body);
  for (JointRecord* joint : body.joints) {
    UpdateJointFrames(*joint);
    // The body may have turned dynamic or kinematic: a partner may need Bullet now, or no longer.
    if (BodyRecord* other = joint->a == &body ? joint->b : joint->a) PlaceInBulletWorld(*other);
  }
  SyncAttachedTriggers(body);
  body.rigidBody->activate(true);
}

// A kinematic body without a solid part, and without a joint to a dynamic body, can touch nothing
// and push nothing: all Bullet would do with it each step is refresh its box in the broadphase and
// derive its velocity from its move. Such a body is parked: its rigid body stays out of Bullet's
// world, and Step derives the velocity itself (the same call Bullet makes), so every reading of
// the body stays as it was. Its triggers are objects of their own and stay in Bullet either way.
// The typical parked body is a ragdoll bone while its ragdoll is off (kinematic, colliders
// disabled), which the animation moves every frame.
bool PhysicsWorld::NeedsBulletWorld(const BodyRecord& body) {
  if (!body.kinematic || body.compound->getNumChildShapes() > 0) return true;
  for (const JointRecord* joint : body.joints) {
    const BodyRecord* other = joint->a == &body ? joint->b : joint->a;
    if (other != nullptr && !other->kinematic) return true;
  }
  return false;
}

void PhysicsWorld::PlaceInBulletWorld(BodyRecord& body) {
  const bool wanted = NeedsBulletWorld(body);
  if (wanted == body.inBulletWorld) return;
  if (wanted) {
    CatchUp(body);  // Bullet reads it from now on
    world_->addRigidBody(body.rigidBody.get());
  } else {
    world_->removeRigidBody(body.rigidBody.get());
    // What Bullet's island pass gives every kinematic object, so its joints join no island.
    body.rigidBody->setIslandTag(-1);
  }
  body.inBulletWorld = wanted;
}

void PhysicsWorld::SyncAttachedTriggers(BodyRecord& body) {
  btTransform frame;
  bool haveFrame = false;  // most bodies have no trigger: no frame to compute
  for (ColliderRecord* collider : body.colliders) {
    if (collider->placement != Placement::Standalone) continue;
    if (!haveFrame) {
      frame = BodyTransform(body);
      haveFrame = true;
    }
    const btTransform world = frame * ColliderLocalTransform(*collider);
    collider->object->setWorldTransform(world);
    collider->object->setInterpolationWorldTransform(world);
  }
}

void PhysicsWorld::UpdateBodyAabbs(BodyRecord& body) {
  if (body.inBulletWorld) world_->updateSingleAabb(body.rigidBody.get());
  for (ColliderRecord* collider : body.colliders) {
    if (collider->placement == Placement::Standalone) {
      world_->updateSingleAabb(collider->object.get());
    }
  }
}

ColliderBounds PhysicsWorld::BodyBounds(const BodyRecord& body) const {
  btVector3 min;
  btVector3 max;
  body.rigidBody->getAabb(min, max);
  return {ToGlm(min), ToGlm(max)};
}

// What waking does to a rigid body (Bullet's activate(true)): it turns a sleeping or drowsy body
// active and sets its sleep timer to zero. For a body already active at zero it changes nothing.
bool PhysicsWorld::WakingChanges(const btRigidBody& rigidBody) {
  const int state = rigidBody.getActivationState();
  const bool stateStays = state == ACTIVE_TAG || state == DISABLE_DEACTIVATION || state == DISABLE_SIMULATION;
  return !stateStays || std::bit_cast<std::uint32_t>(rigidBody.getDeactivationTime()) != 0;
}

// Wakes every dynamic body with a broadphase entry (its rigid body, or one of its triggers) whose
// box meets `bounds` widened by kWakeMargin. Only the bodies the last step left drowsy can change
// (see WakingChanges; between steps nothing else makes a body drowsy), so those few are tested,
// each entry exactly as the broadphase's own box query tests it (its tree leaf's box), instead of
// walking the whole broadphase.
void PhysicsWorld::WakeBodiesInBounds(const ColliderBounds& bounds) {
  if (drowsyBodies_.empty()) return;
  const glm::vec3 margin(kWakeMargin);
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(bounds.min - margin), ToBt(bounds.max + margin));
  auto entryMeets = [&box](const btCollisionObject& object) {
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    return proxy != nullptr && ::Intersect(proxy->leaf->volume, box);
  };
  for (BodyRecord* body : drowsyBodies_) {
    btRigidBody& rigidBody = *body->rigidBody;
    if (body->kinematic || !WakingChanges(rigidBody)) continue;
    bool meets = body->inBulletWorld && entryMeets(rigidBody);
    for (std::size_t i = 0; !meets && i < body->colliders.size(); ++i) {
      const ColliderRecord& collider = *body->colliders[i];
      meets = collider.placement == Placement::Standalone && entryMeets(*collider.object);
    }
    if (meets) rigidBody.activate(true);
  }
}

// [SECTION] Forces

void PhysicsWorld::AddForce(BodyId id, glm::vec3 force, ForceMode mode) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::AddForce");
  if (body == nullptr || body->kinematic || !IsFinite(force)) return;
  btRigidBody& rigidBody = *body->rigidBody;
  const btVector3 amount = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rigidBody.applyCentralForce(amount);
      break;
    case ForceMode::Acceleration:
      rigidBody.applyCentralForce(amount * body->mass);
      break;
    case ForceMode::Impulse:
      rigidBody.applyCentralImpulse(amount);
      break;
    case ForceMode::VelocityChange:
      rigidBody.setLinearVelocity(rigidBody.getLinearVelocity() + amount * rigidBody.getLinearFactor());
      break;
  }
  rigidBody.activate(true);
}

void PhysicsWorld::AddRelativeForce(BodyId id, glm::vec3 force, ForceMode mode) {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::AddRelativeForce");
  if (body == nullptr) return;
  AddForce(id, ToGlm(BodyTransform(*body).getBasis() * ToBt(force)), mode);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 position, ForceMode mode) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::AddForceAtPosition");
  if (body == nullptr || body->kinematic || !IsFinite(force) || !IsFinite(position)) return;
  btRigidBody& rigidBody = *body->rigidBody;
  const btVector3 amount = ToBt(force);
  const btVector3 arm = ToBt(position) - rigidBody.getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force:
      rigidBody.applyForce(amount, arm);
      break;
    case ForceMode::Acceleration:
      rigidBody.applyForce(amount * body->mass, arm);
      break;
    case ForceMode::Impulse:
      rigidBody.applyImpulse(amount, arm);
      break;
    case ForceMode::VelocityChange:
      rigidBody.applyImpulse(amount * body->mass, arm);
      break;
  }
  rigidBody.activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
  BodyRecord* body = FindBody(id, "PhysicsWorld::AddTorque");
  if (body == nullptr || body->kinematic || !IsFinite(torque)) return;
  btRigidBody& rigidBody = *body->rigidBody;
  const btVector3 amount = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rigidBody.applyTorque(amount);
      break;
    case ForceMode::Acceleration:
      // Needs the step length, so it is applied when the step starts.
      body->pendingAngularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      rigidBody.applyTorqueImpulse(amount);
      break;
    case ForceMode::VelocityChange:
      rigidBody.setAngularVelocity(rigidBody.getAngularVelocity() + amount * rigidBody.getAngularFactor());
      break;
  }
  rigidBody.activate(true);
}

void PhysicsWorld::AddRelativeTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
  const BodyRecord* body = FindBody(id, "PhysicsWorld::AddRelativeTorque");
  if (body == nullptr) return;
  AddTorque(id, ToGlm(BodyTransform(*body).getBasis() * ToBt(torque)), mode);
}

// [SECTION] Colliders

bool PhysicsWorld::ValidateShape(const ColliderShape& shape, bool onBody, const char* caller) {
  switch (shape.type) {
    case ShapeType::Box:
      if (!(shape.size.x > 0.0f && shape.size.y > 0.0f && shape.size.z > 0.0f) || !IsFinite(shape.size)) {
        spdlog::error("{}: box size must be > 0 m on every axis", caller);
        return false;
      }
      break;
    case ShapeType::Sphere:
      if (!(shape.radius > 0.0f) || !std::isfinite(shape.radius)) {
        spdlog::error("{}: sphere radius must be > 0 m, got {}", caller, shape.radius);
        return false;
      }
      break;
    case ShapeType::Capsule:
      if (!(shape.radius > 0.0f) || !(shape.height >= 0.0f) || !std::isfinite(shape.radius) ||
          !std::isfinite(shape.height)) {
        spdlog::error("{}: capsule radius must be > 0 m and height >= 0 m, got {} and {}", caller, shape.radius,
                      shape.height);
        return false;
      }
      break;
    case ShapeType::Mesh: {
      if (onBody) {
        spdlog::error("{}: triangle meshes are static only; create the collider without a body", caller);
        return false;
      }
      const TriangleMesh* mesh = shape.mesh.get();
      if (mesh == nullptr || mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
        spdlog::error("{}: a mesh needs triangles (three indices each)", caller);
        return false;
      }
      for (std::uint32_t index : mesh->indices) {
        if (index >= mesh->vertices.size()) {
          spdlog::error("{}: mesh index {} is past its {} vertices", caller, index, mesh->vertices.size());
          return false;
        }
      }
      break;
    }
  }
  if (!IsFinite(shape.center)) {
    spdlog::error("{}: centre must be finite", caller);
    return false;
  }
  return true;
}

void PhysicsWorld::BuildShape(ColliderRecord& collider, const ColliderShape& shape, glm::vec3 scale) {
  const glm::vec3 s = glm::abs(scale);
  collider.shape = shape;
  collider.shape.mesh.reset();
  collider.scale = scale;
  collider.halfExtents = glm::vec3(0.0f);
  collider.radius = 0.0f;
  collider.halfSegment = 0.0f;
  collider.volume = 0.0f;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> built;
  switch (shape.type) {
    case ShapeType::Box: {
      collider.halfExtents = glm::max(shape.size * s * 0.5f, glm::vec3(kMinHalfExtent));
      const glm::vec3& h = collider.halfExtents;
      collider.volume = 8.0f * h.x * h.y * h.z;
      built = std::make_unique<btBoxShape>(ToBt(h));
      break;
    }
    case ShapeType::Sphere: {
      collider.radius = std::max(shape.radius * std::max({s.x, s.y, s.z}), kMinHalfExtent);
      const float r = collider.radius;
      collider.volume = 4.0f / 3.0f * kPi * r * r * r;
      built = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeType::Capsule: {
      collider.radius = std::max(shape.radius * std::max(s.x, s.z), kMinHalfExtent);
      const float r = collider.radius;
      collider.halfSegment = std::max(0.0f, 0.5f * shape.height * s.y - r);
      collider.volume = kPi * r * r * (2.0f * collider.halfSegment) + 4.0f / 3.0f * kPi * r * r * r;
      built = std::make_unique<btCapsuleShape>(r, 2.0f * collider.halfSegment);
      break;
    }
    case ShapeType::Mesh: {
      const TriangleMesh& mesh = *shape.mesh;
      triangles = std::make_unique<btTriangleMesh>(/*use32bitIndices=*/true,
                                                   /*use4componentVertices=*/false);
      std::vector<btVector3> scaled;
      scaled.reserve(mesh.vertices.size());
      for (const glm::vec3& vertex : mesh.vertices) scaled.push_back(ToBt(vertex * scale));
      for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        triangles->addTriangle(scaled[mesh.indices[i]], scaled[mesh.indices[i + 1]], scaled[mesh.indices[i + 2]]);
      }
      if (std::optional<FlatPlate> plate = FlatPlate::FromTriangles(scaled, mesh.indices)) {
        built = std::make_unique<FlatPlateMeshShape>(triangles.get(), std::move(*plate));
      } else {
        built = std::make_unique<btBvhTriangleMeshShape>(triangles.get(),
                                                         /*useQuantizedAabbCompression=*/true);
      }
      break;
    }
  }
  built->setUserPointer(&collider);
  built->setUserIndex(kColliderShapeTag);
  collider.btShape = std::move(built);
  collider.triangles = std::move(triangles);
  RefreshLocalTransform(collider);
}

void PhysicsWorld::RefreshLocalTransform(ColliderRecord& collider) {
  const btTransform pose = PoseTransform(collider.pose);
  if (collider.shape.type == ShapeType::Mesh) {
    collider.local = pose;
    return;
  }
  const btTransform offset(btQuaternion::getIdentity(), ToBt(collider.shape.center * collider.scale));
  collider.local = pose * offset;
}

void PhysicsWorld::SetColliderRecordPose(ColliderRecord& collider, const Pose& pose) {
  collider.pose = pose;
  RefreshLocalTransform(collider);
}

const btTransform& PhysicsWorld::ColliderLocalTransform(const ColliderRecord& collider) { return collider.local; }

btTransform PhysicsWorld::ColliderWorldTransform(const ColliderRecord& collider) const {
  if (collider.body == nullptr) return ColliderLocalTransform(collider);
  return BodyTransform(*collider.body) * ColliderLocalTransform(collider);
}

ColliderBounds PhysicsWorld::BoundsOf(const ColliderRecord& collider) const {
  btVector3 min;
  btVector3 max;
  collider.btShape->getAabb(ColliderWorldTransform(collider), min, max);
  return {ToGlm(min), ToGlm(max)};
}

void PhysicsWorld::UpdateLayerMasks(ColliderRecord& collider) {
  collider.layerBit = LayerBit(collider.layer);
  collider.collidesWith = layerMatrix_.MaskFor(collider.layer);
  collider.tag.layerBits = collider.layerBit;
  collider.tag.collidesWith = collider.collidesWith;
}

// Takes the collider out of Bullet. A child leaves its compound only when the caller rebuilds
// the body.
void PhysicsWorld::Detach(ColliderRecord& collider) {
  if (collider.placement == Placement::None) return;
  WakeBodiesInBounds(BoundsOf(collider));
  if (collider.placement == Placement::Standalone) {
    world_->removeCollisionObject(collider.object.get());
    collider.object.reset();
  }
  collider.placement = Placement::None;
}

// Puts the collider into Bullet as its flags say. A new child joins its compound only when the
// caller rebuilds the body.
void PhysicsWorld::Attach(ColliderRecord& collider) {
  if (!collider.enabled) {
    collider.placement = Placement::None;
    return;
  }
  if (collider.body != nullptr && !collider.isTrigger) {
    collider.placement = Placement::Child;
    return;
  }
  collider.placement = Placement::Standalone;
  collider.tag.body = collider.body;
  collider.tag.collider = &collider;
  collider.tag.isTrigger = collider.isTrigger;
  UpdateLayerMasks(collider);

  collider.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *collider.object;
  object.setCollisionShape(collider.btShape.get());
  object.setUserPointer(&collider.tag);
  int flags = collider.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // Triggers (and parts of bodies) always look for overlaps, even with sleeping bodies; static
  // solid colliders sleep like Bullet's own static bodies.
  object.forceActivationState(collider.body || collider.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  const btTransform world = ColliderWorldTransform(collider);
  object.setWorldTransform(world);
  object.setInterpolationWorldTransform(world);
  world_->addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  WakeBodiesInBounds(BoundsOf(collider));
}

// Runs `change` on a collider while it is out of Bullet, then puts it back and rebuilds the
// bodies it left or joined. The old body is rebuilt first so its compound lets go of the shape
// before `change` may replace it.
template <typename Change>
void PhysicsWorld::Reconfigure(ColliderRecord& collider, Change&& change) {
  BodyRecord* oldBody = collider.body;
  const bool wasChild = collider.placement == Placement::Child;
  Detach(collider);
  if (wasChild) RebuildBody(*oldBody);
  change(collider);
  UpdateLayerMasks(collider);
  Attach(collider);
  if (collider.placement == Placement::Child) RebuildBody(*collider.body);
}

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
  constexpr const char* kCaller = "PhysicsWorld::CreateCollider";
  if (RefuseDuringStep(kCaller)) return {};
  BodyRecord* body = nullptr;
  if (desc.body) {
    body = FindBody(desc.body, kCaller);
    if (body == nullptr) return {};
  }
  if (desc.layer < 0 || desc.layer >= kPhysicsLayerCount) {
    spdlog::error("{}: layer must be 0..{}, got {}", kCaller, kPhysicsLayerCount - 1, desc.layer);
    return {};
  }
  if (!ValidateShape(desc.shape, body != nullptr, kCaller)) return {};
  if (!IsFinite(desc.pose.position) || !IsFinite(desc.scale)) {
    spdlog::error("{}: pose and scale must be finite", kCaller);
    return {};
  }

  auto record = std::make_unique<ColliderRecord>();
  ColliderRecord& collider = *record;
  collider.id = colliders_.Add(std::move(record));
  collider.userValue = desc.userValue;
  collider.pose = Pose{desc.pose.position, NormalizedOrIdentity(desc.pose.rotation)};  // BuildShape: `local`
  collider.body = body;
  collider.layer = desc.layer;
  collider.isTrigger = desc.isTrigger;
  collider.enabled = desc.enabled;
  UpdateLayerMasks(collider);
  BuildShape(collider, desc.shape, desc.scale);
  if (body != nullptr) body->colliders.push_back(&collider);
  Attach(collider);
  if (collider.placement == Placement::Child) RebuildBody(*body);
  return collider.id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
  constexpr const char* kCaller = "PhysicsWorld::DestroyCollider";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr) return;
  BodyRecord* body = collider->body;
  const bool wasChild = collider->placement == Placement::Child;
  Detach(*collider);
  if (body != nullptr) std::erase(body->colliders, collider);
  // The compound must let go of the shape before the shape is freed.
  if (wasChild) RebuildBody(*body);
  contacts_.Forget(id);
  colliders_.Remove(id);
}

bool PhysicsWorld::ColliderExists(ColliderId collider) const { return colliders_.Find(collider) != nullptr; }

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::IsColliderEnabled");
  return collider && collider->enabled;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  constexpr const char* kCaller = "PhysicsWorld::SetColliderEnabled";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr || collider->enabled == enabled) return;
  Reconfigure(*collider, [enabled](ColliderRecord& c) { c.enabled = enabled; });
  if (!enabled) contacts_.Forget(id);
}

bool PhysicsWorld::IsColliderTrigger(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::IsColliderTrigger");
  return collider && collider->isTrigger;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
  constexpr const char* kCaller = "PhysicsWorld::SetColliderTrigger";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr || collider->isTrigger == isTrigger) return;
  Reconfigure(*collider, [isTrigger](ColliderRecord& c) { c.isTrigger = isTrigger; });
}

int PhysicsWorld::GetColliderLayer(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::GetColliderLayer");
  return collider ? collider->layer : 0;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
  constexpr const char* kCaller = "PhysicsWorld::SetColliderLayer";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr || collider->layer == layer) return;
  if (layer < 0 || layer >= kPhysicsLayerCount) {
    spdlog::error("{}: layer must be 0..{}, got {}", kCaller, kPhysicsLayerCount - 1, layer);
    return;
  }
  Reconfigure(*collider, [layer](ColliderRecord& c) { c.layer = layer; });
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
  constexpr const char* kCaller = "PhysicsWorld::SetColliderPose";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr) return;
  if (!IsFinite(pose.position)) {
    spdlog::error("{}: position must be finite", kCaller);
    return;
  }
  const bool isStatic = collider->body == nullptr && collider->placement != Placement::None;
  if (isStatic) WakeBodiesInBounds(BoundsOf(*collider));
  SetColliderRecordPose(*collider, Pose{pose.position, NormalizedOrIdentity(pose.rotation)});
  switch (collider->placement) {
    case Placement::None:
      break;
    case Placement::Child: {
      // Moving a part within its body keeps the centre of mass (see the rules in the header).
      BodyRecord& body = *collider->body;
      const auto it = std::find(body.children.begin(), body.children.end(), collider);
      const int index = static_cast<int>(it - body.children.begin());
      body.compound->updateChildTransform(index, body.centreToFrame * ColliderLocalTransform(*collider), true);
      if (body.inBulletWorld) world_->updateSingleAabb(body.rigidBody.get());
      body.rigidBody->activate(true);
      break;
    }
    case Placement::Standalone: {
      const btTransform world = ColliderWorldTransform(*collider);
      collider->object->setWorldTransform(world);
      collider->object->setInterpolationWorldTransform(world);
      world_->updateSingleAabb(collider->object.get());
      break;
    }
  }
  if (isStatic) WakeBodiesInBounds(BoundsOf(*collider));
}

Pose PhysicsWorld::GetColliderPose(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::GetColliderPose");
  return collider ? collider->pose : Pose{};
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ColliderShape& shape, glm::vec3 scale) {
  constexpr const char* kCaller = "PhysicsWorld::SetColliderShape";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr) return;
  if (!ValidateShape(shape, collider->body != nullptr, kCaller)) return;
  if (!IsFinite(scale)) {
    spdlog::error("{}: scale must be finite", kCaller);
    return;
  }
  Reconfigure(*collider, [&](ColliderRecord& c) { BuildShape(c, shape, scale); });
}

void PhysicsWorld::SetColliderBody(ColliderId id, BodyId bodyId, const Pose& pose) {
  constexpr const char* kCaller = "PhysicsWorld::SetColliderBody";
  if (RefuseDuringStep(kCaller)) return;
  ColliderRecord* collider = FindCollider(id, kCaller);
  if (collider == nullptr) return;
  BodyRecord* body = nullptr;
  if (bodyId) {
    body = FindBody(bodyId, kCaller);
    if (body == nullptr) return;
    if (collider->shape.type == ShapeType::Mesh) {
      spdlog::error("{}: triangle meshes are static only; keep the collider without a body", kCaller);
      return;
    }
  }
  if (!IsFinite(pose.position)) {
    spdlog::error("{}: position must be finite", kCaller);
    return;
  }
  Reconfigure(*collider, [&](ColliderRecord& c) {
    if (c.body != nullptr) std::erase(c.body->colliders, &c);
    c.body = body;
    if (body != nullptr) body->colliders.push_back(&c);
    SetColliderRecordPose(c, Pose{pose.position, NormalizedOrIdentity(pose.rotation)});
  });
}

BodyId PhysicsWorld::GetColliderBody(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::GetColliderBody");
  return collider && collider->body ? collider->body->id : BodyId{};
}

std::uint64_t PhysicsWorld::GetColliderUserValue(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::GetColliderUserValue");
  return collider ? collider->userValue : 0;
}

ColliderBounds PhysicsWorld::GetColliderBounds(ColliderId id) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::GetColliderBounds");
  return collider ? BoundsOf(*collider) : ColliderBounds{};
}

glm::vec3 PhysicsWorld::ClosestPointOnBounds(ColliderId id, glm::vec3 point) const {
  const ColliderRecord* collider = FindCollider(id, "PhysicsWorld::ClosestPointOnBounds");
  if (collider == nullptr) return point;
  const ColliderBounds bounds = BoundsOf(*collider);
  return glm::clamp(point, bounds.min, bounds.max);
}

PhysicsWorld::ColliderRecord* PhysicsWorld::ColliderOfContact(const btCollisionObject* object, int childIndex) const {
  const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
  if (tag == nullptr) return nullptr;
  if (tag->collider != nullptr) return tag->collider;  // a standalone object is one collider
  const BodyRecord* body = tag->body;
  if (body == nullptr || childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) {
    return nullptr;
  }
  return body->children[static_cast<std::size_t>(childIndex)];
}

// [SECTION] Joints

namespace {

// Solver passes for a joint each step unless its description asks otherwise (the world's default,
// for contacts, is 10). A ragdoll's light limbs hit the floor hard at the 0.02 s step; with more
// passes their limits give little under the blow.
constexpr int kJointSolverIterations = 40;
int JointPasses(int asked) { return asked > 0 ? asked : kJointSolverIterations; }

// A frame whose columns are the given unit axes, placed at `origin`.
btTransform FrameFromAxes(const btVector3& x, const btVector3& y, const btVector3& z, const btVector3& origin) {
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, origin);
}

}  // namespace

JointId PhysicsWorld::CreateHingeJoint(const HingeJointDesc& desc) {
  constexpr const char* kCaller = "PhysicsWorld::CreateHingeJoint";
  if (RefuseDuringStep(kCaller)) return {};
  BodyRecord* a = FindBody(desc.bodyA, kCaller);
  BodyRecord* b = desc.bodyB ? FindBody(desc.bodyB, kCaller) : nullptr;
  if (a == nullptr || (desc.bodyB && b == nullptr)) return {};
  if (a == b) {
    spdlog::error("{}: a joint needs two different bodies", kCaller);
    return {};
  }
  if (!(glm::length(desc.axis) > 1e-6f) || !IsFinite(desc.anchor)) {
    spdlog::error("{}: the axis must not be zero and the anchor must be finite", kCaller);
    return {};
  }
  if (desc.useLimits && !(desc.minAngle <= desc.maxAngle)) {
    spdlog::error("{}: minAngle {} must not exceed maxAngle {}", kCaller, desc.minAngle, desc.maxAngle);
    return {};
  }

  // Frame columns: two axes across the hinge, then the hinge axis (Bullet turns about Z).
  const btVector3 z = ToBt(glm::normalize(desc.axis));
  btVector3 x;
  btVector3 y;
  btPlaneSpace1(z, x, y);
  auto joint = std::make_unique<JointRecord>();
  joint->isHinge = true;
  joint->a = a;
  joint->b = b;
  joint->frameA = FrameFromAxes(x, y, z, ToBt(desc.anchor));
  const btTransform worldFrame = BodyTransform(*a) * joint->frameA;
  joint->frameB = b ? BodyTransform(*b).inverse() * worldFrame : worldFrame;

  // Bullet's frames are relative to each body's centre of mass. With the reference frame on A,
  // the hinge angle is B's rotation relative to A.
  const btTransform frameA = a->centerOfMass.inverse() * joint->frameA;
  // Bullet's hinge with a speculative limit (HingeConstraint.h).
  std::unique_ptr<physics_detail::HingeConstraint> hinge;
  if (b != nullptr) {
    hinge = std::make_unique<physics_detail::HingeConstraint>(*a->rigidBody, *b->rigidBody, frameA,
                                                              b->centerOfMass.inverse() * joint->frameB,
                                                              /*useReferenceFrameA=*/true);
  } else {
    hinge = std::make_unique<physics_detail::HingeConstraint>(*a->rigidBody, frameA,
                                                              /*useReferenceFrameA=*/true);
  }
  hinge->SetStep(dampingStep_);
  if (desc.useLimits) {
    // Half of Bullet's relaxation: a limb resting on its stop (a straight elbow on the floor) no
    // longer bounces off it for ever.
    hinge->setLimit(Radians(std::max(desc.minAngle, -180.0f)), Radians(std::min(desc.maxAngle, 180.0f)), 0.9f, 0.3f,
                    0.5f);
  }
  hinge->setOverrideNumSolverIterations(JointPasses(desc.solverIterations));
  joint->constraint = std::move(hinge);
  world_->addConstraint(joint->constraint.get(), !desc.enableCollision);
  return AddJoint(std::move(joint));
}

JointId PhysicsWorld::CreateConeTwistJoint(const ConeTwistJointDesc& desc) {
  constexpr const char* kCaller = "PhysicsWorld::CreateConeTwistJoint";
  if (RefuseDuringStep(kCaller)) return {};
  BodyRecord* a = FindBody(desc.bodyA, kCaller);
  BodyRecord* b = desc.bodyB ? FindBody(desc.bodyB, kCaller) : nullptr;
  if (a == nullptr || (desc.bodyB && b == nullptr)) return {};
  if (a == b) {
    spdlog::error("{}: a joint needs two different bodies", kCaller);
    return {};
  }
  if (!(glm::length(desc.twistAxis) > 1e-6f) || !IsFinite(desc.anchor)) {
    spdlog::error("{}: the twist axis must not be zero and the anchor must be finite", kCaller);
    return {};
  }
  if (!(desc.lowTwistLimit <= desc.highTwistLimit)) {
    spdlog::error("{}: lowTwistLimit {} must not exceed highTwistLimit {}", kCaller, desc.lowTwistLimit,
                  desc.highTwistLimit);
    return {};
  }

  // Frame columns: twist axis (Bullet's X), then Y, then the swing axis (Bullet's Z, about which
  // swing 1 turns).
  const btVector3 x = ToBt(glm::normalize(desc.twistAxis));
  btVector3 z = ToBt(desc.swingAxis);
  z -= x * x.dot(z);
  btVector3 y;
  if (z.length2() < 1e-8f) {
    btPlaneSpace1(x, y, z);
  } else {
    z.normalize();
    y = z.cross(x);
  }
  auto joint = std::make_unique<JointRecord>();
  joint->isHinge = false;
  joint->a = a;
  joint->b = b;
  joint->frameA = FrameFromAxes(x, y, z, ToBt(desc.anchor));
  const btTransform worldFrame = BodyTransform(*a) * joint->frameA;
  joint->frameB = b ? BodyTransform(*b).inverse() * worldFrame : worldFrame;
  // Bullet's twist limit is symmetric about where A's frame meets B's. An uneven range is that
  // symmetric span about its middle: A's frame is turned back by the middle about the twist axis,
  // so the pose the joint is made in sits at -middle of Bullet's span, and A's twist relative to
  // B from that pose runs low..high. The twist axis itself does not move, so the cone is as before.
  const float low = std::max(desc.lowTwistLimit, -180.0f);
  const float high = std::min(desc.highTwistLimit, 180.0f);
  const float middle = 0.5f * (low + high);
  joint->frameA.setBasis(joint->frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -Radians(middle))));

  const btTransform frameA = a->centerOfMass.inverse() * joint->frameA;
  // Bullet's cone-twist with a twist limit that holds (ConeTwistConstraint.h).
  std::unique_ptr<physics_detail::ConeTwistConstraint> cone;
  if (b != nullptr) {
    cone = std::make_unique<physics_detail::ConeTwistConstraint>(*a->rigidBody, *b->rigidBody, frameA,
                                                                 b->centerOfMass.inverse() * joint->frameB);
  } else {
    cone = std::make_unique<physics_detail::ConeTwistConstraint>(*a->rigidBody, frameA);
  }
  cone->SetStep(dampingStep_);
  auto span = [](float degrees) { return Radians(std::clamp(degrees, 0.0f, 180.0f)); };
  cone->setLimit(span(desc.swing1Limit), span(desc.swing2Limit), span(0.5f * (high - low)));
  cone->setOverrideNumSolverIterations(JointPasses(desc.solverIterations));
  joint->constraint = std::move(cone);
  world_->addConstraint(joint->constraint.get(), !desc.enableCollision);
  return AddJoint(std::move(joint));
}

JointId PhysicsWorld::AddJoint(std::unique_ptr<JointRecord> record) {
  JointRecord& joint = *record;
  joint.id = joints_.Add(std::move(record));
  joint.a->joints.push_back(&joint);
  if (joint.b != nullptr) joint.b->joints.push_back(&joint);
  PlaceInBulletWorld(*joint.a);
  if (joint.b != nullptr) PlaceInBulletWorld(*joint.b);
  joint.a->rigidBody->activate(true);
  if (joint.b != nullptr) joint.b->rigidBody->activate(true);
  return joint.id;
}

void PhysicsWorld::UpdateJointFrames(JointRecord& joint) {
  const btTransform frameA = joint.a->centerOfMass.inverse() * joint.frameA;
  const btTransform frameB = joint.b ? joint.b->centerOfMass.inverse() * joint.frameB : joint.frameB;
  if (joint.isHinge) {
    static_cast<btHingeConstraint*>(joint.constraint.get())->setFrames(frameA, frameB);
  } else {
    static_cast<btConeTwistConstraint*>(joint.constraint.get())->setFrames(frameA, frameB);
  }
}

void PhysicsWorld::SetJointSolverIterations(JointId id, int passes) {
  constexpr const char* kCaller = "PhysicsWorld::SetJointSolverIterations";
  if (RefuseDuringStep(kCaller)) return;
  if (passes < 0) {
    spdlog::error("{}: {} passes; give 0 for the default or more", kCaller, passes);
    return;
  }
  if (JointRecord* joint = FindJoint(id, kCaller))
    joint->constraint->setOverrideNumSolverIterations(JointPasses(passes));
}

void PhysicsWorld::DestroyJoint(JointId id) {
  constexpr const char* kCaller = "PhysicsWorld::DestroyJoint";
  if (RefuseDuringStep(kCaller)) return;
  if (JointRecord* joint = FindJoint(id, kCaller)) DestroyJointRecord(*joint);
}

void PhysicsWorld::DestroyJointRecord(JointRecord& joint) {
  world_->removeConstraint(joint.constraint.get());
  BodyRecord* a = joint.a;
  BodyRecord* b = joint.b;
  std::erase(a->joints, &joint);
  a->rigidBody->activate(true);
  if (b != nullptr) {
    std::erase(b->joints, &joint);
    b->rigidBody->activate(true);
  }
  joints_.Remove(joint.id);
  PlaceInBulletWorld(*a);
  if (b != nullptr) PlaceInBulletWorld(*b);
}

bool PhysicsWorld::JointExists(JointId joint) const { return joints_.Find(joint) != nullptr; }

float PhysicsWorld::GetHingeAngle(JointId id) const {
  const JointRecord* joint = FindJoint(id, "PhysicsWorld::GetHingeAngle");
  if (joint == nullptr || !joint->isHinge) return 0.0f;
  return Degrees(static_cast<btHingeConstraint*>(joint->constraint.get())->getHingeAngle());
}

// [SECTION] Queries

namespace {

// A ray filter that lets through more objects than this walks Bullet's broadphase as usual.
constexpr std::size_t kMaxRayShortlist = 16;
// A shortlisted object is tested when the ray passes within this of its broadphase box.
// The box already holds the whole shape; the slack only covers rounding in the box test.
constexpr float kRayBoxSlack = 0.01f;  // [Units: metres]

// Whether the segment from..to passes through the box [min, max] grown by kRayBoxSlack.
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& min, const btVector3& max) {
  float enter = 0.0f;
  float leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float low = min[axis] - kRayBoxSlack;
    const float high = max[axis] + kRayBoxSlack;
    const float start = from[axis];
    const float delta = to[axis] - start;
    if (delta == 0.0f) {
      if (start < low || start > high) return false;
      continue;
    }
    float t0 = (low - start) / delta;
    float t1 = (high - start) / delta;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

// Collects ray hits on colliders that pass the layer mask and trigger choice. Compound children
// are checked one by one: their layers may differ from the body's other parts.
struct PhysicsWorld::RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld& world, const btVector3& from, const btVector3& to, const QueryFilter& filter,
               bool collectAll)
      : world(world),
        from(from),
        to(to),
        layerMask(filter.layerMask),
        hitTriggers(filter.hitTriggers),
        collectAll(collectAll) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return Passes(static_cast<const ObjectTag*>(object->getUserPointer()), layerMask, hitTriggers);
  }

  static bool Passes(const ObjectTag* tag, std::uint32_t layerMask, bool hitTriggers) {
    if (tag == nullptr || (tag->layerBits & layerMask) == 0) return false;
    return hitTriggers || !tag->isTrigger;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRecord* collider = world.ColliderOfContact(result.m_collisionObject, child);
    if (collider == nullptr || (collider->layerBit & layerMask) == 0) {
      return m_closestHitFraction;  // not this part: keep looking
    }
    if (anyHit) {
      found = true;
      m_closestHitFraction = 0.0f;  // nothing more to look for
      return 0.0f;
    }
    btVector3 normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal.length2() > 0.0f) normal.normalize();
    const btVector3 direction = to - from;
    if (normal.dot(direction) > 0.0f) normal = -normal;  // the back face of a mesh triangle

    RaycastHit hit;
    hit.point = ToGlm(from.lerp(to, result.m_hitFraction));
    hit.normal = ToGlm(normal);
    hit.distance = result.m_hitFraction * direction.length();
    hit.collider = collider->id;
    hit.body = collider->body ? collider->body->id : BodyId{};
    hit.userValue = collider->userValue;
    if (collectAll) {
      auto same =
          std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == hit.collider; });
      if (same == hits.end()) {
        hits.push_back(hit);
      } else if (hit.distance < same->distance) {
        *same = hit;
      }
      return m_closestHitFraction;
    }
    m_closestHitFraction = result.m_hitFraction;
    closest = hit;
    return result.m_hitFraction;
  }

  const PhysicsWorld& world;
  btVector3 from;
  btVector3 to;
  std::uint32_t layerMask;
  bool hitTriggers;
  bool collectAll;
  bool anyHit = false;  // stop at the first hit, only noting that there is one (in `found`)
  bool found = false;
  std::vector<RaycastHit> hits;       // collectAll: every collider's nearest hit
  std::optional<RaycastHit> closest;  // otherwise: the nearest hit so far
};

// The shortlist is worth having when the filter sees only static colliders (their broadphase
// boxes are refreshed whenever they move, see SetColliderPose) and few of them: the floor and the
// obstacles of an arena, not the limbs of a crowd of fighters.
const PhysicsWorld::RayShortlist& PhysicsWorld::RayShortlistFor(const QueryFilter& filter) const {
  const int proxyCounter = static_cast<const btDbvtBroadphase*>(broadphase_.get())->m_gid;
  const int objectCount = world_->getNumCollisionObjects();
  if (proxyCounter != rayShortlistProxyCounter_ || objectCount != rayShortlistObjectCount_) {
    rayShortlists_.clear();
    rayShortlistProxyCounter_ = proxyCounter;
    rayShortlistObjectCount_ = objectCount;
  }
  for (const RayShortlist& shortlist : rayShortlists_) {
    if (shortlist.layerMask == filter.layerMask && shortlist.hitTriggers == filter.hitTriggers) return shortlist;
  }
  RayShortlist& shortlist = rayShortlists_.emplace_back();
  shortlist.layerMask = filter.layerMask;
  shortlist.hitTriggers = filter.hitTriggers;
  shortlist.usable = true;
  const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size() && shortlist.usable; ++i) {
    const auto* tag = static_cast<const ObjectTag*>(objects[i]->getUserPointer());
    if (!RayCollector::Passes(tag, filter.layerMask, filter.hitTriggers)) continue;
    shortlist.objects.push_back(objects[i]);
    shortlist.usable = tag->body == nullptr && shortlist.objects.size() <= kMaxRayShortlist;
  }
  if (!shortlist.usable) shortlist.objects.clear();
  return shortlist;
}

// Bullet's broadphase walk tests, in the order of its tree, every object whose box the ray
// crosses, and keeps the nearest hit; a shortlist tests the same objects (and maybe a few more,
// whose narrow test then misses) in list order. The nearest hit is the same either way, unless two
// objects are hit at exactly the same distance, where either order is as good.
std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                const QueryFilter& filter) const {
  const float length = glm::length(direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !IsFinite(origin) || !IsFinite(direction)) {
    return std::nullopt;
  }
  const glm::vec3 end = origin + direction / length * std::min(maxDistance, kMaxRayDistance);
  RayCollector collector(*this, ToBt(origin), ToBt(end), filter, /*collectAll=*/false);
  CastRay(collector, filter);
  return collector.closest;
}

bool PhysicsWorld::RaycastHits(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                               const QueryFilter& filter) const {
  const float length = glm::length(direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !IsFinite(origin) || !IsFinite(direction)) return false;
  const glm::vec3 end = origin + direction / length * std::min(maxDistance, kMaxRayDistance);
  RayCollector collector(*this, ToBt(origin), ToBt(end), filter, /*collectAll=*/false);
  collector.anyHit = true;
  CastRay(collector, filter);
  return collector.found;
}

void PhysicsWorld::CastRay(RayCollector& collector, const QueryFilter& filter) const {
  const RayShortlist& shortlist = RayShortlistFor(filter);
  if (!shortlist.usable) {
    world_->rayTest(collector.from, collector.to, collector);
    return;
  }
  const btTransform rayFrom(btMatrix3x3::getIdentity(), collector.from);
  const btTransform rayTo(btMatrix3x3::getIdentity(), collector.to);
  for (const btCollisionObject* object : shortlist.objects) {
    if (collector.m_closestHitFraction == 0.0f) break;  // nothing can be nearer (Bullet stops too)
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!SegmentMeetsBox(collector.from, collector.to, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    if (const FlatPlate* plate = PlateOf(object->getCollisionShape())) {
      // A flat plate answers directly what its triangles would (FlatPlate.h).
      const btTransform& pose = object->getWorldTransform();
      const std::optional<btScalar> fraction =
          plate->SegmentFraction(pose.invXform(collector.from), pose.invXform(collector.to));
      if (fraction && *fraction < collector.m_closestHitFraction) {
        btCollisionWorld::LocalRayResult hit(object, nullptr, pose.getBasis() * plate->frame().getBasis().getColumn(1),
                                             *fraction);
        collector.addSingleResult(hit, /*normalInWorldSpace=*/true);
      }
      continue;
    }
    // Bullet's own single-object ray test, as its broadphase walk calls it; it takes a mutable object.
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                    object->getWorldTransform(), collector);
  }
}

bool PhysicsWorld::RayTargetBoxes(const QueryFilter& filter, std::vector<Bounds>& boxes) const {
  boxes.clear();
  const RayShortlist& shortlist = RayShortlistFor(filter);
  if (!shortlist.usable) return false;
  const glm::vec3 slack(kRayBoxSlack);
  for (const btCollisionObject* object : shortlist.objects) {
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    boxes.push_back(Bounds{ToGlm(proxy->m_aabbMin) - slack, ToGlm(proxy->m_aabbMax) + slack});
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 const QueryFilter& filter) const {
  const float length = glm::length(direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !IsFinite(origin) || !IsFinite(direction)) {
    return {};
  }
  const glm::vec3 end = origin + direction / length * std::min(maxDistance, kMaxRayDistance);
  RayCollector collector(*this, ToBt(origin), ToBt(end), filter, /*collectAll=*/true);
  world_->rayTest(collector.from, collector.to, collector);
  std::sort(collector.hits.begin(), collector.hits.end(),
            [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  return std::move(collector.hits);
}

bool PhysicsWorld::SphereTouches(const ColliderRecord& collider, glm::vec3 centre, float radius) const {
  const btTransform world = ColliderWorldTransform(collider);
  const glm::vec3 local = ToGlm(world.invXform(ToBt(centre)));
  switch (collider.shape.type) {
    case ShapeType::Box: {
      const glm::vec3 nearest = glm::clamp(local, -collider.halfExtents, collider.halfExtents);
      const glm::vec3 gap = local - nearest;
      return glm::dot(gap, gap) <= radius * radius;
    }
    case ShapeType::Sphere: {
      const float reach = radius + collider.radius;
      return glm::dot(local, local) <= reach * reach;
    }
    case ShapeType::Capsule: {
      const glm::vec3 axisPoint(0.0f, std::clamp(local.y, -collider.halfSegment, collider.halfSegment), 0.0f);
      const glm::vec3 gap = local - axisPoint;
      const float reach = radius + collider.radius;
      return glm::dot(gap, gap) <= reach * reach;
    }
    case ShapeType::Mesh: {
      // Triangles need the narrowphase: test a temporary sphere against the mesh object.
      if (collider.object == nullptr) return false;
      btSphereShape sphere(radius);
      btCollisionObject probe;
      probe.setCollisionShape(&sphere);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
      struct Touch : btCollisionWorld::ContactResultCallback {
        bool touched = false;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
          if (point.getDistance() <= 0.0f) touched = true;
          return 0.0f;
        }
      } touch;
      world_->contactPairTest(&probe, collider.object.get(), touch);
      return touch.touched;
    }
  }
  return false;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, const QueryFilter& filter) const {
  std::vector<ColliderId> found;
  if (!(radius >= 0.0f) || !IsFinite(centre)) return found;

  struct Gather : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } gather;
  const glm::vec3 reach(radius);
  broadphase_->aabbTest(ToBt(centre - reach), ToBt(centre + reach), gather);

  auto consider = [&](const ColliderRecord& collider) {
    if ((collider.layerBit & filter.layerMask) == 0) return;
    if (collider.isTrigger && !filter.hitTriggers) return;
    if (SphereTouches(collider, centre, radius)) found.push_back(collider.id);
  };
  for (const btCollisionObject* object : gather.objects) {
    const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (tag == nullptr) continue;
    if (tag->collider != nullptr) {
      consider(*tag->collider);
    } else if (tag->body != nullptr) {
      for (const ColliderRecord* child : tag->body->children) consider(*child);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// [SECTION] Step and contacts

void PhysicsWorld::Step(float dt) {
  if (RefuseDuringStep("PhysicsWorld::Step")) return;
  if (!(dt > 0.0f) || !std::isfinite(dt)) {
    spdlog::error("PhysicsWorld::Step: dt must be > 0 seconds, got {}", dt);
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  inStep_ = true;
  if (dt != dampingStep_) {
    dampingStep_ = dt;
    for (BodyRecord* body : bodyOrder_) ApplyDamping(*body);
    joints_.ForEach([dt](JointRecord& joint) {
      if (joint.isHinge) {
        static_cast<physics_detail::HingeConstraint*>(joint.constraint.get())->SetStep(dt);
      } else {
        static_cast<physics_detail::ConeTwistConstraint*>(joint.constraint.get())->SetStep(dt);
      }
    });
  }
  for (BodyRecord* body : bodyOrder_) {
    if (body->stale) continue;  // its owner says where it is when someone asks
    if (CanDeferMoves(*body)) {
      DeferMoves(*body, dt);
      continue;
    }
    CatchUp(*body);  // none expected: whatever made it ineligible read it first
    PrepareForStep(*body, dt);
    // Bullet's own first act of a step, for the bodies parked outside it (kinematic all).
    if (!body->inBulletWorld && body->rigidBody->getActivationState() != ISLAND_SLEEPING) {
      body->rigidBody->saveKinematicState(dt);
    }
  }

  // Exactly one step of dt: maxSubSteps 0 makes Bullet take the step as given.
  world_->stepSimulation(dt, 0, dt);

  drowsyBodies_.clear();
  for (BodyRecord* body : bodyOrder_) {
    if (!body->kinematic) {
      if (body->rigidBody->isActive()) SyncAttachedTriggers(*body);
      if (WakingChanges(*body->rigidBody)) drowsyBodies_.push_back(body);  // see WakeBodiesInBounds
    }
    if (!body->stale) NoteStepEnd(*body, dt);
  }
  // Bullet updates boxes before it moves things; refresh them so queries see where things are.
  world_->updateAabbs();
  CollectContacts();
  inStep_ = false;
  stepWallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// A body whose moves were only noted ends the step where the notes put it.
void PhysicsWorld::NoteStepEnd(BodyRecord& body, float dt) {
  const btTransform& end = body.noted.any ? body.noted.to : body.rigidBody->getWorldTransform();
  body.stepEndBefore = body.lastStepEnd;
  body.lastStepEnd = end;
  body.lastStepDt = dt;
  body.given.any = false;
}

void PhysicsWorld::PrepareForStep(BodyRecord& body, float dt) {
  btRigidBody& rigidBody = *body.rigidBody;
  if (body.pendingPosition || body.pendingRotation) {
    btTransform target = BodyTransform(body);
    if (body.pendingPosition) target.setOrigin(ToBt(*body.pendingPosition));
    if (body.pendingRotation) target.setRotation(ToBt(*body.pendingRotation));
    body.pendingPosition.reset();
    body.pendingRotation.reset();
    if (body.kinematic) {
      const btVector3 before = rigidBody.getWorldTransform().getOrigin();
      SetBodyTransform(body, target, /*teleport=*/false);
      body.velocityBeforeStep = ToGlm((rigidBody.getWorldTransform().getOrigin() - before) / dt);
    } else {
      SetBodyTransform(body, target, /*teleport=*/true);
      rigidBody.activate(true);
      body.velocityBeforeStep = ToGlm(rigidBody.getLinearVelocity());
    }
    SyncAttachedTriggers(body);
  } else {
    body.velocityBeforeStep = body.kinematic ? glm::vec3(0.0f) : ToGlm(rigidBody.getLinearVelocity());
  }
  if (body.pendingAngularAcceleration != glm::vec3(0.0f)) {
    rigidBody.setAngularVelocity(rigidBody.getAngularVelocity() +
                                 ToBt(body.pendingAngularAcceleration * dt) * rigidBody.getAngularFactor());
    body.pendingAngularAcceleration = glm::vec3(0.0f);
  }
}

// A parked body with no trigger to carry along is seen by nothing until someone asks about it,
// so its moves can wait (see "Stepping" in the header). Its centre is its frame (it has no solid
// part), and as a kinematic body it never sleeps and feels no torque.
bool PhysicsWorld::CanDeferMoves(const BodyRecord& body) {
  if (body.inBulletWorld || !body.kinematic || !body.centreAtFrame) return false;
  if (body.pendingAngularAcceleration != glm::vec3(0.0f)) return false;
  if (body.rigidBody->getActivationState() == ISLAND_SLEEPING) return false;
  for (const ColliderRecord* collider : body.colliders) {
    if (collider->placement == Placement::Standalone) return false;
  }
  return true;
}

// What PrepareForStep and saveKinematicState would do, noted instead of done: the move's target
// is built the same way, and where the body stood before it.
void PhysicsWorld::DeferMoves(BodyRecord& body, float dt) {
  BodyRecord::NotedMoves& noted = body.noted;
  if (!noted.any) {
    noted.any = true;
    noted.moved = false;
    noted.to = body.rigidBody->getWorldTransform();
    noted.from = body.rigidBody->getInterpolationWorldTransform();
  } else {
    noted.from = noted.to;  // the noted step's saveKinematicState would have left it there
  }
  body.velocityBeforeStep = glm::vec3(0.0f);
  if (body.pendingPosition || body.pendingRotation) {
    btTransform target = noted.to;
    if (body.pendingPosition) target.setOrigin(ToBt(*body.pendingPosition));
    if (body.pendingRotation) target.setRotation(ToBt(*body.pendingRotation));
    body.pendingPosition.reset();
    body.pendingRotation.reset();
    body.velocityBeforeStep = ToGlm((target.getOrigin() - noted.to.getOrigin()) / dt);
    noted.to = target;
    noted.moved = true;
  }
  noted.dt = dt;
}

// Bullet derives a kinematic body's velocity from its last step's move only, so the last noted
// step, replayed, leaves the body as every step done in turn would have.
void PhysicsWorld::CatchUp(const BodyRecord& body) const {
  if (body.stale) Refresh(body);
  BodyRecord::NotedMoves& noted = body.noted;
  if (!noted.any) return;
  noted.any = false;
  btRigidBody& rigidBody = *body.rigidBody;
  if (noted.moved) {
    rigidBody.setWorldTransform(noted.to);  // SetBodyTransform without teleport, centre at frame
    rigidBody.updateInertiaTensor();
  }
  rigidBody.setInterpolationWorldTransform(noted.from);
  rigidBody.saveKinematicState(noted.dt);
}

// A stale body was marked with no notes of the world's and stays parked until a call changes it,
// and every such call reads it first: so here it has no solid part, its centre is its frame, and
// nothing in Bullet's world holds on to it.
void PhysicsWorld::Refresh(const BodyRecord& body) const {
  body.stale = false;
  const std::optional<StaleBodyState> state = staleSource_(body.staleKey);
  if (!state || !IsFinite(state->pose.position) || !IsFinite(state->velocity) || !IsFinite(state->angularVelocity)) {
    return;
  }
  btRigidBody& rigidBody = *body.rigidBody;
  const btTransform frame = PoseTransform(state->pose);
  rigidBody.setWorldTransform(frame);
  rigidBody.setInterpolationWorldTransform(frame);
  rigidBody.updateInertiaTensor();
  rigidBody.setLinearVelocity(ToBt(state->velocity) * rigidBody.getLinearFactor());
  rigidBody.setAngularVelocity(ToBt(state->angularVelocity) * rigidBody.getAngularFactor());
  body.given = {true, state->velocity, state->angularVelocity};
  body.lastStepEnd = frame;
}

// Reads every manifold once and hands the touching pairs to the tracker, which diffs them with
// the last step. Nothing is delivered from here.
void PhysicsWorld::CollectContacts() {
  contacts_.BeginStep();
  const int manifoldCount = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int pointCount = manifold->getNumContacts();
    if (pointCount == 0) continue;
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    for (int p = 0; p < pointCount; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      const ColliderRecord* c0 = ColliderOfContact(object0, point.m_index0);
      const ColliderRecord* c1 = ColliderOfContact(object1, point.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
      const bool isTrigger = c0->isTrigger || c1->isTrigger;
      if (point.getDistance() > (isTrigger ? 0.0f : kContactOffset)) continue;

      // Bullet's normal points from object 1 towards object 0; events want it from b towards a.
      const bool swap = c1->id < c0->id;
      const ColliderRecord& a = swap ? *c1 : *c0;
      const ColliderRecord& b = swap ? *c0 : *c1;
      ContactPoint contact;
      contact.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      contact.normal = ToGlm(swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
      contact.separation = point.getDistance();

      ContactTracker::PairInfo info;
      info.a = a.id;
      info.b = b.id;
      info.isTrigger = isTrigger;
      info.userA = a.userValue;
      info.userB = b.userValue;
      info.bodyA = a.body ? a.body->id : BodyId{};
      info.bodyB = b.body ? b.body->id : BodyId{};
      const glm::vec3 velocityA = a.body ? a.body->velocityBeforeStep : glm::vec3(0.0f);
      const glm::vec3 velocityB = b.body ? b.body->velocityBeforeStep : glm::vec3(0.0f);
      info.relativeVelocity = velocityA - velocityB;
      contacts_.AddContact(info, contact);
    }
  }
  contacts_.EndStep();
}

}  // namespace engine
