#include "game/core/AMenu.h"

#include "engine/core/GameObject.h"

ENGINE_REFLECT(AMenu) {
  t.Operation("Display", &AMenu::Display);
  t.Operation("Hide", &AMenu::Hide);
}

void AMenu::Display() { gameObject().SetActive(true); }
void AMenu::Hide() { gameObject().SetActive(false); }
