#include "engine/physics/PhysicsSystem.h"

// Index:
//   [SECTION] Helpers
//   [SECTION] The step
//   [SECTION] Colliders
//   [SECTION] Bodies
//   [SECTION] Joints
//   [SECTION] Contact delivery
//   [SECTION] Queries

#include <algorithm>
#include <optional>

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// [SECTION] Helpers

namespace {

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash;
}

// Changes whenever a transform from `object` up to (not including) `stop` changes, and whenever
// that chain of objects itself changes (re-parenting). Walking to `stop` only means a body's own
// motion leaves the signatures of its colliders alone.
std::uint64_t ChainSignature(const GameObject& object, const GameObject* stop) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const GameObject* o = &object; o != nullptr && o != stop; o = o->parent()) {
    hash = Mix(hash, static_cast<std::uint32_t>(o->GetInstanceID()));
    hash = Mix(hash, o->transform().changeCount());
  }
  return hash;
}

int DepthOf(const GameObject& object) {
  int depth = 0;
  for (const GameObject* o = object.parent(); o != nullptr; o = o->parent()) ++depth;
  return depth;
}

// World colliders (and stale bodies) carry their component's registry slot, so an event resolves
// to the component exactly like a weak handle does (and to nothing once it is gone).
std::uint64_t UserValueOf(const Object& component) {
  return (static_cast<std::uint64_t>(component.registrySlot()) << 32) | component.registryGeneration();
}

Object* ObjectFromUserValue(std::uint64_t value) {
  return ObjectRegistry::Resolve(static_cast<std::uint32_t>(value >> 32),
                                 static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
}

Collider* ColliderFromUserValue(std::uint64_t value) { return static_cast<Collider*>(ObjectFromUserValue(value)); }

}  // namespace

PhysicsSystem& PhysicsSystem::Of(Scene& scene) { return scene.GetOrAddSystem<PhysicsSystem>(); }

PhysicsSystem::PhysicsSystem() {
  world_.SetStaleBodySource([this](std::uint64_t key) { return StaleStateOf(key); });
}

// [SECTION] The step

void PhysicsSystem::FixedStep(float fixedDeltaTime) {
  if (stepping_) {
    spdlog::error(
        "PhysicsSystem::FixedStep: called from a contact callback; "
        "contact callbacks must not step the scene");
    return;
  }
  stepping_ = true;
  SyncTransforms();
  // A joint made in the world stays there until one of its bodies leaves it, and RemoveBody then
  // forgets it: only the joints not made yet need a look.
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    Joint* joint = joints_[i].Get();
    if (joint != nullptr && !joint->id_) TryCreateJoint(*joint, /*complain=*/true);
  }
  for (const Handle<Rigidbody>& handle : bodies_) {
    Rigidbody* body = handle.Get();
    if (body == nullptr) continue;
    if (body->pendingPosition_) world_.MovePosition(body->id_, *body->pendingPosition_);
    if (body->pendingRotation_) world_.MoveRotation(body->id_, *body->pendingRotation_);
    body->movedByRequest_ = body->pendingPosition_ || body->pendingRotation_;
    body->pendingPosition_.reset();
    body->pendingRotation_.reset();
  }
  world_.Step(fixedDeltaTime);
  WriteBackTransforms();
  DeliverContacts();
  stepping_ = false;
}

void PhysicsSystem::SyncTransforms() {
  if (bodyOrderDirty_) SortBodiesByDepth();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (Rigidbody* body = bodies_[i].Get()) SyncBody(*body);
  }
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider* collider = colliders_[i].Get();
    if (collider != nullptr && collider->inWorld_) SyncCollider(*collider);
  }
}

void PhysicsSystem::SortBodiesByDepth() {
  std::erase_if(bodies_, [](const Handle<Rigidbody>& h) { return !h; });  // none expected
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const Handle<Rigidbody>& a, const Handle<Rigidbody>& b) { return a->depth_ < b->depth_; });
  for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->listIndex_ = i;
  bodyOrderDirty_ = false;
}

void PhysicsSystem::SyncBody(Rigidbody& body) {
  // A parked bone is not synced at all: the world asks StaleStateOf when it needs it. One question
  // to the world marks it for all the steps it stays parked and unread.
  if (body.isKinematic_ && !body.pendingPosition_ && !body.pendingRotation_ &&
      (body.stale_ || world_.MarkStale(body.id_, UserValueOf(body)))) {
    body.stale_ = true;
    return;
  }
  // The stamp changes exactly when a transform on the body's chain, or the chain, changed.
  const std::uint64_t stamp = body.transform().worldStamp();
  if (stamp == body.worldStamp_) return;
  body.worldStamp_ = stamp;
  const Transform::WorldValues& frame = body.transform().world();  // kept by the transform: no copy
  const Pose pose{glm::vec3(frame.matrix[3]), frame.rotation};
  if (body.isKinematic_) {
    world_.MoveTo(body.id_, pose);  // (a body left stale is read first: no longer stale)
  } else {
    world_.SetBodyPose(body.id_, pose);
  }
  const int depth = DepthOf(body.gameObject());
  if (depth != body.depth_) {
    body.depth_ = depth;
    bodyOrderDirty_ = true;
  }
  const glm::vec3 scale = frame.scale;
  if (scale != body.appliedScale_) {
    // The body's scale reaches every collider on it, wherever they sit below it; they are placed
    // in the order of the collider list, as a walk over that list would place them.
    body.appliedScale_ = scale;
    scaledColliders_ = body.colliders_;
    std::sort(scaledColliders_.begin(), scaledColliders_.end(),
              [](const Collider* a, const Collider* b) { return a->listIndex_ < b->listIndex_; });
    for (Collider* collider : scaledColliders_) PlaceCollider(*collider, false);
  }
}

std::optional<PhysicsWorld::StaleBodyState> PhysicsSystem::StaleStateOf(std::uint64_t key) {
  auto* body = static_cast<Rigidbody*>(ObjectFromUserValue(key));
  if (body == nullptr) return std::nullopt;
  body->stale_ = false;
  if (body->gameObject().isBeingDestroyed()) return std::nullopt;
  const Transform::WorldValues& frame = body->transform().world();
  PhysicsWorld::StaleBodyState state;
  state.pose = Pose{glm::vec3(frame.matrix[3]), frame.rotation};
  // Carried rigidly by the nearest body above it; when that one is stale too, asking refreshes it
  // first, so a chain of bones moves as one with the fighter at its top.
  for (const GameObject* o = body->gameObject().parent(); o != nullptr; o = o->parent()) {
    const Rigidbody* carrier = o->GetComponent<Rigidbody>();
    if (carrier != nullptr && carrier->id_ && carrier->system_ == this) {
      const PhysicsWorld::BodyMotion motion = world_.GetStepMotion(carrier->id_);
      state.velocity = motion.velocity + glm::cross(motion.angularVelocity, state.pose.position - motion.centre);
      state.angularVelocity = motion.angularVelocity;
      break;
    }
  }
  return state;
}

void PhysicsSystem::WriteBackTransforms() {
  if (bodyOrderDirty_) SortBodiesByDepth();
  // Parents come first, so a child body's transform is set relative to its parent's new pose.
  for (const Handle<Rigidbody>& handle : bodies_) {
    Rigidbody* body = handle.Get();
    if (body == nullptr) continue;
    std::optional<Pose> pose;
    if (body->isKinematic_) {
      if (body->movedByRequest_) pose = world_.GetBodyPose(body->id_);
    } else {
      pose = world_.AwakeBodyPose(body->id_);  // none while it sleeps
    }
    body->movedByRequest_ = false;
    if (!pose) continue;
    body->transform().SetPositionAndRotation(pose->position, pose->rotation);
    body->worldStamp_ = body->transform().worldStamp();
  }
}

// [SECTION] Colliders

Rigidbody* PhysicsSystem::BodyFor(const Collider& collider) const {
  if (!collider.CanBelongToBody()) return nullptr;
  for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
    if (Rigidbody* body = o->GetComponent<Rigidbody>(); body != nullptr && body->id_) return body;
  }
  return nullptr;
}

// Puts the collider where its transform says, on the body it belongs to now, creating its world
// record the first time.
void PhysicsSystem::PlaceCollider(Collider& collider, bool reshape) {
  Rigidbody* body = BodyFor(collider);
  const WorldFrame own = WorldFrame::Of(collider.gameObject());
  Pose pose;
  pose.position = collider.UsesCenter() ? own.TransformPoint(collider.center_) : own.position();
  pose.rotation = own.rotation * collider.ShapeRotation();
  if (body != nullptr) {
    const WorldFrame frame = WorldFrame::Of(body->gameObject());
    const glm::quat toBody = glm::inverse(frame.rotation);
    pose.position = toBody * (pose.position - frame.position());
    pose.rotation = toBody * pose.rotation;
  }
  const BodyId bodyId = body != nullptr ? body->id_ : BodyId{};
  const glm::vec3 scale = collider.ShapeScale(own.scale);
  const int layer = collider.gameObject().layer();

  if (!collider.id_) {
    if (!collider.HasShape()) return;
    WarnIfStaticBelowBody(collider);
    ColliderDesc desc;
    desc.shape = collider.DescribeShape();
    desc.body = bodyId;
    desc.pose = pose;
    desc.scale = scale;
    desc.layer = layer;
    desc.isTrigger = collider.isTrigger_;
    desc.enabled = collider.inWorld_;
    desc.userValue = UserValueOf(collider);
    collider.id_ = world_.CreateCollider(desc);  // logs why when it fails
    if (!collider.id_) {
      spdlog::error("PhysicsSystem: the {} on '{}' stays out of the world until its shape is fixed",
                    collider.GetType().name, collider.name());
      return;
    }
    collider.listIndex_ = colliders_.size();
    colliders_.emplace_back(&collider);
  } else {
    if (world_.GetColliderBody(collider.id_) != bodyId) {
      world_.SetColliderBody(collider.id_, bodyId, pose);
    } else {
      world_.SetColliderPose(collider.id_, pose);
    }
    if (reshape || scale != collider.appliedScale_) {
      world_.SetColliderShape(collider.id_, collider.DescribeShape(), scale);
    }
    if (layer != collider.appliedLayer_) world_.SetColliderLayer(collider.id_, layer);
  }
  SetBodyOf(collider, body);
  collider.appliedScale_ = scale;
  collider.appliedLayer_ = layer;
  collider.signature_ = ChainSignature(collider.gameObject(), body != nullptr ? &body->gameObject() : nullptr);
}

void PhysicsSystem::SetBodyOf(Collider& collider, Rigidbody* body) {
  Rigidbody* old = collider.body_.Get();
  if (old == body) return;
  if (old != nullptr) std::erase(old->colliders_, &collider);
  if (body != nullptr) body->colliders_.push_back(&collider);
  collider.body_ = body;
}

void PhysicsSystem::WarnIfStaticBelowBody(const Collider& collider) const {
  if (collider.CanBelongToBody()) return;
  for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
    const Rigidbody* body = o->GetComponent<Rigidbody>();
    if (body == nullptr || !body->id_) continue;
    spdlog::warn(
        "PhysicsSystem: the {} on '{}' lies below the Rigidbody of '{}' but can only be "
        "static: it is carried along like a teleported static collider and still collides "
        "with that body; move it out from under the body or use primitive colliders",
        collider.GetType().name, collider.name(), body->name());
    return;
  }
}

void PhysicsSystem::SyncCollider(Collider& collider) {
  const Rigidbody* body = collider.body_.Get();
  const std::uint64_t signature =
      ChainSignature(collider.gameObject(), body != nullptr ? &body->gameObject() : nullptr);
  if (signature != collider.signature_ || collider.gameObject().layer() != collider.appliedLayer_) {
    PlaceCollider(collider, false);
  }
}

void PhysicsSystem::EnableCollider(Collider& collider) {
  collider.system_ = this;
  collider.inWorld_ = true;
  if (!collider.id_) {
    PlaceCollider(collider, true);
    return;
  }
  // Bring the record up to date while it is still out of the simulation, then let it in.
  PlaceCollider(collider, false);
  world_.SetColliderEnabled(collider.id_, true);
}

void PhysicsSystem::DisableCollider(Collider& collider) {
  collider.inWorld_ = false;
  if (collider.id_) world_.SetColliderEnabled(collider.id_, false);
}

void PhysicsSystem::DestroyCollider(Collider& collider) {
  collider.inWorld_ = false;
  if (collider.id_) {
    world_.DestroyCollider(collider.id_);
    const std::size_t index = collider.listIndex_;
    if (index < colliders_.size() && colliders_[index].Get() == &collider) {
      colliders_[index] = colliders_.back();
      if (Collider* moved = colliders_[index].Get()) moved->listIndex_ = index;
      colliders_.pop_back();
    }
  }
  collider.id_ = {};
  SetBodyOf(collider, nullptr);
  collider.system_ = nullptr;
}

void PhysicsSystem::RefreshCollider(Collider& collider, bool reshape) {
  if (collider.id_) {
    PlaceCollider(collider, reshape);
  } else if (collider.inWorld_) {
    PlaceCollider(collider, true);  // an earlier shape was refused: try again with this one
  }
}

// [SECTION] Bodies

void PhysicsSystem::AddBody(Rigidbody& body) {
  if (body.id_) return;
  RigidbodyDesc desc = body.Describe();
  const WorldFrame frame = WorldFrame::Of(body.gameObject());
  desc.pose = Pose{frame.position(), frame.rotation};
  body.id_ = world_.CreateBody(desc);  // logs why when it fails
  if (!body.id_) {
    spdlog::error(
        "PhysicsSystem: the Rigidbody on '{}' stays out of the world; fix its settings and "
        "enable it again",
        body.name());
    return;
  }
  body.system_ = this;
  body.stale_ = false;
  body.startVelocity_ = glm::vec3(0.0f);
  body.startAngularVelocity_ = glm::vec3(0.0f);
  body.worldStamp_ = body.transform().worldStamp();
  body.appliedScale_ = frame.scale;
  body.depth_ = DepthOf(body.gameObject());
  body.listIndex_ = bodies_.size();
  bodies_.emplace_back(&body);
  bodyOrderDirty_ = true;
  AttachCollidersBelow(body);
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    if (Joint* joint = joints_[i].Get()) TryCreateJoint(*joint, false);
  }
}

void PhysicsSystem::TeleportBody(Rigidbody& body) {
  if (!body.id_) return;
  const WorldFrame frame = WorldFrame::Of(body.gameObject());
  world_.SetBodyPose(body.id_, Pose{frame.position(), frame.rotation});
  body.worldStamp_ = body.transform().worldStamp();
}

void PhysicsSystem::AttachCollidersBelow(Rigidbody& body) {
  std::vector<Collider*> below;
  body.gameObject().GetComponentsInChildren<Collider>(below, /*includeInactive=*/true);
  for (Collider* collider : below) {
    if (collider->id_ && collider->system_ == this && BodyFor(*collider) == &body) {
      PlaceCollider(*collider, false);
    }
  }
}

void PhysicsSystem::RemoveBody(Rigidbody& body) {
  if (!body.id_) return;
  const BodyId id = body.id_;
  body.id_ = {};
  body.pendingPosition_.reset();
  body.pendingRotation_.reset();
  body.movedByRequest_ = false;
  world_.DestroyBody(id);  // its colliders stay, static where they stand; its joints end
  body.stale_ = false;
  const std::size_t index = body.listIndex_;
  if (index < bodies_.size() && bodies_[index].Get() == &body) {
    bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < bodies_.size(); ++i) bodies_[i]->listIndex_ = i;
  }
  // Its colliders go to the next body up, or stay static; those being destroyed with it stay
  // where the world left them until their own OnDestroy.
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider* collider = colliders_[i].Get();
    if (collider == nullptr || !(collider->body_.Get() == &body)) continue;
    SetBodyOf(*collider, nullptr);
    if (!collider->gameObject().isBeingDestroyed()) PlaceCollider(*collider, false);
  }
  for (const Handle<Joint>& handle : joints_) {
    Joint* joint = handle.Get();
    if (joint != nullptr && joint->id_ && !world_.JointExists(joint->id_)) joint->id_ = {};
  }
  body.system_ = nullptr;
}

// [SECTION] Joints

void PhysicsSystem::AddJoint(Joint& joint) {
  joint.system_ = this;
  joint.listIndex_ = joints_.size();
  joints_.emplace_back(&joint);
  TryCreateJoint(joint, false);
}

void PhysicsSystem::RemoveJoint(Joint& joint) {
  if (joint.id_ && world_.JointExists(joint.id_)) world_.DestroyJoint(joint.id_);
  joint.id_ = {};
  const std::size_t index = joint.listIndex_;
  if (index < joints_.size() && joints_[index].Get() == &joint) {
    joints_[index] = joints_.back();
    if (Joint* moved = joints_[index].Get()) moved->listIndex_ = index;
    joints_.pop_back();
  }
  joint.system_ = nullptr;
}

void PhysicsSystem::RemakeJoint(Joint& joint) {
  if (joint.id_ && world_.JointExists(joint.id_)) world_.DestroyJoint(joint.id_);
  joint.id_ = {};
  TryCreateJoint(joint, false);
}

void PhysicsSystem::TryCreateJoint(Joint& joint, bool complain) {
  if (joint.id_) {
    if (world_.JointExists(joint.id_)) return;
    joint.id_ = {};  // one of its bodies left the world
  }
  const Rigidbody* self = joint.GetComponent<Rigidbody>();
  if (self == nullptr) {
    // Only a step complains: a Rigidbody added right after the joint is fine.
    if (complain && !joint.warned_) {
      spdlog::warn("PhysicsSystem: the {} on '{}' needs a Rigidbody on the same object; add one", joint.GetType().name,
                   joint.name());
      joint.warned_ = true;
    }
    return;
  }
  if (!self->id_) return;
  BodyId other;
  if (const Rigidbody* connected = joint.connectedBody_.Get()) {
    if (!connected->id_) return;  // waits for it to enter the world
    other = connected->id_;
  }
  if (other == self->id_) {
    if (!joint.warned_) {
      spdlog::error("PhysicsSystem: the {} on '{}' is connected to its own body; connect another", joint.GetType().name,
                    joint.name());
      joint.warned_ = true;
    }
    return;
  }
  joint.id_ = joint.CreateInWorld(world_, self->id_, other, joint.transform().lossyScale());
}

// [SECTION] Contact delivery

bool PhysicsSystem::Touching(const Collider* a, const Collider* b) {
  return a != nullptr && b != nullptr && a->inWorld_ && b->inWorld_;
}

namespace {

// The record side `self` receives: `other` is the collider it touched. `flip` when self is the
// event's b side (the world's normals point from b towards a, its velocity is a's minus b's).
Collision MakeCollision(const CollisionEvent& event, Collider& self, Collider& other, bool flip) {
  Collision collision;
  collision.collider = &other;
  collision.rigidbody = other.attachedRigidbody();
  collision.gameObject = &other.gameObject();
  collision.thisCollider = &self;
  collision.relativeVelocity = flip ? event.relativeVelocity : -event.relativeVelocity;
  collision.contactCount = event.contactCount;
  collision.contacts = event.contacts;
  if (flip) {
    for (std::uint32_t i = 0; i < collision.contactCount; ++i) {
      collision.contacts[i].normal = -collision.contacts[i].normal;
    }
  }
  return collision;
}

}  // namespace

void PhysicsSystem::CollectReceivers(Collider& collider, uint8_t hook, std::vector<Handle<Component>>& out) const {
  out.clear();
  auto addComponentsOf = [&out, hook](const GameObject& object) {
    for (const auto& component : object.components()) {
      if (component.get() != &object.transform() && (component->contactHooks() & hook) != 0) {
        out.emplace_back(component.get());
      }
    }
  };
  const GameObject& own = collider.gameObject();
  addComponentsOf(own);
  const Rigidbody* body = collider.body_.Get();
  if (body != nullptr && &body->gameObject() != &own) addComponentsOf(body->gameObject());
}

void PhysicsSystem::DeliverSide(ContactPhase phase, const Handle<Collider>& selfHandle,
                                const Handle<Collider>& otherHandle, Collider* self, Collider* other,
                                const CollisionEvent* event, bool flip) {
  if (!Touching(self, other)) return;
  CollectReceivers(*self, event != nullptr ? kCollisionHooks : kTriggerHooks, receivers_);
  if (receivers_.empty()) return;
  std::optional<Collision> seen;
  if (event != nullptr) seen = MakeCollision(*event, *self, *other, flip);
  const Collision* collision = seen ? &*seen : nullptr;
  std::uint64_t checkedAt = callbacksMade_;
  for (const Handle<Component>& handle : receivers_) {
    // Checked again after every call: the last callback may have removed either side.
    if (callbacksMade_ != checkedAt) {
      self = selfHandle.Get();
      other = otherHandle.Get();
      if (!Touching(self, other)) return;
      checkedAt = callbacksMade_;
    }
    Component* receiver = handle.Get();
    if (receiver == nullptr || !receiver->isActiveAndEnabled()) continue;
    ++callbacksMade_;
    if (collision != nullptr) {
      switch (phase) {
        case ContactPhase::Enter:
          receiver->OnCollisionEnter(*collision);
          break;
        case ContactPhase::Stay:
          receiver->OnCollisionStay(*collision);
          break;
        case ContactPhase::Exit:
          receiver->OnCollisionExit(*collision);
          break;
      }
    } else {
      switch (phase) {
        case ContactPhase::Enter:
          receiver->OnTriggerEnter(*other);
          break;
        case ContactPhase::Stay:
          receiver->OnTriggerStay(*other);
          break;
        case ContactPhase::Exit:
          receiver->OnTriggerExit(*other);
          break;
      }
    }
  }
}

// Between two callbacks nothing can remove a collider, so a side's colliders are looked up again
// only when a callback ran since they were last looked up.
void PhysicsSystem::DeliverContacts() {
  // The world's lists stay as they are until the next step, whatever the callbacks do.
  auto deliver = [this](ContactPhase phase, std::uint64_t userA, std::uint64_t userB, const CollisionEvent* event) {
    Collider* a = ColliderFromUserValue(userA);
    Collider* b = ColliderFromUserValue(userB);
    const Handle<Collider> handleA = a;
    const Handle<Collider> handleB = b;
    const std::uint64_t before = callbacksMade_;
    DeliverSide(phase, handleA, handleB, a, b, event, false);
    if (callbacksMade_ != before) {
      a = handleA.Get();
      b = handleB.Get();
    }
    DeliverSide(phase, handleB, handleA, b, a, event, true);
  };
  const std::vector<TriggerEvent>& triggers = world_.TriggerEvents();
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    const TriggerEvent event = triggers[i];
    deliver(event.phase, event.userA, event.userB, nullptr);
  }
  const std::vector<CollisionEvent>& collisions = world_.CollisionEvents();
  for (std::size_t i = 0; i < collisions.size(); ++i) {
    const CollisionEvent event = collisions[i];
    deliver(event.phase, event.userA, event.userB, &event);
  }
  receivers_.clear();
}

// [SECTION] Queries

Collider* PhysicsSystem::ColliderOf(ColliderId collider) const {
  if (!world_.ColliderExists(collider)) return nullptr;
  return ColliderFromUserValue(world_.GetColliderUserValue(collider));
}

Rigidbody* PhysicsSystem::RigidbodyOf(const RaycastHit& hit) const {
  Collider* collider = ColliderOf(hit.collider);
  return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& centre, float radius,
                                                    const QueryFilter& filter) const {
  std::vector<Collider*> found;
  for (ColliderId id : world_.OverlapSphere(centre, radius, filter)) {
    if (Collider* collider = ColliderOf(id)) found.push_back(collider);
  }
  return found;
}

}  // namespace engine
