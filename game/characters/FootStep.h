#pragma once
// FootStep: leaves coloured footprints behind a running fighter. The print template is the fighter's
// hidden child "FootStep" with two children, the left and the right print; every 0.275 s of play a
// copy goes into the game's trash at the fighter's feet, turned to face back, alternating feet, and
// is destroyed 5 s later. A print is as big as the template is on the fighter. No prints while climbing or airborne.

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class Character;

class FootStep : public VDBehaviour {
  ENGINE_COMPONENT(FootStep, VDBehaviour)

 public:
  /// Seconds between two prints, and how long a print stays [Units: s of game clock].
  static constexpr float kInterval = 0.275f;
  static constexpr float kPrintLife = 5.0f;

  void SetFootColor(const engine::Color& color) { _color = color; }
  const engine::Color& footColor() const { return _color; }
  /// Finds the print template, colours it (particle systems take the colour; mesh prints take its
  /// red, green and blue and keep their own alpha) and hides it.
  void SetFootPrints();
  /// Starts dropping prints (play has begun).
  void Launch();
  /// Stops dropping prints (death).
  void Cancel();
  void DropFootStep();
  int printsDropped() const { return _footStep; }

 protected:
  void Awake() override;

 private:
  int _footStep = 0;
  engine::Color _color;
  engine::Handle<engine::GameObject> _footPrint;
  engine::Handle<Character> _character;
};
