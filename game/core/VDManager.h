#pragma once
// VDManager: the root of the publisher's service library; one persistent instance. So far only the
// instance itself exists; its managers (sound, vibration, ads, settings...) come with the facade.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Vandrel::GameUtils {

class VDManager : public engine::Component {
  ENGINE_COMPONENT(VDManager, engine::Component)

 public:
  static engine::Handle<VDManager> instance;

 protected:
  void Awake() override;
};

}  // namespace Vandrel::GameUtils
