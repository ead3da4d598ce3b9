#include "game/characters/Character.h"

#include "engine/core/GameObject.h"
#include "game/ai/IAPlayer.h"
#include "game/core/Player.h"

ENGINE_REFLECT(Character) {
  t.Field("crown", &Character::crown);
  t.Operation("SetIA", &Character::SetIA);
}

IAPlayer* Character::GetAgent() const { return _IAAgent.Get(); }

void Character::Awake() {
  VDBehaviour::Awake();
  if (crown) crown->SetActive(false);
  SPEED = 1.75f;
  INITIAL_SPEED = SPEED;
}

void Character::Init(const std::string& pseudo) {
  _infos.name = pseudo;
  _isAlive = true;
}

void Character::SetIA() { _IAAgent = gameObject().AddComponent<IAPlayer>(); }

void Character::InitColor(const engine::Color& color) { _infos.color = color; }

void Character::GameStateChanged(Game::States newState) {
  _isControlable = false;
  if (newState != Game::States::Playing) return;
  _isControlable = true;
  if (!IsPlayer()) return;  // a bot starts moving here once locomotion exists
  _timerInvicibility = 1.5f;
}

bool Character::IsPlayer() const { return PLAYER && PLAYER->character() == this; }

float Character::GetSpeed() const {
  float s = SPEED;
  if (IsPlayer()) s *= PLAYER_SPEED_MULTIPLIER;
  return s;
}

void Character::SetSpeed(float value) { SPEED = value; }
void Character::Boost(float boost) { SPEED = INITIAL_SPEED + boost; }
