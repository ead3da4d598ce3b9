/*
 * Registers the component for reflection, with no fields or operations listed.
 */
#include "game/bonuses/BonusManager.h"

ENGINE_REFLECT(BonusManager) {}
