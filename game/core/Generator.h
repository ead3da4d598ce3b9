#pragma once
// Generator: the base of the arena's spawners (weapon pedestals, fighters). The arena calls Reset()
// and then Init() on each of its generators every time it is reset.

#include "game/core/VDBehaviour.h"

class Generator : public VDBehaviour {
  ENGINE_COMPONENT(Generator, VDBehaviour)
 public:
  virtual void Init() {}
  virtual void Reset() {}
};
