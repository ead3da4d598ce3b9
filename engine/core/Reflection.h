#pragma once
// Reflection: each component class declares its fields and named operations once, and that one
// declaration drives JSON loading, cloning (Instantiate), invocation by name (timed calls, animation
// events, UI bindings) and the debug inspector.
//
//   class Spinner : public engine::Component {
//     ENGINE_COMPONENT(Spinner, engine::Component)
//    public:
//     float degreesPerSecond = 90;          // [Units: degrees per second]
//     engine::Handle<engine::GameObject> target;
//     void Flip();
//   };
//   // Spinner.cpp
//   ENGINE_REFLECT(Spinner) {
//     t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
//     t.Field("target", &Spinner::target);
//     t.Operation("Flip", &Spinner::Flip);
//   }
//
// Types become known to the JSON loader by name when they are registered (TypeRegistry::Register<T>,
// called from each module's Register...Types function), so registration is explicit and never depends
// on what the linker keeps.
//
// Supported field types: bool, int, float, std::string, glm::vec2/vec3/vec4, glm::quat (Euler degrees
// in JSON), Color, enums (number, or name when EnumNames<E> is specialised), Handle<GameObject>,
// Handle<SomeComponent>, std::shared_ptr<SomeAsset> (loaded by resource path), std::vector of any of
// these, and plain structs that declare `static void Reflect(engine::TypeBuilder<S>&)`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace engine {

using Json = nlohmann::json;

class Object;
class GameObject;
class Component;
class TypeInfo;

enum class FieldKind { Value, Enum, ObjectRef, ComponentRef, Asset, List, Struct };

/// Maps objects of an original tree to their copies while cloning. Remap returns the copy when the
/// original lies inside the copied tree, and the original itself otherwise (references that point
/// outside a copied tree keep pointing at the same target).
class CloneMap {
 public:
  virtual ~CloneMap() = default;
  virtual Object* Remap(Object* original) const = 0;
};

/// What a field needs from the content loader while reading JSON: references inside the file,
/// assets by resource path, and error reporting with the JSON pointer of the value being read.
/// The loader implements it; reflection never knows about files.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  /// {"ref": "id"} (an object of this file) or {"asset": "Folder/Name"} (a template's root).
  virtual GameObject* ReadObjectRef(const Json& value) = 0;
  /// As ReadObjectRef, then the first component of `type` on that object (or that component id).
  virtual Component* ReadComponentRef(const Json& value, const TypeInfo& type) = 0;
  /// {"asset": "Folder/Name"} or a plain string path; loads the asset of C++ type `type`.
  virtual std::shared_ptr<void> ReadAsset(const Json& value, std::type_index type) = 0;
  /// Throws a content error naming the file, the current JSON pointer and `problem`.
  [[noreturn]] virtual void Fail(const std::string& problem) = 0;
  /// The JSON pointer path being read (pushed/popped by the field readers).
  virtual void Push(const std::string& token) = 0;
  virtual void Pop() = 0;

  struct Scope {
    Scope(FieldReader& reader, const std::string& token) : r(reader) { r.Push(token); }
    ~Scope() { r.Pop(); }
    FieldReader& r;
  };
};

/// Traits are named properties a class declares in its Reflect body (`t.Trait(...)`) so that another
/// module can recognise it without depending on the module that defines it. Derived classes inherit
/// them. Known traits:
///   kNavigationGeometryTrait  the component has a shape that navigation meshes are built from
///                             (colliders, NavMeshGeometry). A navigation surface refuses to build
///                             when such a component below it has no geometry collector registered
///                             (NavMeshSurface.h), instead of silently leaving the shape out.
inline constexpr const char* kNavigationGeometryTrait = "NavigationGeometry";

/// Argument of an operation invoked by name (animation events may carry one value).
using OperationArg = std::variant<std::monostate, int, float, std::string>;

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Value;
  /// `owner` points at the object of the class that declared the field.
  std::function<void(void* owner, const Json&, FieldReader&)> read;
  std::function<void(void* dst, const void* src, const CloneMap&)> clone;
  std::function<Json(const void* owner)> write;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&, const OperationArg&)> call;
};

/// Everything the engine knows about one reflected class (a component or a plain struct).
class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;                      // nullptr for Component and for structs
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes and structs
  void* (*upcast)(Component*) = nullptr;               // Component* -> pointer to this class (components only)
  std::vector<FieldInfo> fields;                       // declared by this class only; see ForEachField
  std::vector<OperationInfo> operations;
  std::vector<std::string> traits;  // declared by this class only; see HasTrait

  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  /// Calls f(field, ownerPointer) for every field of the class and its bases, base fields first.
  void ForEachField(Component& c, const std::function<void(const FieldInfo&, void*)>& f) const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
  /// True when this class or one of its bases declared the trait.
  bool HasTrait(std::string_view trait) const {
    for (const TypeInfo* t = this; t; t = t->base)
      for (const std::string& own : t->traits)
        if (own == trait) return true;
    return false;
  }
};

/// Name -> type, for the JSON loader and the inspector.
class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
  template <class T>
  static const TypeInfo& Register() {
    return T::StaticType();
  }

  /// Used by ENGINE_REFLECT: builds T's TypeInfo once and records it by name.
  template <class T>
  static const TypeInfo& Build(const char* name);
  static void Add(TypeInfo* type);
};

/// Names for an enum's values, so content can write "Playing" instead of 3. Specialise:
///   template <> struct engine::EnumNames<Game::States> { static constexpr std::pair<...> ... };
/// by providing `static std::vector<std::pair<std::string, int>> Get()`.
template <class E>
struct EnumNames {
  static std::vector<std::pair<std::string, int>> Get() { return {}; }
};

// [SECTION] Field traits: how each supported C++ type is read, cloned and written.

template <class T, class = void>
struct FieldTraits;  // No specialisation means the type cannot be a reflected field.

namespace detail {
template <class T>
concept ReflectedStruct = requires {
  T::Reflect;
}
&&!std::is_base_of_v<Component, T>;
float ReadFloat(const Json& j, FieldReader& r);
int ReadInt(const Json& j, FieldReader& r);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(bool& out, const Json& j, FieldReader& r) {
    if (j.is_boolean())
      out = j.get<bool>();
    else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1))
      out = j.get<long long>() == 1;
    else
      r.Fail("expected true or false");
  }
  static void Clone(bool& d, const bool& s, const CloneMap&) { d = s; }
  static Json Write(const bool& v) { return v; }
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(int& out, const Json& j, FieldReader& r) { out = detail::ReadInt(j, r); }
  static void Clone(int& d, const int& s, const CloneMap&) { d = s; }
  static Json Write(const int& v) { return v; }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(float& out, const Json& j, FieldReader& r) { out = detail::ReadFloat(j, r); }
  static void Clone(float& d, const float& s, const CloneMap&) { d = s; }
  static Json Write(const float& v) { return v; }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(std::string& out, const Json& j, FieldReader& r) {
    if (!j.is_string()) r.Fail("expected a string");
    out = j.get<std::string>();
  }
  static void Clone(std::string& d, const std::string& s, const CloneMap&) { d = s; }
  static Json Write(const std::string& v) { return v; }
};

namespace detail {
template <int N>
void ReadFloats(float* out, const Json& j, FieldReader& r, int minCount = N) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
    r.Fail("expected an array of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    FieldReader::Scope s(r, std::to_string(i));
    out[i] = ReadFloat(j[i], r);
  }
}
}  // namespace detail

template <>
struct FieldTraits<glm::vec2> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(glm::vec2& out, const Json& j, FieldReader& r) { detail::ReadFloats<2>(&out.x, j, r); }
  static void Clone(glm::vec2& d, const glm::vec2& s, const CloneMap&) { d = s; }
  static Json Write(const glm::vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<glm::vec3> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(glm::vec3& out, const Json& j, FieldReader& r) { detail::ReadFloats<3>(&out.x, j, r); }
  static void Clone(glm::vec3& d, const glm::vec3& s, const CloneMap&) { d = s; }
  static Json Write(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<glm::vec4> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(glm::vec4& out, const Json& j, FieldReader& r) { detail::ReadFloats<4>(&out.x, j, r); }
  static void Clone(glm::vec4& d, const glm::vec4& s, const CloneMap&) { d = s; }
  static Json Write(const glm::vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Rotations are written as Euler angles in degrees ([x, y, z], applied Z, X, then Y).
template <>
struct FieldTraits<glm::quat> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(glm::quat& out, const Json& j, FieldReader& r);
  static void Clone(glm::quat& d, const glm::quat& s, const CloneMap&) { d = s; }
  static Json Write(const glm::quat& v);
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Value;
  static void Read(Color& out, const Json& j, FieldReader& r);
  static void Clone(Color& d, const Color& s, const CloneMap&) { d = s; }
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static void Read(E& out, const Json& j, FieldReader& r) {
    if (j.is_string()) {
      for (auto& [name, value] : EnumNames<E>::Get())
        if (name == j.get<std::string>()) {
          out = static_cast<E>(value);
          return;
        }
      r.Fail("unknown value \"" + j.get<std::string>() + "\"");
    }
    out = static_cast<E>(detail::ReadInt(j, r));
  }
  static void Clone(E& d, const E& s, const CloneMap&) { d = s; }
  static Json Write(const E& v) {
    for (auto& [name, value] : EnumNames<E>::Get())
      if (value == static_cast<int>(v)) return name;
    return static_cast<int>(v);
  }
};

template <>
struct FieldTraits<Handle<GameObject>> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
  static void Read(Handle<GameObject>& out, const Json& j, FieldReader& r);
  static void Clone(Handle<GameObject>& d, const Handle<GameObject>& s, const CloneMap& m);
  static Json Write(const Handle<GameObject>& v);
};

namespace detail {
Component* CloneComponentRef(Component* original, const CloneMap& m);
Json WriteComponentRef(Component* c);
}  // namespace detail

template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  static void Read(Handle<C>& out, const Json& j, FieldReader& r) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    out = static_cast<C*>(r.ReadComponentRef(j, C::StaticType()));
  }
  static void Clone(Handle<C>& d, const Handle<C>& s, const CloneMap& m) {
    d = static_cast<C*>(detail::CloneComponentRef(s.Get(), m));
  }
  static Json Write(const Handle<C>& v) { return detail::WriteComponentRef(v.Get()); }
};

/// Assets (clips, meshes, sprites, ...) are shared and immutable once loaded; a clone shares them.
template <class A>
struct FieldTraits<std::shared_ptr<A>> {
  static constexpr FieldKind kind = FieldKind::Asset;
  static void Read(std::shared_ptr<A>& out, const Json& j, FieldReader& r) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    out = std::static_pointer_cast<A>(r.ReadAsset(j, std::type_index(typeid(std::remove_const_t<A>))));
  }
  static void Clone(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const CloneMap&) { d = s; }
  static Json Write(const std::shared_ptr<A>& v) { return v ? Json("<asset>") : Json(nullptr); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr FieldKind kind = FieldKind::List;
  static void Read(std::vector<T>& out, const Json& j, FieldReader& r) {
    if (!j.is_array()) r.Fail("expected an array");
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      FieldReader::Scope s(r, std::to_string(i));
      FieldTraits<T>::Read(out[i], j[i], r);
    }
  }
  static void Clone(std::vector<T>& d, const std::vector<T>& s, const CloneMap& m) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Clone(d[i], s[i], m);
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::Write(e));
    return a;
  }
};

template <class T>
class TypeBuilder;

/// Plain structs with `static void Reflect(TypeBuilder<S>&)` nest as JSON objects.
template <class S>
struct FieldTraits<S, std::enable_if_t<detail::ReflectedStruct<S>>> {
  static constexpr FieldKind kind = FieldKind::Struct;
  static const TypeInfo& Info();
  static void Read(S& out, const Json& j, FieldReader& r);
  static void Clone(S& d, const S& s, const CloneMap& m) {
    for (const FieldInfo& f : Info().fields) f.clone(&d, &s, m);
  }
  static Json Write(const S& v) {
    Json o = Json::object();
    for (const FieldInfo& f : Info().fields) o[f.name] = f.write(&v);
    return o;
  }
};

// [SECTION] TypeBuilder: what ENGINE_REFLECT bodies call.

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<F>::kind;
    f.read = [member](void* owner, const Json& j, FieldReader& r) {
      FieldTraits<F>::Read(static_cast<T*>(owner)->*member, j, r);
    };
    f.clone = [member](void* dst, const void* src, const CloneMap& m) {
      FieldTraits<F>::Clone(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, m);
    };
    f.write = [member](const void* owner) { return FieldTraits<F>::Write(static_cast<const T*>(owner)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// Declares a trait of the class (see kNavigationGeometryTrait).
  TypeBuilder& Trait(std::string name) {
    info_.traits.push_back(std::move(name));
    return *this;
  }

  TypeBuilder& Operation(std::string name, void (T::*fn)()) {
    info_.operations.push_back(
        {std::move(name), [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& Operation(std::string name, void (T::*fn)(int)) {
    info_.operations.push_back(
        {std::move(name), [fn](Component& c, const OperationArg& a) { (static_cast<T&>(c).*fn)(ArgAs<int>(a)); }});
    return *this;
  }
  TypeBuilder& Operation(std::string name, void (T::*fn)(float)) {
    info_.operations.push_back(
        {std::move(name), [fn](Component& c, const OperationArg& a) { (static_cast<T&>(c).*fn)(ArgAs<float>(a)); }});
    return *this;
  }
  TypeBuilder& Operation(std::string name, void (T::*fn)(std::string)) {
    info_.operations.push_back({std::move(name), [fn](Component& c, const OperationArg& a) {
                                  (static_cast<T&>(c).*fn)(ArgAs<std::string>(a));
                                }});
    return *this;
  }

 private:
  template <class A>
  static A ArgAs(const OperationArg& a) {
    if (auto* v = std::get_if<A>(&a)) return *v;
    if constexpr (std::is_arithmetic_v<A>) {
      if (auto* i = std::get_if<int>(&a)) return static_cast<A>(*i);
      if (auto* f = std::get_if<float>(&a)) return static_cast<A>(*f);
    }
    return A{};
  }
  TypeInfo& info_;
};

template <class T>
const TypeInfo& TypeRegistry::Build(const char* name) {
  auto* info = new TypeInfo();  // lives for the whole process, like the class it describes
  info->name = name;
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (!std::is_same_v<T, Component>) info->base = &T::Super::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->upcast = [](Component* c) -> void* { return static_cast<T*>(c); };
  }
  TypeBuilder<T> builder(*info);
  T::Reflect(builder);
  Add(info);
  return *info;
}

template <class S>
const TypeInfo& FieldTraits<S, std::enable_if_t<detail::ReflectedStruct<S>>>::Info() {
  static const TypeInfo* info = [] {
    auto* t = new TypeInfo();  // one per struct type, for the life of the process
    t->name = typeid(S).name();
    TypeBuilder<S> b(*t);
    S::Reflect(b);
    return t;
  }();
  return *info;
}

template <class S>
void FieldTraits<S, std::enable_if_t<detail::ReflectedStruct<S>>>::Read(S& out, const Json& j, FieldReader& r) {
  if (!j.is_object()) r.Fail("expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = Info().FindField(it.key());
    FieldReader::Scope s(r, it.key());
    if (!f) r.Fail("unknown field \"" + it.key() + "\"");
    f->read(&out, it.value(), r);
  }
}

class Component;
class Collider;
struct Collision;

/// The per-frame hooks a component class may override, as bits (Component::frameHooks).
enum FrameHook : uint8_t {
  kFixedUpdateHook = 1,
  kUpdateHook = 2,
  kLateUpdateHook = 4,
  kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

/// The contact callbacks a component class may override, as bits (Component::contactHooks).
enum ContactHook : uint8_t {
  kTriggerHooks = 1,    // OnTriggerEnter / Stay / Exit
  kCollisionHooks = 2,  // OnCollisionEnter / Stay / Exit
  kAllContactHooks = kTriggerHooks | kCollisionHooks,
};

namespace detail {
/// Which hooks a class overrides, from the types of &Class::FixedUpdate, &Class::Update and
/// &Class::LateUpdate: a hook nobody overrode is still Component's own. `exact` is false for an
/// object of a subclass that has no ENGINE_COMPONENT of its own (then nothing is known: all hooks).
template <class Fixed, class Update, class Late>
constexpr uint8_t FrameHooksOf(bool exact, Fixed, Update, Late) {
  using Own = void (Component::*)();
  if (!exact) return kAllFrameHooks;
  return static_cast<uint8_t>((std::is_same_v<Fixed, Own> ? 0 : kFixedUpdateHook) |
                              (std::is_same_v<Update, Own> ? 0 : kUpdateHook) |
                              (std::is_same_v<Late, Own> ? 0 : kLateUpdateHook));
}

/// Which contact callbacks a class overrides: any of OnTriggerEnter/Stay/Exit gives
/// kTriggerHooks, any of OnCollisionEnter/Stay/Exit gives kCollisionHooks (same rule as above).
template <class TE, class TS, class TX, class CE, class CS, class CX>
constexpr uint8_t ContactHooksOf(bool exact, TE, TS, TX, CE, CS, CX) {
  using OwnTrigger = void (Component::*)(Collider&);
  using OwnCollision = void (Component::*)(const Collision&);
  if (!exact) return kAllContactHooks;
  const bool trigger =
      !std::is_same_v<TE, OwnTrigger> || !std::is_same_v<TS, OwnTrigger> || !std::is_same_v<TX, OwnTrigger>;
  const bool collision =
      !std::is_same_v<CE, OwnCollision> || !std::is_same_v<CS, OwnCollision> || !std::is_same_v<CX, OwnCollision>;
  return static_cast<uint8_t>((trigger ? kTriggerHooks : 0) | (collision ? kCollisionHooks : 0));
}
}  // namespace detail

}  // namespace engine

/// Declares the reflection hooks of a component class; put it first in the class body. It also
/// tells the scene which frame hooks the class overrides, so that its components are walked for
/// those only, and the physics which contact callbacks it overrides, so that contacts are handed
/// to those only.
#define ENGINE_COMPONENT(Type, Base)                                                                             \
 public:                                                                                                         \
  using Super = Base;                                                                                            \
  static const ::engine::TypeInfo& StaticType();                                                                 \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }                                    \
  static void Reflect(::engine::TypeBuilder<Type>& t);                                                           \
  uint8_t frameHooks() const override {                                                                          \
    return ::engine::detail::FrameHooksOf(typeid(*this) == typeid(Type), &Type::FixedUpdate, &Type::Update,      \
                                          &Type::LateUpdate);                                                    \
  }                                                                                                              \
  uint8_t contactHooks() const override {                                                                        \
    return ::engine::detail::ContactHooksOf(typeid(*this) == typeid(Type), &Type::OnTriggerEnter,                \
                                            &Type::OnTriggerStay, &Type::OnTriggerExit, &Type::OnCollisionEnter, \
                                            &Type::OnCollisionStay, &Type::OnCollisionExit);                     \
  }                                                                                                              \
                                                                                                                 \
 private:

/// Defines StaticType() and opens the body of Reflect(t), in the class's .cpp file.
#define ENGINE_REFLECT_NAMED(Type, Name)                                               \
  const ::engine::TypeInfo& Type::StaticType() {                                       \
    static const ::engine::TypeInfo& info = ::engine::TypeRegistry::Build<Type>(Name); \
    return info;                                                                       \
  }                                                                                    \
  void Type::Reflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

#define ENGINE_REFLECT(Type) ENGINE_REFLECT_NAMED(Type, #Type)
