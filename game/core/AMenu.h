#pragma once
// AMenu: the base of every screen and panel. Display() shows the menu by activating its own object
// (and so everything under it); Hide() deactivates it. Screens override them to add transitions.

#include "game/core/VDBehaviour.h"

class AMenu : public VDBehaviour {
  ENGINE_COMPONENT(AMenu, VDBehaviour)

 public:
  virtual void Display();
  virtual void Hide();

 protected:
  AMenu() = default;
};
