#include "game/ai/IAPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/characters/Character.h"

ENGINE_REFLECT(IAPlayer) {}

void IAPlayer::Awake() {
  VDBehaviour::Awake();
  _character = GetComponentInChildren<Character>(true);
  _navMeshAgent = GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* a = _navMeshAgent.Get()) a->SetSpeed(0.9f * Character::SPEED);
}

void IAPlayer::Launch(float distance) {
  Character* fighter = _character.Get();
  engine::NavMeshAgent* a = _navMeshAgent.Get();
  if (!fighter || !fighter->isAlive() || !a) return;
  if (a->isOnNavMesh()) {
    a->SetEnabled(true);
    a->SetIsStopped(false);
    return;
  }
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(transform().position(), distance, hit)) {
    transform().SetPosition(hit.position);
    a->SetEnabled(true);  // an agent that is enabled joins the mesh where its object stands
    a->Warp(hit.position);
    a->SetIsStopped(false);
    _isSearching = false;
    return;
  }
  InvokeCallback(LAUNCH_RETRY_STEP, [this, distance] { Launch(distance + LAUNCH_RETRY_STEP); });
}

void IAPlayer::Stop() {
  engine::NavMeshAgent* a = _navMeshAgent.Get();
  if (!a) return;
  if (a->isOnNavMesh()) a->SetIsStopped(true);
  a->SetEnabled(false);
}
