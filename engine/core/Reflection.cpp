/*
 * Keeps the name-to-type table, walks class chains to find fields and operations, and converts the
 * less simple field types to and from JSON. Lookups start at the most derived class and climb the
 * base pointers, while field enumeration runs from the root down. The readers check a value before
 * converting it and report problems through FieldReader::Fail, which does not return, so the code
 * after a check can rely on it. References are cloned through the CloneMap, which decides between
 * copy and original.
 */
#include "engine/core/Reflection.h"

#include <cmath>
#include <limits>
#include <map>

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"

namespace engine {

namespace {
// Built on first use, so a type can register during static initialisation; std::less<> lets Find
// search by string_view without building a string.
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
  static std::map<std::string, TypeInfo*, std::less<>> registry;
  return registry;
}
}  // namespace

void TypeRegistry::Add(TypeInfo* type) {
  // emplace leaves an existing entry alone, so on a name clash the first type stays registered.
  // Adding the same TypeInfo again is silent.
  auto [it, inserted] = Registry().emplace(type->name, type);
  if (!inserted && it->second != type)
    spdlog::error("TypeRegistry::Add: two classes are reflected under the name '{}'; use ENGINE_REFLECT_NAMED",
                  type->name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, type] : Registry()) out.push_back(type);
  return out;
}

void TypeInfo::ForEachField(Component& c, const std::function<void(const FieldInfo&, void*)>& f) const {
  std::vector<const TypeInfo*> chain;
  // Collected from derived to base, then walked in reverse to give base fields first.
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TypeInfo* t = *it;
    if (t->fields.empty()) continue;
    // Field accessors cast the void pointer straight to the declaring class, so it must be that
    // class's own address, which upcast supplies; under multiple inheritance it can differ from
    // &c.
    void* owner = t->upcast ? t->upcast(&c) : &c;
    for (const FieldInfo& field : t->fields) f(field, owner);
  }
}

// A field in a derived class hides a base field of the same name, because the search stops at the
// first match.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OperationInfo& op : t->operations)
      if (op.name == operationName) return &op;
  return nullptr;
}

float detail::ReadFloat(const Json& j, FieldReader& r) {
  if (!j.is_number()) r.Fail("expected a number");
  double v = j.get<double>();
  // Checked as a double, since converting a value beyond float's range would be undefined.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) r.Fail("number out of range");
  return static_cast<float>(v);
}

int detail::ReadInt(const Json& j, FieldReader& r) {
  if (j.is_number_float()) {
    double v = j.get<double>();
    // 3.0 is accepted and 3.5 refused. NaN fails here too, as it equals nothing, while infinity
    // passes and is caught by the range check.
    if (v != std::floor(v)) r.Fail("expected a whole number");
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) r.Fail("number out of range");
    return static_cast<int>(v);
  }
  // Must come before the signed path: the library also counts unsigned values as integers, and one
  // above the long long range would wrap when read as signed.
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
      r.Fail("number out of range");
    return static_cast<int>(j.get<unsigned long long>());
  }
  if (!j.is_number_integer()) r.Fail("expected a whole number");
  long long v = j.get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) r.Fail("number out of range");
  return static_cast<int>(v);
}

void FieldTraits<glm::quat>::Read(glm::quat& out, const Json& j, FieldReader& r) {
  glm::vec3 euler;
  detail::ReadFloats<3>(&euler.x, j, r);
  out = QuatFromEuler(euler);
}

Json FieldTraits<glm::quat>::Write(const glm::quat& v) {
  glm::vec3 e = EulerFromQuat(v);
  return Json::array({e.x, e.y, e.z});
}

void FieldTraits<Color>::Read(Color& out, const Json& j, FieldReader& r) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Reads two hex digits as one channel: "80" gives 8 * 16 + 0 = 128, then 128 / 255, about
    // 0.502.
    auto hex = [&](size_t at) -> float {
      int value = 0;
      for (size_t i = at; i < at + 2; ++i) {
        char ch = s[i];
        int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
        if (digit < 0) r.Fail("expected a colour like \"#ff8800\"");
        value = value * 16 + digit;
      }
      return static_cast<float>(value) / 255.0f;
    };
    // The length check comes first because s[0] and hex index the string without bounds checks.
    if (s.size() != 7 && s.size() != 9) r.Fail("expected a colour like \"#ff8800\" or \"#ff880080\"");
    if (s[0] != '#') r.Fail("expected a colour like \"#ff8800\"");
    out = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) r.Fail("expected [r, g, b], [r, g, b, a] or \"#rrggbb\"");
  // Alpha keeps this 1 when the array has only three numbers.
  float c[4] = {1, 1, 1, 1};
  detail::ReadFloats<4>(c, j, r, 3);
  out = Color(c[0], c[1], c[2], c[3]);
}

void FieldTraits<Handle<GameObject>>::Read(Handle<GameObject>& out, const Json& j, FieldReader& r) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  out = r.ReadObjectRef(j);
}

void FieldTraits<Handle<GameObject>>::Clone(Handle<GameObject>& d, const Handle<GameObject>& s, const CloneMap& m) {
  GameObject* original = s.Get();
  // An empty or expired handle clones to an empty one, so Remap is not called with null.
  d = original ? static_cast<GameObject*>(m.Remap(original)) : nullptr;
}

Json FieldTraits<Handle<GameObject>>::Write(const Handle<GameObject>& v) {
  GameObject* o = v.Get();
  return o ? Json(o->name()) : Json(nullptr);
}

Component* detail::CloneComponentRef(Component* original, const CloneMap& m) {
  return original ? static_cast<Component*>(m.Remap(original)) : nullptr;
}

Json detail::WriteComponentRef(Component* c) { return c ? Json(c->name() + ":" + c->GetType().name) : Json(nullptr); }

}  // namespace engine
