/*
 * Builds detached object trees from the JSON of one template or scene, in two passes. BuildObject
 * walks the JSON recursively: it makes objects and components, copies nested templates and sets
 * names, layers and transforms at once, but queues component fields in pending_. ResolveFields
 * then reads the queue, once ids_ holds the ids of the whole file. pointer_ follows the walk as
 * the JSON pointer of the current value, and Fail puts it into the error. The queue points into
 * the caller's JSON, so that document must outlive the ResolveFields call.
 */
#include "engine/content/ObjectLoader.h"

#include <algorithm>
#include <set>

#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
const std::set<std::string>& PlainObjectKeys() {
  static const std::set<std::string> keys{"name",     "id",       "tag",   "layer",      "active",
                                          "position", "rotation", "scale", "components", "children"};
  return keys;
}
const std::set<std::string>& InstanceKeys() {
  static const std::set<std::string> keys{"template", "name",     "id",    "tag",        "layer",    "active",
                                          "position", "rotation", "scale", "components", "children", "overrides"};
  return keys;
}
}  // namespace

ObjectLoader::ObjectLoader(Resources& resources, std::string file) : resources_(resources), file_(std::move(file)) {}

std::string ObjectLoader::PointerText() const {
  std::string out;
  for (const std::string& t : pointer_) {
    out += '/';
    // A key may be megabytes long; the error shows its start (see ContentError.h).
    out += t.size() > kMaxExcerptBytes ? Excerpt(EscapePointerToken(t.substr(0, kMaxExcerptBytes + 8)))
                                       : EscapePointerToken(t);
  }
  return out;
}

void ObjectLoader::Fail(const std::string& problem) { throw ContentError(file_, PointerText(), problem); }

// Counts the template's own content, once per load however many references name it; the copies
// that nesting makes are counted apart, by Made. A total past the limit ends the load with a
// LoadLimit at the current pointer.
void ObjectLoader::Uses(const std::string& key) {
  templatesUsed_.push_back(key);
  if (!resources_.CountTemplateUse(key)) throw LoadLimit(file_, PointerText(), resources_.ObjectLimitProblem());
}

// Keeps two totals: objectsMade_ belongs to this loader, while the counter in Resources runs on
// across the files of the load and is the one held against the limit. Callers count first and make
// afterwards.
void ObjectLoader::Made(size_t count) {
  objectsMade_ += count;
  if (!resources_.CountObjects(count)) throw LoadLimit(file_, PointerText(), resources_.ObjectLimitProblem());
}

const Json& ObjectLoader::Member(const Json& object, const char* key) {
  static const Json null;
  auto it = object.find(key);
  return it == object.end() ? null : *it;
}

std::unique_ptr<GameObject> ObjectLoader::BuildObject(const Json& json, const std::string& pointer) {
  std::vector<std::string> saved = pointer_;
  pointer_.clear();
  // Starts at 1 to step over the leading slash. For "/objects/3" the first turn finds the slash at
  // 8 and stores "objects", the second starts at 9, finds none and stores "3". An empty pointer
  // stores nothing.
  size_t start = 1;
  while (start <= pointer.size() && !pointer.empty()) {
    size_t slash = pointer.find('/', start);
    pointer_.push_back(pointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::unique_ptr<GameObject> result;
  try {
    result = json.is_object() && json.contains("template") ? BuildTemplateInstance(json, 0) : BuildPlainObject(json, 0);
  } catch (const Json::exception& e) {
    // The loader checks every value before it reads it; should one slip through, the JSON
    // library's refusal still becomes a content error about this object.
    Fail(std::string("unexpected value: ") + e.what());
  }
  pointer_ = saved;
  return result;
}

// Depth is 0 for a root, so an object at depth 64 still passes and one at 65 is refused. Unknown
// keys are refused before anything is made, so a misspelt key is an error and not a silent
// default.
std::unique_ptr<GameObject> ObjectLoader::BuildPlainObject(const Json& json, int depth) {
  if (!json.is_object()) Fail("expected an object");
  if (depth > kMaxObjectDepth) Fail("objects are nested too deeply (more than 64 levels)");
  for (auto it = json.begin(); it != json.end(); ++it)
    if (!PlainObjectKeys().count(it.key())) {
      FieldReader::Scope s(*this, it.key());
      Fail("unknown key " + Quoted(it.key()));
    }
  height_ = std::max(height_, depth);
  Made(2);  // the object and its Transform
  std::unique_ptr<GameObject> object = GameObject::CreateDetached();
  ReadObjectProperties(*object, json, true);
  RecordId(json, object.get());
  if (json.contains("components")) AddComponents(*object, json["components"]);
  if (json.contains("children")) AddChildren(*object, json["children"], depth);
  return object;
}

// Copies a loaded template, then applies this file's changes to the copy: first properties and id,
// next added components and children, last the overrides. With that order an override path can
// also reach a child added here. The callers have checked that json is an object with a "template"
// key.
std::unique_ptr<GameObject> ObjectLoader::BuildTemplateInstance(const Json& json, int depth) {
  if (depth > kMaxObjectDepth) Fail("objects are nested too deeply (more than 64 levels)");
  for (auto it = json.begin(); it != json.end(); ++it)
    if (!InstanceKeys().count(it.key())) {
      FieldReader::Scope s(*this, it.key());
      Fail("unknown key " + Quoted(it.key()));
    }
  std::unique_ptr<GameObject> object;
  {
    FieldReader::Scope s(*this, "template");
    const Json& path = json["template"];
    if (!path.is_string()) Fail("expected a resource path");
    const std::string& key = path.get_ref<const std::string&>();
    GameObject* source = nullptr;
    try {
      source = resources_.LoadTemplateForNesting(key);
    } catch (const BadReference& e) {
      Fail(e.problem);  // a bad path or a missing file: report it where it was asked for
    }                   // any other error is about the other file (or the whole load): it names itself
    const Resources::LoadedTemplate& nested = resources_.templates_.find(key)->second;
    // The whole height of the copy counts: a template of height 5 placed at depth 60 would reach
    // 65 and fails, while height 4 reaches 64 and passes.
    if (depth + nested.height > kMaxObjectDepth)
      Fail("objects are nested too deeply (more than 64 levels, counting the " + std::to_string(nested.height) +
           " levels of " + Quoted(key) + ")");
    height_ = std::max(height_, depth + nested.height);
    // Uses counts the template itself, Made the copy. A template with a count of 10 that is nested
    // twice costs 30 in a load: 10 for itself and 10 for each copy. The sum is the same when the
    // template was cached before, because Uses then adds the 10 that building it would have added.
    Uses(key);
    Made(nested.objects);  // before the copy is made, so that a huge one is never made
    object = CloneDetached(*source);
  }
  ReadObjectProperties(*object, json, false);
  RecordId(json, object.get());
  if (json.contains("components")) AddComponents(*object, json["components"]);
  if (json.contains("children")) AddChildren(*object, json["children"], depth);
  if (json.contains("overrides")) {
    FieldReader::Scope s(*this, "overrides");
    const Json& list = json["overrides"];
    if (!list.is_array()) Fail("expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
      FieldReader::Scope item(*this, std::to_string(i));
      ApplyOverride(*object, list[i]);
    }
  }
  return object;
}

// Shared by plain objects, instances and overrides. An absent key leaves the current value alone,
// which is how an instance keeps what its template set. A plain object must have a name, as it has
// no template to take one from.
void ObjectLoader::ReadObjectProperties(GameObject& object, const Json& json, bool nameRequired) {
  if (json.contains("name")) {
    FieldReader::Scope s(*this, "name");
    if (!json["name"].is_string() || json["name"].get<std::string>().empty()) Fail("expected a non-empty string");
    object.SetName(json["name"].get<std::string>());
  } else if (nameRequired) {
    Fail("an object needs a \"name\"");
  }
  if (json.contains("tag")) {
    FieldReader::Scope s(*this, "tag");
    if (!json["tag"].is_string()) Fail("expected a string");
    object.SetTag(json["tag"].get<std::string>());
  }
  if (json.contains("layer")) {
    FieldReader::Scope s(*this, "layer");
    const Json& layer = json["layer"];
    if (!layer.is_string()) Fail("expected a layer name");
    int index = Layers::NameToLayer(layer.get<std::string>());
    if (index < 0) Fail("unknown layer " + Quoted(layer.get_ref<const std::string&>()));
    object.SetLayer(index);
  }
  if (json.contains("active")) {
    FieldReader::Scope s(*this, "active");
    bool active = true;
    FieldTraits<bool>::Read(active, json["active"], *this);
    object.SetActive(active);
  }
  Transform& t = object.transform();
  if (json.contains("position")) {
    FieldReader::Scope s(*this, "position");
    glm::vec3 p;
    FieldTraits<glm::vec3>::Read(p, json["position"], *this);
    t.SetLocalPosition(p);
  }
  if (json.contains("rotation")) {
    FieldReader::Scope s(*this, "rotation");
    glm::quat q;
    FieldTraits<glm::quat>::Read(q, json["rotation"], *this);
    t.SetLocalRotation(q);
  }
  if (json.contains("scale")) {
    FieldReader::Scope s(*this, "scale");
    glm::vec3 v;
    FieldTraits<glm::vec3>::Read(v, json["scale"], *this);
    t.SetLocalScale(v);
  }
}

// Ids of objects and components share one table, and so do the roots of a scene. Ids written
// inside a nested template's file are not entered here; its inner objects are reached by a path
// such as "player/Body/Crown".
void ObjectLoader::RecordId(const Json& json, Object* target) {
  if (!json.contains("id")) return;
  FieldReader::Scope s(*this, "id");
  const Json& id = json["id"];
  if (!id.is_string() || id.get<std::string>().empty()) Fail("expected a non-empty string");
  std::string key = id.get<std::string>();
  if (key.find('/') != std::string::npos) Fail("an id may not contain '/'");
  if (ids_.count(key)) Fail("the id " + Quoted(key) + " is used twice in this file");
  // A handle and not a plain pointer, so that Lookup can tell when the target is gone by the time
  // fields are read. idIsObject_ keeps the kind beside it and gets its entry at the same moment.
  ids_[key] = Handle<Object>(target);
  idIsObject_[key] = dynamic_cast<GameObject*>(target) != nullptr;
}

void ObjectLoader::AddComponents(GameObject& object, const Json& list) {
  FieldReader::Scope s(*this, "components");
  if (!list.is_array()) Fail("expected an array");
  for (size_t i = 0; i < list.size(); ++i) {
    FieldReader::Scope item(*this, std::to_string(i));
    const Json& entry = list[i];
    if (!entry.is_object()) Fail("expected an object");
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields") {
        FieldReader::Scope k(*this, it.key());
        Fail("unknown key " + Quoted(it.key()));
      }
    if (!entry.contains("type") || !entry["type"].is_string()) Fail("a component needs a \"type\"");
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    {
      FieldReader::Scope k(*this, "type");
      if (!type) Fail("unknown component type " + Quoted(typeName));
      if (type->IsA(Transform::StaticType()))
        Fail("every object has its Transform already: use position/rotation/scale");
      if (!type->create) Fail(Quoted(typeName) + " is abstract and cannot be added");
    }
    Made(1);
    Component* component = object.AttachComponent(type->create());
    if (entry.contains("enabled")) {
      FieldReader::Scope k(*this, "enabled");
      bool enabled = true;
      FieldTraits<bool>::Read(enabled, entry["enabled"], *this);
      component->SetEnabled(enabled);
    }
    RecordId(entry, component);
    if (entry.contains("fields")) {
      FieldReader::Scope k(*this, "fields");
      if (!entry["fields"].is_object()) Fail("expected an object");
      // Stores an address inside the JSON document and a copy of the current pointer, such as
      // "/root/components/0/fields", because pointer_ will have moved on when the fields are read.
      pending_.push_back({component, &entry["fields"], pointer_});
    }
  }
}

void ObjectLoader::AddChildren(GameObject& object, const Json& list, int depth) {
  FieldReader::Scope s(*this, "children");
  if (!list.is_array()) Fail("expected an array");
  for (size_t i = 0; i < list.size(); ++i) {
    FieldReader::Scope item(*this, std::to_string(i));
    const Json& child = list[i];
    if (!child.is_object()) Fail("expected an object");
    object.AdoptChild(child.contains("template") ? BuildTemplateInstance(child, depth + 1)
                                                 : BuildPlainObject(child, depth + 1));
  }
}

// Changes one object below `root`, or the root itself for an empty path. It edits the instance's
// copy, so the cached template keeps its values. An "id" names the component when "component" is
// given, otherwise the object.
void ObjectLoader::ApplyOverride(GameObject& root, const Json& o) {
  if (!o.is_object()) Fail("expected an object");
  GameObject* target = &root;
  {
    FieldReader::Scope s(*this, "path");
    if (!o.contains("path") || !o["path"].is_string()) Fail("an override needs a \"path\" (\"\" for the root)");
    std::string path = o["path"].get<std::string>();
    if (!path.empty()) {
      Transform* found = root.transform().Find(path);
      if (!found) Fail("the template has no object at " + Quoted(path));
      target = &found->gameObject();
    }
  }
  for (auto it = o.begin(); it != o.end(); ++it) {
    static const std::set<std::string> keys{"path",     "name",  "tag",       "layer",  "active", "position",
                                            "rotation", "scale", "component", "fields", "id"};
    if (!keys.count(it.key())) {
      FieldReader::Scope k(*this, it.key());
      Fail("unknown key " + Quoted(it.key()));
    }
  }
  ReadObjectProperties(*target, o, false);
  if (o.contains("component") != o.contains("fields")) Fail("\"component\" and \"fields\" go together");
  if (!o.contains("component")) {
    RecordId(o, target);
    return;
  }
  FieldReader::Scope s(*this, "component");
  if (!o["component"].is_string()) Fail("expected a component type name");
  std::string typeName = o["component"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) Fail("unknown component type " + Quoted(typeName));
  Component* component = target->GetComponentOfType(*type);
  if (!component) Fail("the object " + Quoted(target->name()) + " has no " + typeName);
  RecordId(o, component);
  // Swaps the last token from "component" to "fields", so that the queued pointer is right. The
  // number of tokens must stay the same, because the scope above removes one at the end.
  Pop();
  Push("fields");
  if (!o["fields"].is_object()) Fail("expected an object");
  pending_.push_back({component, &o["fields"], pointer_});
}

// Must follow the last BuildObject, or a reference to a later object would find no id. Reading a
// field may load other templates, but each of those gets its own ObjectLoader, so pending_ does
// not change under the loop.
void ObjectLoader::ResolveFields() {
  for (PendingFields& p : pending_) {
    Component* c = p.component.Get();
    // Empty when the component has been destroyed since it was queued; its fields are dropped.
    if (!c) continue;
    std::vector<std::string> saved = pointer_;
    pointer_ = p.pointer;
    const TypeInfo& type = c->GetType();
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      FieldReader::Scope s(*this, it.key());
      // Find the declaring class to hand the field its owner pointer.
      const FieldInfo* field = nullptr;
      const TypeInfo* declaring = nullptr;
      // Searches from the component's own class up through its bases, so a field of a derived
      // class hides one of the same name in a base.
      for (const TypeInfo* t = &type; t && !field; t = t->base)
        for (const FieldInfo& f : t->fields)
          if (f.name == it.key()) {
            field = &f;
            declaring = t;
            break;
          }
      if (!field) Fail(type.name + " has no field " + Quoted(it.key()));
      try {
        // The reader expects a pointer to the class that declares the field, whose address may
        // differ from that of the component, so upcast converts it first.
        field->read(declaring->upcast(c), it.value(), *this);
      } catch (const Json::exception& e) {
        Fail(std::string("unexpected value: ") + e.what());  // a reader that took a value unchecked
      }
    }
    pointer_ = saved;
  }
  pending_.clear();
}

// Splits at the first slash: "player/Body/Crown" gives the id "player" and the path "Body/Crown".
// Without a slash the id's own target is returned, object or component; with one the result is a
// game object.
Object* ObjectLoader::Lookup(const std::string& ref) {
  size_t slash = ref.find('/');
  std::string id = ref.substr(0, slash);
  auto it = ids_.find(id);
  if (it == ids_.end()) Fail("no object or component has the id " + Quoted(id) + " in this file");
  Object* target = it->second.Get();
  if (!target) Fail("the object with id " + Quoted(id) + " no longer exists");
  if (slash == std::string::npos) return target;
  if (!idIsObject_[id]) Fail(Quoted(id) + " is a component; a path can only follow an object id");
  Transform* found = static_cast<GameObject*>(target)->transform().Find(ref.substr(slash + 1));
  if (!found) Fail(Quoted(id) + " has no object at " + Quoted(ref.substr(slash + 1)));
  return &found->gameObject();
}

// A ref to a component yields the object that carries it; the static_cast holds because RecordId
// is given just objects and components. An asset yields the root of the cached template itself,
// not a copy, so there is no call to Made.
GameObject* ObjectLoader::ReadObjectRef(const Json& value) {
  if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
    Object* target = Lookup(value["ref"].get<std::string>());
    if (auto* object = dynamic_cast<GameObject*>(target)) return object;
    return &static_cast<Component*>(target)->gameObject();
  }
  if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
    std::string path = value["asset"].get<std::string>();
    GameObject* target = nullptr;
    try {
      // Accepts a template that is still reading its fields, so a template can refer to itself;
      // LoadTemplateForNesting would refuse it.
      target = resources_.LoadTemplateOrThrow(path);
    } catch (const BadReference& e) {
      Fail(e.problem);
    }
    Uses(path);
    return target;
  }
  Fail("expected {\"ref\": \"id\"}, {\"asset\": \"Folder/Name\"} or null");
}

// Handles refs itself, because ReadObjectRef would turn a component id into its object and lose
// which component was meant. What is left goes to ReadObjectRef and, if valid, is the root of a
// template.
Component* ObjectLoader::ReadComponentRef(const Json& value, const TypeInfo& type) {
  if (value.is_object() && value.contains("ref") && value["ref"].is_string()) {
    Object* target = Lookup(value["ref"].get<std::string>());
    if (auto* component = dynamic_cast<Component*>(target)) {
      if (!component->GetType().IsA(type)) Fail("refers to a " + component->GetType().name + ", not a " + type.name);
      return component;
    }
    auto* object = static_cast<GameObject*>(target);
    Component* component = object->GetComponentOfType(type);
    if (!component) Fail("the object " + Quoted(object->name()) + " has no " + type.name);
    return component;
  }
  GameObject* object = ReadObjectRef(value);
  Component* component = object->GetComponentOfType(type);
  if (!component) Fail("the template " + Quoted(object->name()) + " has no " + type.name + " on its root");
  return component;
}

// Accepts a bare path or an object with the single key "asset". A BadReference becomes an error of
// this file at the current pointer, while other errors pass through with the file they already
// name.
std::shared_ptr<void> ObjectLoader::ReadAsset(const Json& value, std::type_index type) {
  std::string path;
  if (value.is_string())
    path = value.get<std::string>();
  else if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string())
    path = value["asset"].get<std::string>();
  else
    Fail("expected {\"asset\": \"Folder/Name\"} or null");
  try {
    return resources_.LoadAssetOrThrow(type, path);
  } catch (const BadReference& e) {
    Fail(e.problem);  // a bad path or a missing file: say where it was asked for
  }
}

}  // namespace engine
