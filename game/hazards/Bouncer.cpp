/*
 * Turns a trigger contact into a throw. Awake caches the animator; OnTriggerEnter springs the pad,
 * then hands the fighter to its own GoToSpot with the landing transform and the arc height.
 */
#include "game/hazards/Bouncer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/characters/Character.h"
#include "game/hazards/HazardSound.h"

ENGINE_REFLECT(Bouncer) {
  t.Field("strength", &Bouncer::strength);
  t.Field("spot", &Bouncer::spot);
}

void Bouncer::Awake() {
  VDBehaviour::Awake();
  _animator = GetComponent<engine::Animator>();
}

void Bouncer::OnTriggerEnter(engine::Collider& other) {
  Character* fighter = other.gameObject().GetComponent<Character>();
  if (!fighter) return;
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Bounce");
  PlayHazardSound("Bounce", transform());
  if (auto* puff = GetComponentInChildren<engine::ParticleSystem>()) puff->Play();
  engine::Transform* target = spot.Get();
  // The pad has already sprung by now, so one without a spot still animates, sounds and puffs, but
  // throws nobody and logs nothing.
  if (!target) return;
  engine::Trace::Event("bounce", {{"name", fighter->infos().name}, {"spot", engine::Trace::Vec(target->position())}});
  fighter->GoToSpot(*target, strength);
}
