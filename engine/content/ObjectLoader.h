#pragma once
// ObjectLoader: builds object trees from the JSON of a template or scene file.
//
// An object:
//   { "name": "Game", "id": "game", "tag": "Untagged", "layer": "Default", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Game", "id": "gameLogic", "enabled": true,
//                       "fields": { "menuHome": { "ref": "home" }, "speed": 2.5 } } ],
//     "children": [ ... ] }
// A nested template, with overrides:
//   { "template": "Characters/Fighter", "name": "Player", "position": [0, 0, -3], "id": "player",
//     "overrides": [ { "path": "Body/Crown", "active": false },
//                    { "path": "", "component": "Character", "fields": { "speed": 2 } } ],
//     "components": [ ...added... ], "children": [ ...added... ] }
// References inside the file: { "ref": "id" } or { "ref": "id/Child/Grandchild" } (a path of child
// names below the object with that id). A component reference to an object means the first component
// of the field's type on it. References to other files: { "asset": "Folder/Name" } (a template's root
// or the asset of the field's type). Rotations are Euler angles in degrees; layers are names.
//
// Loading runs in two passes so that references may point forwards: first every object and
// component is made, then every field is read. Nothing is added to a scene here.
//
// Limits. Content can come from anyone who can edit a file, so a load has bounds that no honest
// content comes near, each reached with a ContentError long before memory, time or the stack run out:
// - kMaxObjectDepth (64): levels of objects below a root, counted with every nested template
//   expanded, across files. The deepest shipped template, the fighter, is 9 levels deep (hips to
//   the weapon in a hand); the engine's tree walks recurse, and 64 levels keep them far from the
//   end of the stack.
// - kMaxFileNesting (16): files being loaded one inside another (a scene nesting a template nesting
//   a template whose field names a controller that plays a clip ...). The shipped content nests
//   at most 4 deep (the game scene, a pedestal, its weapon, the weapon's attack clip). This bounds
//   the loader's recursion, together with the depth limit inside each file: a chain of 2,000
//   one-line templates stops at the 17th file instead of overflowing the stack.
// - kMaxObjectsPerLoad (100,000): objects and components one load may make, the copies of nested
//   templates included. Templates that each hold two copies of the one before double at every
//   step (23 of them would make 2^23 objects); the count stops them as soon as the total passes the
//   limit, before the copy that would pass it is made, in well under a second (past 16 files the
//   nesting limit stops them first). The largest load of the shipped content, the game scene,
//   makes 361. A load is one call of Resources (LoadScene, LoadTemplate, Load, or one file of
//   CheckAll) with everything it loads on the way; a template loaded earlier counts as if it were
//   built again, so that whether a file passes never depends on what was loaded before it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine {

class Resources;

class ObjectLoader final : public FieldReader {
 public:
  ObjectLoader(Resources& resources, std::string file);

  /// Builds one object tree from `json` (at JSON pointer `pointer`). Throws ContentError.
  std::unique_ptr<GameObject> BuildObject(const Json& json, const std::string& pointer);
  /// Reads every recorded field; call once after all objects of the file are built.
  void ResolveFields();

  /// Deepest tree of objects we accept (children of children ..., nested templates expanded).
  static constexpr int kMaxObjectDepth = 64;
  /// Most files being loaded one inside another (see Limits above).
  static constexpr int kMaxFileNesting = 16;
  /// Most objects and components one load may make (see Limits above).
  static constexpr size_t kMaxObjectsPerLoad = 100000;

  /// Levels below the root of the deepest object built so far, nested templates expanded.
  int height() const { return height_; }
  /// Objects and components made for the trees built so far (copies of nested templates included).
  size_t objectsInTree() const { return objectsMade_; }
  /// The templates nested or referred to so far (resource paths, repeats kept).
  const std::vector<std::string>& templatesUsed() const { return templatesUsed_; }

  // FieldReader
  GameObject* ReadObjectRef(const Json& value) override;
  Component* ReadComponentRef(const Json& value, const TypeInfo& type) override;
  std::shared_ptr<void> ReadAsset(const Json& value, std::type_index type) override;
  [[noreturn]] void Fail(const std::string& problem) override;
  void Push(const std::string& token) override { pointer_.push_back(token); }
  void Pop() override { pointer_.pop_back(); }

 private:
  struct PendingFields {
    Handle<Component> component;
    const Json* fields;
    std::vector<std::string> pointer;
  };
  std::unique_ptr<GameObject> BuildPlainObject(const Json& json, int depth);
  std::unique_ptr<GameObject> BuildTemplateInstance(const Json& json, int depth);
  void ReadObjectProperties(GameObject& object, const Json& json, bool nameRequired);
  void AddComponents(GameObject& object, const Json& list);
  void AddChildren(GameObject& object, const Json& list, int depth);
  void ApplyOverride(GameObject& root, const Json& overrideJson);
  void RecordId(const Json& json, Object* target);
  Object* Lookup(const std::string& ref);
  /// Counts objects this loader makes, against the load's limit.
  void Made(size_t count);
  /// Counts the use of a loaded template (and what it uses) against the load's limit.
  void Uses(const std::string& key);
  const Json& Member(const Json& object, const char* key);
  std::string PointerText() const;

  Resources& resources_;
  std::string file_;
  std::vector<std::string> pointer_;
  std::unordered_map<std::string, Handle<Object>> ids_;
  std::unordered_map<std::string, bool> idIsObject_;
  std::vector<PendingFields> pending_;
  int height_ = 0;
  size_t objectsMade_ = 0;
  std::vector<std::string> templatesUsed_;
};

}  // namespace engine
