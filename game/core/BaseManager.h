#pragma once
// BaseManager: the base of the publisher library's managers (sound, vibration, ads, settings, ...).
// A registry of the same shape as VDBehaviour's: two statics, VDMANAGER and CROSSPROMO, filled by the
// first manager to be created from a scan of the scene's root objects (depth first, inactive objects
// included, stopping once both are set); a quit flag; and a destruction hook that skips
// OnDestroyNotQuitting while the application shuts down.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Vandrel::GameUtils {

class VDManager;
class CrossPromo;

class BaseManager : public engine::Component {
  ENGINE_COMPONENT(BaseManager, engine::Component)

 public:
  static engine::Handle<VDManager> VDMANAGER;
  static engine::Handle<CrossPromo> CROSSPROMO;

  VDManager* vdManager() const;
  CrossPromo* crossPromo() const;
  bool isQuitting = false;

  static void RegisterServices();

 protected:
  void Awake() override { RegisterServices(); }
  void OnApplicationQuit() override { isQuitting = true; }
  void OnDestroy() override {
    if (!isQuitting) OnDestroyNotQuitting();
  }
  virtual void OnDestroyNotQuitting() {}
};

/// The publisher's cross-promotion component; it does nothing in this build.
class CrossPromo : public engine::Component {
  ENGINE_COMPONENT(CrossPromo, engine::Component)
};

}  // namespace Vandrel::GameUtils
