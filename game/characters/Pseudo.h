#pragma once
// Pseudo: the nickname label above a fighter. The label is a 3D text drawn as a billboard, so it
// always faces the camera (that is how it "looks at" the camera). At death it grows a little, then
// shrinks to nothing in 0.7 s.

#include <string>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class TextMesh;
}

class Pseudo : public VDBehaviour {
  ENGINE_COMPONENT(Pseudo, VDBehaviour)

 public:
  /// The 3D text showing the nickname.
  engine::Handle<engine::TextMesh> pseudo;

  /// The label shows `name`.
  void Init(const std::string& name);
  /// Grows to 1.2 times its scale in 0.2 s, then shrinks to zero in 0.5 s.
  void Disapear();
  /// Makes the label face the camera (a billboard does).
  void LookAtCamera();

 protected:
  void Awake() override;
};
