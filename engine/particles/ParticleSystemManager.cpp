#include "engine/particles/ParticleSystemManager.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ParticleSystemManager& ParticleSystemManager::Of(Scene& scene) {
  if (ParticleSystemManager* existing = scene.GetSystem<ParticleSystemManager>()) return *existing;
  ParticleSystemManager& manager = scene.GetOrAddSystem<ParticleSystemManager>(scene);
  // The filler looks the manager up each frame, so the order in which the scene's systems go at
  // the end does not matter.
  RenderSystem::Of(scene).AddFrameFiller([](Scene& s, RenderFrame& frame) {
    if (const ParticleSystemManager* particles = s.GetSystem<ParticleSystemManager>())
      particles->FillBatches(frame.particles);
  });
  return manager;
}

void ParticleSystemManager::Register(ParticleSystem& system) {
  // Appended: a system enabled during the frame's walk is past the walk's end and steps next frame.
  systems_.push_back(&system);
}

void ParticleSystemManager::Unregister(ParticleSystem& system) {
  for (Handle<ParticleSystem>& h : systems_) {
    if (h.Get() == &system) {
      h.Reset();
      hasHoles_ = true;
      break;
    }
  }
  if (!stepping_ && hasHoles_) {
    std::erase_if(systems_, [](const Handle<ParticleSystem>& h) { return !h; });
    hasHoles_ = false;
  }
}

std::size_t ParticleSystemManager::systemCount() const {
  std::size_t count = 0;
  for (const Handle<ParticleSystem>& h : systems_) count += h ? 1 : 0;
  return count;
}

// [SECTION] The frame

void ParticleSystemManager::AfterTimedCalls() {
  const float dt = scene_.clock().deltaTime();
  stepping_ = true;
  records_.clear();
  const std::size_t count = systems_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (ParticleSystem* system = systems_[i].Get()) {
      system->Simulate(dt, records_);
    } else {
      hasHoles_ = true;  // destroyed without being disabled first (never the usual path)
    }
  }
  Deliver();
  records_.clear();
  stepping_ = false;
  if (hasHoles_) {
    std::erase_if(systems_, [](const Handle<ParticleSystem>& h) { return !h; });
    hasHoles_ = false;
  }
}

// [SECTION] Collision messages

bool ParticleSystemManager::AlreadyReached(std::size_t first, std::size_t index, const GameObject* receiver) const {
  for (std::size_t j = first; j < index; ++j) {
    if (records_[j].hit.Get() == receiver || records_[j].body.Get() == receiver) return true;
  }
  return false;
}

void ParticleSystemManager::Deliver() {
  // Nothing appends to records_ while delivering: only stepping records hits.
  std::size_t first = 0;  // the first record of the current record's system
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const ParticleSystem::CollisionRecord& record = records_[i];
    if (i > 0 && !record.system.SameTarget(records_[i - 1].system)) first = i;
    if (!record.system) continue;  // SendTo checks again before every call
    if (GameObject* hit = record.hit.Get(); hit != nullptr && !AlreadyReached(first, i, hit)) {
      SendTo(*hit, record.source, record.system);
    }
    if (GameObject* body = record.body.Get(); body != nullptr && !AlreadyReached(first, i, body)) {
      SendTo(*body, record.source, record.system);
    }
    if (GameObject* own = record.source.Get()) SendTo(*own, record.hit, record.system);
  }
}

void ParticleSystemManager::SendTo(GameObject& receiver, const Handle<GameObject>& other,
                                   const Handle<ParticleSystem>& system) {
  // Handles first: a message may add, remove or destroy components, objects and the system.
  receivers_.clear();
  for (const auto& component : receiver.components()) receivers_.push_back(component.get());
  for (const Handle<Component>& h : receivers_) {
    const ParticleSystem* source = system.Get();
    GameObject* otherObject = other.Get();
    if (source == nullptr || !source->isActiveAndEnabled() || otherObject == nullptr) return;
    Component* component = h.Get();
    if (component == nullptr || !component->isActiveAndEnabled()) continue;
    component->OnParticleCollision(*otherObject);
  }
}

// [SECTION] Drawing

void ParticleSystemManager::FillBatches(std::vector<ParticleBatch>& out) const {
  for (const Handle<ParticleSystem>& h : systems_) {
    const ParticleSystem* system = h.Get();
    if (system == nullptr || !system->renderer.enabled || system->particleCount() == 0) continue;
    out.emplace_back();
    system->FillBatch(out.back());
  }
}

}  // namespace engine
