/*
 * Registers the panel's fields with reflection and defines no behaviour of its own.
 */
#include "game/ui/MenuUnlock.h"

ENGINE_REFLECT(MenuUnlock) {
  t.Field("delayDisplayNoThanks", &MenuUnlock::delayDisplayNoThanks);
  t.Field("weapon", &MenuUnlock::weapon);
  t.Field("bGetIt", &MenuUnlock::bGetIt);
  t.Field("bNoThanks", &MenuUnlock::bNoThanks);
}
