/*
 * Loads each reflected component type from generated JSON, gives its fields new values one at a
 * time, then loads all accepted values together, instantiates that object and compares the fields
 * of both. Values travel as Json: a candidate goes into a template, the loader sets the field, and
 * the field's write function gives back the text that is compared. Each trial builds a new object,
 * so a refused or ignored candidate cannot colour the next. Failures collect in a report instead
 * of ending the run, and the last function turns that report into GoogleTest results.
 */
#include "tests/support/ReflectionRoundTrip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/content/ContentError.h"
#include "engine/content/ObjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"

namespace test_support {

namespace {

using engine::Json;

// Written references to the template's child are recognised by this prefix. The copy's child gets
// the other name, and the two must differ: otherwise a copied reference still pointing at the
// original's child would write the same text as a remapped one.
constexpr const char* kTargetName = "Target";
constexpr const char* kCopyTargetName = "CopyTarget";

// [SECTION] Comparing written values.

// Equal, with numbers within a small tolerance (rotations go through Euler angles and back), well
// below the 0.25 that Shifted moves them by.
bool SameJson(const Json& a, const Json& b) {
  // Numbers are handled before the type check because 1 and 1.0 have different Json types yet
  // count as equal here. The tolerance grows with the value: for 100 it is 0.001 + 0.001 = 0.002.
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::fabs(x - y) <= 1e-3 + 1e-5 * std::fabs(x);
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameJson(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    // With equal sizes, finding each key of `a` in `b` is enough to prove that the key sets match.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !SameJson(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

// [SECTION] Making values that differ from the defaults.

// A value of the same shape as `v` that differs from it (numbers stay in [0, 1] when they were).
Json Shifted(const Json& v) {
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>() + 1;
  if (v.is_number_float()) {
    const double x = v.get<double>();
    // Steps down from 0.5 upwards and up below it, so 1.0 gives 0.75 and 0.3 gives 0.55. Shifting
    // twice can lead back: 0.5 gives 0.25, which gives 0.5 again.
    return x >= 0.5 ? x - 0.25 : x + 0.25;
  }
  if (v.is_string()) return v.get<std::string>() + "x";
  if (v.is_array()) {
    Json out = Json::array();
    // An empty array comes back empty and so equals its input, which is why Candidates adds
    // guessed elements for empty lists.
    for (const Json& e : v) out.push_back(Shifted(e));
    return out;
  }
  if (v.is_object()) {
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = Shifted(it.value());
    return out;
  }
  return v;
}

Json RefToTarget() { return Json{{"ref", "target"}}; }

// Elements to try in an empty list, whose element type is unknown: each reader refuses the others.
std::vector<Json> ElementGuesses() {
  return {1.5,
          2,
          true,
          "text",
          Json::array({0.25, 0.5, 0.75}),
          Json::array({0.25, 0.5}),
          Json::array({0.25, 0.5, 0.75, 1.0}),
          RefToTarget(),
          Json::object()};
}

// The values to try for a field, best first.
std::vector<Json> Candidates(const engine::FieldInfo& field, const Json& byDefault) {
  using engine::FieldKind;
  std::vector<Json> out;
  switch (field.kind) {
    case FieldKind::Value:
      out.push_back(Shifted(byDefault));
      break;
    case FieldKind::Enum:
      // Not all of these need to be real enum values. The caller drops a number that writes back
      // the default and, when the default is written as a name, one that does not come back as a
      // name.
      for (int i = 0; i < 16; ++i) out.push_back(i);  // the reader takes numbers; the writer names them
      break;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      out.push_back(RefToTarget());
      break;
    case FieldKind::Asset:
      break;
    case FieldKind::Struct:
      // The first candidate changes the whole struct at once. The ones below are for a reader that
      // refuses or ignores the combination but takes a change to a single member.
      out.push_back(Shifted(byDefault));
      for (auto it = byDefault.begin(); it != byDefault.end(); ++it) {  // one member at a time
        Json one = byDefault;
        one[it.key()] = Shifted(it.value());
        out.push_back(one);
        if (it.value().is_array() && it.value().empty())  // a list member: give it an element
          for (const Json& element : ElementGuesses()) {
            one[it.key()] = Json::array({element});
            out.push_back(one);
          }
      }
      break;
    case FieldKind::List:
      if (!byDefault.empty()) {
        // Changes both the elements and the length: [1, 2] becomes [2, 3, 3]. The candidate after
        // it keeps the length, in case the extra element is refused.
        Json longer = Shifted(byDefault);
        longer.push_back(longer.back());
        out.push_back(longer);
        out.push_back(Shifted(byDefault));
      }
      for (const Json& element : ElementGuesses()) out.push_back(Json::array({element}));
      break;
  }
  return out;
}

// [SECTION] Loading.

struct Loaded {
  std::unique_ptr<engine::GameObject> root;
  // Points into the tree that `root` owns, so it is valid only while `root` lives. Moving a Loaded
  // moves the owner, not the object, and leaves this pointer good.
  engine::Component* subject = nullptr;
};

// The child has two handles: its id "target" is what RefToTarget names when loading, its name is
// what written references start with. Its component list covers the tested types so that a
// reference to a component has something to resolve to.
Json TemplateJson(const std::string& typeName, const Json& fields, const std::vector<std::string>& everyType) {
  Json targetComponents = Json::array();
  for (const std::string& name : everyType) targetComponents.push_back({{"type", name}});
  Json subject = {{"type", typeName}};
  if (!fields.empty()) subject["fields"] = fields;
  return {{"name", "Subject"},
          {"active", false},
          {"components", Json::array({subject})},
          {"children", Json::array({{{"name", kTargetName}, {"id", "target"}, {"components", targetComponents}}})}};
}

// Loads the template; nullopt (with `error`) when the loader refuses it.
std::optional<Loaded> Load(engine::Resources& resources, const engine::TypeInfo& type, const Json& fields,
                           const std::vector<std::string>& everyType, std::string* error) {
  const Json json = TemplateJson(type.name, fields, everyType);  // outlives the loader's reads
  try {
    engine::ObjectLoader loader(resources, "RoundTrip/" + type.name + ".json");
    Loaded loaded;
    loaded.root = loader.BuildObject(json, "/root");
    // Comes after the whole tree is built, since a field on Subject may refer to its child.
    loader.ResolveFields();
    // Matches the exact type by TypeInfo address and looks only at the root's own components,
    // because Target carries one of the same type.
    for (const auto& c : loaded.root->components())
      if (&c->GetType() == &type) loaded.subject = c.get();
    if (!loaded.subject) {
      if (error) *error = "the loaded object has no " + type.name;
      return std::nullopt;
    }
    return loaded;
  } catch (const engine::ContentError& e) {
    // Only a ContentError counts as a refusal; other exceptions pass through to the caller. The
    // partly built tree is freed as the try block unwinds.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Every field of `c` as written, by name (base class fields first).
std::vector<std::pair<const engine::FieldInfo*, Json>> Written(engine::Component& c) {
  std::vector<std::pair<const engine::FieldInfo*, Json>> out;
  c.GetType().ForEachField(c, [&](const engine::FieldInfo& f, void* owner) { out.emplace_back(&f, f.write(owner)); });
  return out;
}

// Finds the field by its FieldInfo address, so `field` must come from the same type's reflection
// data. Gives null when the component has no such field.
Json WrittenField(engine::Component& c, const engine::FieldInfo& field) {
  for (auto& [f, value] : Written(c))
    if (f == &field) return value;
  return nullptr;
}

bool IsReference(engine::FieldKind kind) {
  return kind == engine::FieldKind::ObjectRef || kind == engine::FieldKind::ComponentRef;
}

// The written reference(s) in `value` (a string, or a list of them), renamed from the template's
// Target to the copy's: what a remapped copy must write.
Json AsCopyReference(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& e : value) out.push_back(AsCopyReference(e));
    return out;
  }
  if (!value.is_string()) return value;
  std::string text = value.get<std::string>();
  // Replaces only the leading name and keeps what follows it. Text that starts otherwise stays as
  // it is, so a reference to something else is still compared unchanged.
  if (text.rfind(kTargetName, 0) == 0) text = kCopyTargetName + text.substr(std::string(kTargetName).size());
  return text;
}

bool HoldsReferences(const engine::FieldInfo& field, const Json& written) {
  if (IsReference(field.kind)) return true;
  // A list of references writes strings naming Target.
  if (field.kind != engine::FieldKind::List || !written.is_array() || written.empty()) return false;
  // all_of is true for an empty range, so the emptiness test above keeps an empty list from
  // counting as references.
  return std::all_of(written.begin(), written.end(),
                     [](const Json& e) { return e.is_string() && e.get<std::string>().rfind(kTargetName, 0) == 0; });
}

}  // namespace

RoundTripReport RoundTripEveryReflectedType(const std::filesystem::path& contentRoot,
                                            const std::vector<std::string>& skip) {
  RoundTripReport report;
  engine::Resources resources(contentRoot);

  std::vector<const engine::TypeInfo*> types;
  std::vector<std::string> everyType;
  // The list of names must be complete before the first load, because each template puts all of
  // them on Target.
  for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
    if (!type->create || std::find(skip.begin(), skip.end(), type->name) != skip.end()) continue;
    if (type->name == "Transform") continue;  // every object has one already
    types.push_back(type);
    everyType.push_back(type->name);
  }

  for (const engine::TypeInfo* type : types) {
    const std::string& typeName = type->name;
    std::string error;
    std::optional<Loaded> defaults = Load(resources, *type, Json::object(), everyType, &error);
    if (!defaults) {
      report.problems.push_back(typeName + ": cannot be loaded with its defaults: " + error);
      continue;
    }
    ++report.typesChecked;

    // One field at a time: the first candidate the loader takes and writes back changed.
    Json chosen = Json::object();
    // `chosen` holds values in the form the loader reads, `expected` the form the writer gives
    // back. They can differ: an enum goes in as a number and comes out as a name.
    Json expected = Json::object();
    for (auto& [field, byDefault] : Written(*defaults->subject)) {
      const std::string label = typeName + "." + field->name;
      if (field->kind == engine::FieldKind::Asset) {
        report.untried.push_back(label + " (asset)");
        continue;
      }
      std::vector<Json> candidates = Candidates(*field, byDefault);
      bool found = false;
      for (size_t i = 0; i < candidates.size() && !found; ++i) {
        std::optional<Loaded> trial = Load(resources, *type, {{field->name, candidates[i]}}, everyType, nullptr);
        if (!trial) continue;
        const Json written = WrittenField(*trial->subject, *field);
        // An accepted value that writes back the default proves nothing, as the loader may have
        // ignored it.
        if (SameJson(written, byDefault)) continue;
        if (field->kind == engine::FieldKind::Enum && byDefault.is_string() && !written.is_string())
          continue;  // a number the enum has no name for
        if (field->kind == engine::FieldKind::List || field->kind == engine::FieldKind::Struct) {
          // A guessed element (a struct of defaults, say) is known now: shift what it wrote, too.
          const Json shifted = Shifted(written);
          if (std::optional<Loaded> better = Load(resources, *type, {{field->name, shifted}}, everyType, nullptr)) {
            const Json betterWritten = WrittenField(*better->subject, *field);
            // The second shift can land on the default again: a member with default 0.5 was tried
            // as 0.25 and now shifts back to 0.5. The first accepted candidate is then kept.
            if (!SameJson(betterWritten, byDefault) && !SameJson(betterWritten, written)) {
              chosen[field->name] = shifted;
              expected[field->name] = betterWritten;
              found = true;
              continue;
            }
          }
        }
        chosen[field->name] = candidates[i];
        expected[field->name] = written;
        found = true;
      }
      if (!found) report.untried.push_back(label + " (no other value was accepted)");
    }

    // Everything together, then the copy.
    std::optional<Loaded> original = Load(resources, *type, chosen, everyType, &error);
    if (!original) {
      report.problems.push_back(typeName + ": the values accepted one by one are refused together: " + error);
      continue;
    }
    engine::GameObject* copy = engine::Instantiate(*original->root);
    if (!copy) {
      report.problems.push_back(typeName + ": Instantiate made no copy");
      continue;
    }
    engine::Component* copied = copy->GetComponentOfType(*type);
    engine::GameObject* copyTarget = copy->FindDescendant(kTargetName);
    if (!copied || !copyTarget) {
      report.problems.push_back(typeName + ": the copy lacks the component or its Target");
      // Instantiate's result is not held by a smart pointer here, so each path that leaves after a
      // successful copy must destroy it. The original is freed by its Loaded.
      engine::DestroyImmediate(copy);
      continue;
    }
    // Must happen before the copy's fields are written, since written references carry the
    // target's current name.
    copyTarget->SetName(kCopyTargetName);

    const auto originalFields = Written(*original->subject);
    const auto copiedFields = Written(*copied);
    // Pairing by index works because both components have the same type and Written visits its
    // fields in the same order. Fields left at their default are compared too, but not counted.
    for (size_t i = 0; i < originalFields.size(); ++i) {
      const engine::FieldInfo& field = *originalFields[i].first;
      const Json& fromOriginal = originalFields[i].second;
      const Json& fromCopy = copiedFields[i].second;
      const std::string label = typeName + "." + field.name;
      if (expected.contains(field.name)) {
        ++report.fieldsChecked;
        if (!SameJson(fromOriginal, expected[field.name]))
          report.problems.push_back(label + ": loaded with the others it reads " + fromOriginal.dump() + ", alone " +
                                    expected[field.name].dump());
      }
      const bool references = HoldsReferences(field, fromOriginal);
      const Json wanted = references ? AsCopyReference(fromOriginal) : fromOriginal;
      if (!SameJson(fromCopy, wanted))
        report.problems.push_back(label + ": the copy has " + fromCopy.dump() + ", expected " + wanted.dump() +
                                  (references ? " (references point into the copy)" : ""));
    }
    engine::DestroyImmediate(copy);
  }
  return report;
}

void ExpectEveryReflectedTypeRoundTrips(const std::string& scratchName) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / (scratchName + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  const RoundTripReport report = RoundTripEveryReflectedType(root);
  std::filesystem::remove_all(root);

  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
  // Relies on the "(asset)" suffix added when the report is built; the two texts must change
  // together.
  for (const std::string& field : report.untried)
    EXPECT_NE(field.find("(asset)"), std::string::npos) << "left at its default: " << field;
  // Without this, an empty type registry would pass having checked nothing.
  EXPECT_GT(report.typesChecked, 0);
  ::testing::Test::RecordProperty("typesChecked", report.typesChecked);
  ::testing::Test::RecordProperty("fieldsChecked", report.fieldsChecked);
}

}  // namespace test_support
