/*
 * Carries the parts of a component that depend on its object or scene: shortcuts to the object,
 * the enabled switch, timed calls and calls by operation name. Timed calls are not stored here;
 * they go to the scene's timers together with its clock, with the component passed along so that
 * they can be cancelled later. Scheduling outside a scene logs an error, while cancelling does
 * nothing and IsInvoking answers false.
 */
#include "engine/core/Component.h"

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

const TypeInfo& Component::StaticType() {
  // The local static runs Build on the first call only; later calls return the same record.
  static const TypeInfo& info = TypeRegistry::Build<Component>("Component");
  return info;
}

void Component::Reflect(TypeBuilder<Component>&) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* scene = gameObject_->scene();
  // Storing the flag is enough here: AttachComponent and RefreshActivationOf read enabled_ after
  // Awaken and call Enable then.
  if (!scene || !gameObject_->activeInHierarchy() || !awakened_) return;
  if (enabled)
    scene->Enable(*this);
  else
    scene->Disable(*this);
}

static Scene* SceneOf(const Component& c, const char* what) {
  Scene* scene = c.gameObject().scene();
  if (!scene) spdlog::error("{}: '{}' is not in a scene (templates cannot schedule calls)", what, c.name());
  return scene;
}

void Component::Invoke(std::string_view operation, float delay) {
  if (Scene* s = SceneOf(*this, "Component::Invoke")) s->timers().AddNamed(*this, operation, delay, -1, s->clock());
}

void Component::InvokeRepeating(std::string_view operation, float firstDelay, float period) {
  // Invoke passes a period of -1 to mean a single call, so zero and negative periods are refused
  // before they reach the timers.
  if (period <= 0) {
    spdlog::error("Component::InvokeRepeating: period of '{}' must be > 0; use Invoke for one call", operation);
    return;
  }
  if (Scene* s = SceneOf(*this, "Component::InvokeRepeating"))
    s->timers().AddNamed(*this, operation, firstDelay, period, s->clock());
}

void Component::CancelInvoke() {
  if (Scene* s = gameObject_->scene()) s->timers().CancelNamed(*this);
}

void Component::CancelInvoke(std::string_view operation) {
  if (operation.empty()) return;
  if (Scene* s = gameObject_->scene()) s->timers().CancelNamed(*this, operation);
}

void Component::CancelTimedCalls() {
  if (Scene* s = gameObject_->scene()) {
    // Deactivating the object drops only the lambdas, so named calls need their own cancel here.
    s->timers().CancelNamed(*this);
    s->timers().CancelLambdas(*this);
  }
}

bool Component::IsInvoking(std::string_view operation) const {
  Scene* s = gameObject_->scene();
  return s && s->timers().IsInvoking(*this, operation);
}

void Component::StartDelayed(float delay, std::function<void()> action, bool realTime) {
  if (!gameObject_->activeInHierarchy()) return;  // like a coroutine: cannot start on an inactive object
  if (Scene* s = SceneOf(*this, "Component::StartDelayed"))
    s->timers().AddLambda(*this, delay, std::move(action), realTime, s->clock());
}

bool Component::CallOperation(std::string_view operation, const OperationArg& arg) {
  // GetType is virtual, so the lookup uses the derived class's record where it has one.
  const OperationInfo* op = GetType().FindOperation(operation);
  if (!op) {
    spdlog::error("Component::CallOperation: {} has no operation '{}' (declare it in its Reflect)", GetType().name,
                  operation);
    return false;
  }
  // True means that the operation was found and called; its outcome is not reported.
  op->call(*this, arg);
  return true;
}

}  // namespace engine
