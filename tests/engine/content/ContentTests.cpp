// Loading templates, scenes and assets from JSON, and every way a content file can be wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ResourcePath.h"
#include "engine/content/Resources.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace fs = std::filesystem;

namespace {

// The values must agree with the numbers in EnumNames<Mood> below, which is what ties "Angry" in
// JSON to 1.
enum class Mood { Calm, Angry };

// A plain struct describes itself through a static Reflect, where a component uses ENGINE_REFLECT.
// Its handle sits inside a list in Crate, so references must be found and kept at that depth too.
struct Loot {
  std::string name;
  engine::Handle<engine::GameObject> prefab;
  static void Reflect(engine::TypeBuilder<Loot>& t) {
    t.Field("name", &Loot::name);
    t.Field("prefab", &Loot::prefab);
  }
};

/// A stand-in asset type loaded from JSON files of kind "Tune".
struct Tune {
  std::string name;
  int notes = 0;
};

// One field for each kind of value the tests load: numbers, text, vector, colour, enum, handles to
// an object and to a component, a list of structs, a shared asset and a list of numbers.
class Crate : public engine::Component {
  ENGINE_COMPONENT(Crate, engine::Component)
 public:
  int weight = 0;
  float bounce = 0;
  bool heavy = false;
  std::string label;
  glm::vec3 offset{0};
  engine::Color tint;
  Mood mood = Mood::Calm;
  engine::Handle<engine::GameObject> buddy;
  engine::Handle<Crate> other;
  std::vector<Loot> loot;
  std::shared_ptr<Tune> tune;
  std::vector<int> numbers;
  // Left out of the reflection below, so content cannot set it. It counts the callbacks this
  // instance has received.
  int awakeCount = 0;

 protected:
  void Awake() override { ++awakeCount; }
};

}  // namespace

// A specialisation of an engine template cannot stand inside the unnamed namespace, so that
// namespace is closed here and opened again after it. It must also come before the reflection of
// Crate, which registers a Mood field.
template <>
struct engine::EnumNames<Mood> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Calm", 0}, {"Angry", 1}}; }
};

namespace {

// These strings are the keys accepted under "fields" in JSON and are matched exactly: "wieght" in
// the broken cases is refused as an unknown field.
ENGINE_REFLECT(Crate) {
  t.Field("weight", &Crate::weight);
  t.Field("bounce", &Crate::bounce);
  t.Field("heavy", &Crate::heavy);
  t.Field("label", &Crate::label);
  t.Field("offset", &Crate::offset);
  t.Field("tint", &Crate::tint);
  t.Field("mood", &Crate::mood);
  t.Field("buddy", &Crate::buddy);
  t.Field("other", &Crate::other);
  t.Field("loot", &Crate::loot);
  t.Field("tune", &Crate::tune);
  t.Field("numbers", &Crate::numbers);
}

// Tests write files into a folder of their own and then read them through a new Resources. A
// Resources remembers what it has loaded, so a test that changes a file afterwards makes another
// one.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registries are reached through static calls and outlive a test, while SetUp runs before
    // every one of them. Registering the same type again must therefore be harmless.
    engine::RegisterCoreTypes();  // as the game does: Transform among them
    engine::TypeRegistry::Register<Crate>();
    engine::AssetLoaders::RegisterJson<Tune>(
        "Tune", "Tune", [](const engine::Json& j, engine::JsonAssetReader& r, const std::string& name) {
          // The lines below rely on Fail not returning, since they read "notes" without another
          // check. The case with "notes": "many" expects this message and not the JSON library's
          // own type error.
          if (!j.contains("notes") || !j["notes"].is_number_integer()) r.Fail("/notes", "expected a whole number");
          auto tune = std::make_shared<Tune>();
          tune->name = name;
          tune->notes = j["notes"].get<int>();
          return tune;
        });
    // Process id and test name keep runs side by side apart. A parameterised test has a slash in
    // its name, so its root lies one level deeper, and create_directories makes both levels.
    root = fs::temp_directory_path() / ("brawl-content-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an aborted run could otherwise add its files to
    // this test.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Folders in the path are made as needed, and writing the same path again replaces the file. The
  // stream is a temporary, closed at the end of the statement, so the text is on disk before a
  // Resources reads it.
  void Write(const std::string& relative, const std::string& text) {
    fs::path file = root / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  /// The single problem `CheckAll` finds, as text.
  std::string OnlyProblem() {
    engine::Resources resources(root);
    auto problems = resources.CheckAll();
    // This is EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a
    // value. With no problem found the result is an empty string, so the caller's check fails
    // without reading past the list.
    EXPECT_EQ(problems.size(), 1u);
    return problems.empty() ? "" : problems[0].what();
  }

  fs::path root;
  engine::Scene scene;
};

TEST_F(ContentTest, TemplateFieldsReferencesAndAssetsLoad) {
  Write("Tunes/Jingle.json", R"({"kind": "Tune", "notes": 7})");
  Write("Props/Ball.json", R"({"kind": "Template", "root": {"name": "Ball"}})");
  Write("Props/Crate.json", R"({
    "kind": "Template",
    "root": {
      "name": "Crate", "tag": "Loot", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Crate", "id": "main", "fields": {
        "weight": 12, "bounce": 0.5, "heavy": true, "label": "big", "offset": [0, 1, 0],
        "tint": "#ff000080", "mood": "Angry", "buddy": {"ref": "lid/Hinge"}, "other": {"ref": "lid"},
        "loot": [{"name": "ball", "prefab": {"asset": "Props/Ball"}}],
        "tune": {"asset": "Tunes/Jingle"}, "numbers": [1, 2, 3]}}],
      "children": [{"name": "Lid", "id": "lid", "components": [{"type": "Crate"}],
                    "children": [{"name": "Hinge"}]}]
    }})");
  engine::Resources resources(root);
  // The references here take three forms. "lid/Hinge" starts at an id and goes on by child name,
  // "lid" alone gives the Crate on that object because the field is a handle to a Crate, and
  // {"asset": ...} points to another file.
  Crate* crate = resources.LoadTemplateComponent<Crate>("Props/Crate");
  ASSERT_NE(crate, nullptr) << resources.lastError();
  EXPECT_EQ(crate->weight, 12);
  EXPECT_FLOAT_EQ(crate->bounce, 0.5f);
  EXPECT_TRUE(crate->heavy);
  EXPECT_EQ(crate->label, "big");
  EXPECT_EQ(crate->offset, glm::vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(crate->tint.r, 1.0f);
  // The last two digits of "#ff000080" are the alpha: hex 80 is 128, so about 0.502 of 255.
  EXPECT_NEAR(crate->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(crate->mood, Mood::Angry);
  engine::GameObject& object = crate->gameObject();
  EXPECT_EQ(object.tag(), "Loot");
  EXPECT_EQ(object.layer(), engine::Layers::NameToLayer("Water"));
  EXPECT_EQ(object.transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(crate->buddy.Get(), object.FindDescendant("Hinge"));
  EXPECT_EQ(crate->other.Get(), object.FindDescendant("Lid")->GetComponent<Crate>());
  ASSERT_EQ(crate->loot.size(), 1u);
  EXPECT_EQ(crate->loot[0].prefab.Get(), resources.LoadTemplate("Props/Ball"));
  ASSERT_NE(crate->tune, nullptr);
  EXPECT_EQ(crate->tune->notes, 7);
  EXPECT_EQ(crate->tune, resources.Load<Tune>("Tunes/Jingle")) << "assets load once and are shared";
  EXPECT_EQ(crate->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(crate->awakeCount, 0) << "templates get no callbacks";

  // The copy's handles into its own tree must point to the copied objects, while the handle to
  // Props/Ball, which lies outside the tree, keeps its target. Awake runs on the copy alone.
  engine::GameObject* copy = engine::Instantiate(object);
  Crate* copied = copy->GetComponent<Crate>();
  EXPECT_EQ(copied->buddy.Get(), copy->FindDescendant("Hinge"));
  EXPECT_EQ(copied->loot[0].prefab.Get(), resources.LoadTemplate("Props/Ball")) << "outside references kept";
  EXPECT_EQ(copied->awakeCount, 1);
}

TEST_F(ContentTest, NestedTemplatesWithOverrides) {
  Write("Parts/Wheel.json", R"({"kind": "Template", "root": {"name": "Wheel",
      "components": [{"type": "Crate", "fields": {"weight": 1}}], "children": [{"name": "Hub"}]}})");
  Write("Cart.json", R"({"kind": "Template", "root": {"name": "Cart", "children": [
      {"template": "Parts/Wheel", "name": "Front", "id": "front", "position": [0, 0, 1],
       "overrides": [{"path": "", "component": "Crate", "fields": {"weight": 5}},
                     {"path": "Hub", "active": false}]},
      {"template": "Parts/Wheel", "name": "Back"}],
      "components": [{"type": "Crate", "fields": {"buddy": {"ref": "front/Hub"}}}]}})");
  engine::Resources resources(root);
  engine::GameObject* cart = resources.LoadTemplate("Cart");
  ASSERT_NE(cart, nullptr) << resources.lastError();
  // Both children come from the same template file. The override path is relative to the instance:
  // "" is its root, "Hub" the child of that name. The cart's reference "front/Hub" starts at the
  // id given to the instance, so it cannot end up in Back.
  engine::GameObject* front = cart->FindDescendant("Front");
  engine::GameObject* back = cart->FindDescendant("Back");
  ASSERT_TRUE(front && back);
  EXPECT_EQ(front->GetComponent<Crate>()->weight, 5);
  EXPECT_EQ(back->GetComponent<Crate>()->weight, 1) << "an override touches its own instance only";
  EXPECT_FALSE(front->FindDescendant("Hub")->activeSelf());
  EXPECT_TRUE(back->FindDescendant("Hub")->activeSelf());
  EXPECT_EQ(cart->GetComponent<Crate>()->buddy.Get(), front->FindDescendant("Hub"));
  EXPECT_EQ(resources.LoadTemplate("Parts/Wheel")->GetComponent<Crate>()->weight, 1) << "the source is untouched";
}

TEST_F(ContentTest, SceneObjectsAllExistBeforeTheFirstAwake) {
  // A is listed first and refers to B, which comes later. The loader can resolve this reference
  // only after it has made both objects. B is inactive and must be found all the same.
  Write("Scenes/Main.json", R"({"kind": "Scene", "objects": [
      {"name": "A", "components": [{"type": "Crate", "fields": {"buddy": {"ref": "b"}}}]},
      {"name": "B", "id": "b", "active": false}]})");
  engine::Resources resources(root);
  ASSERT_TRUE(resources.LoadScene("Scenes/Main", scene)) << resources.lastError();
  auto roots = scene.GetRootGameObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->GetComponent<Crate>()->buddy.Get(), roots[1]) << "forward references resolve";
  EXPECT_EQ(roots[0]->GetComponent<Crate>()->awakeCount, 1);
}

TEST_F(ContentTest, FoldersAndNumberedResources) {
  // B is written before A, so the order checked below comes from sorting by name and not from the
  // order of creation.
  Write("Tunes/B.json", R"({"kind": "Tune", "notes": 2})");
  Write("Tunes/A.json", R"({"kind": "Tune", "notes": 1})");
  Write("Tunes/NotATune.json", R"({"kind": "Template", "root": {"name": "X"}})");
  Write("Tunes/Sub/C.json", R"({"kind": "Tune", "notes": 3})");
  engine::Resources resources(root);
  auto tunes = resources.LoadAll<Tune>("Tunes");
  ASSERT_EQ(tunes.size(), 2u) << "other kinds and sub-folders are left out";
  // The names returned are relative to the folder asked for: "A", not "Tunes/A".
  EXPECT_EQ(tunes[0].first, "A");
  EXPECT_EQ(tunes[1].second->notes, 2);
  EXPECT_EQ(resources.LoadAllTemplates("Tunes").size(), 1u);
  EXPECT_TRUE(resources.Exists("Tunes/A"));
  EXPECT_FALSE(resources.Exists("Tunes/Z"));
  // A path that leaves the folder gets a plain false from Exists, as a missing resource does.
  EXPECT_FALSE(resources.Exists("../Tunes/A"));
  EXPECT_TRUE(resources.LoadAll<Tune>("Nowhere").empty());
}

// One broken file: where it goes, what it holds and what the report must contain. The label also
// becomes part of the test name.
struct BrokenCase {
  const char* what;
  const char* file;
  const char* text;
  const char* expected;  // the whole message, or a distinctive part of it
};

// Deriving from ContentTest as well gives the parameterised test the same folder, Write and
// OnlyProblem.
class BrokenContentTest : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, NamesFilePointerAndProblem) {
  const BrokenCase& c = GetParam();
  Write(c.file, c.text);
  // A second, valid file stands beside the broken one. OnlyProblem expects a single report, so the
  // good file must not add one.
  Write("Ok.json", R"({"kind": "Template", "root": {"name": "Fine"}})");
  EXPECT_THAT(OnlyProblem(), ::testing::HasSubstr(c.expected)) << c.what;
}

// The number cases stop at different places. 99999999999 is beyond an int's 2147483647, and 1e300
// fits a double but not a float, so the field refuses both. 1e400 does not even fit a double, so
// the JSON parser gives up first, yet the report must still carry the pointer to the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"bad JSON", "Bad.json", R"({"kind": "Template", )", "Bad.json: (file): not valid JSON"},
        BrokenCase{
            "wrong type", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"weight": "heavy"}}]}})",
            "Bad.json: /root/components/0/fields/weight: expected a whole number"},
        BrokenCase{
            "huge number", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"bounce": 1e300}}]}})",
            "Bad.json: /root/components/0/fields/bounce: number out of range"},
        BrokenCase{
            "int overflow", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"weight": 99999999999}}]}})",
            "/root/components/0/fields/weight: number out of range"},
        BrokenCase{
            "unknown field", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"wieght": 1}}]}})",
            "/root/components/0/fields/wieght: Crate has no field \"wieght\""},
        BrokenCase{"unknown type", "Bad.json",
                   R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Nope"}]}})",
                   "/root/components/0/type: unknown component type \"Nope\""},
        BrokenCase{
            "missing reference id", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"buddy": {"ref": "ghost"}}}]}})",
            "/root/components/0/fields/buddy: no object or component has the id \"ghost\""},
        BrokenCase{"missing template", "Bad.json", R"({"kind": "Template", "root": {"template": "Missing/Thing"}})",
                   "Bad.json: /root/template: no such resource"},
        BrokenCase{"path leaving the folder", "Bad.json",
                   R"({"kind": "Template", "root": {"template": "../../etc/passwd"}})",
                   "/root/template: the resource path may not leave the content folder"},
        BrokenCase{
            "absolute asset path", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"tune": "/etc/passwd"}}]}})",
            "/root/components/0/fields/tune: resource paths are relative"},
        BrokenCase{"template nesting itself", "Loop.json",
                   R"({"kind": "Template", "root": {"name": "X", "children": [{"template": "Loop"}]}})",
                   "/root/children/0/template: the template \"Loop\" nests itself"},
        BrokenCase{"deep nesting", "Deep.json",
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                   "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                   "Deep.json: (file): the JSON is nested too deeply"},
        BrokenCase{"unknown kind", "Odd.json", R"({"kind": "Spaceship"})",
                   "Odd.json: /kind: unknown kind \"Spaceship\""},
        BrokenCase{"bad asset inside", "Tunes/Bad.json", R"({"kind": "Tune", "notes": "many"})",
                   "Tunes/Bad.json: /notes: expected a whole number"},
        BrokenCase{"unknown layer", "Bad.json", R"({"kind": "Template", "root": {"name": "X", "layer": "Moon"}})",
                   "/root/layer: unknown layer \"Moon\""},
        BrokenCase{
            "colour", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"tint": "#12"}}]}})",
            "/root/components/0/fields/tint: expected a colour"},
        BrokenCase{"typo in object key", "Bad.json", R"({"kind": "Template", "root": {"name": "X", "chidlren": []}})",
                   "/root/chidlren: unknown key \"chidlren\""},
        BrokenCase{"unknown file kind", "Notes.xyz", "hello", "Notes.xyz: (file): unknown kind of file"},
        BrokenCase{"number beyond the double range", "Bad.json",
                   R"({"kind": "Template", "root": {"name": "X", "position": [0, -1e400, 0]}})",
                   "Bad.json: /root/position/1: number overflow parsing '-1e400'"},
        BrokenCase{
            "number beyond the double range in a field", "Bad.json",
            R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Crate", "fields": {"bounce": 1e400}}]}})",
            "Bad.json: /root/components/0/fields/bounce: number overflow parsing '1e400'"},
        BrokenCase{"a second Transform", "Bad.json",
                   R"({"kind": "Template", "root": {"name": "X", "components": [{"type": "Transform"}]}})",
                   "Bad.json: /root/components/0/type: every object has its Transform already"},
        BrokenCase{"control characters quoted as escapes", "Bad.json",
                   R"({"kind": "Template", "root": {"name": "X", "two\nlines": 1}})",
                   "/root/two\\nlines: unknown key \"two\\nlines\""}),
    [](const auto& testInfo) {
      // gtest accepts only letters, digits and underscores in a name, so "bad JSON" becomes
      // "bad_JSON". Labels must remain distinct after this change, or two cases would share one
      // name.
      std::string n = testInfo.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(ContentTest, ObjectTreesDeeperThanTheLimitAreRefused) {
  // 70 objects inside each other and a leaf make 71 levels, past the limit of 64. Each level adds
  // an object and an array, about 140 levels of JSON, and still the report must come from the
  // object limit and not from the JSON one.
  std::string text = R"({"kind": "Template", "root": )";
  for (int i = 0; i < 70; ++i) text += R"({"name": "N", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < 70; ++i) text += "]}";
  text += "}";
  Write("Tower.json", text);
  EXPECT_THAT(OnlyProblem(), ::testing::HasSubstr("nested too deeply (more than 64 levels)"));
}

TEST_F(ContentTest, LoadFailuresLogAndReturnNothing) {
  engine::Resources resources(root);
  engine::LogCapture log;
  EXPECT_EQ(resources.LoadTemplate("Ghost"), nullptr);
  EXPECT_EQ(resources.Load<Tune>("Ghost"), nullptr);
  // Two failed loads, one for a template and one for a Tune, give one log entry each.
  EXPECT_EQ(log.Count("no such resource"), 2);
  EXPECT_THAT(resources.lastError(), ::testing::HasSubstr("Ghost"));
}

TEST_F(ContentTest, ErrorsQuoteAShortExcerptOfTheContent) {
  // 1 << 20 is 1,048,576 bytes, the size the shortened quote must state. The limit of 300
  // characters covers the whole message, file name and pointer included.
  std::string key(1 << 20, 'k');
  Write("Bad.json", R"({"kind": "Template", "root": {"name": "X", ")" + key + R"(": 1}})");
  std::string problem = OnlyProblem();
  EXPECT_LT(problem.size(), 300u) << problem.substr(0, 300);
  EXPECT_THAT(problem, ::testing::HasSubstr("unknown key \"kkkk"));
  EXPECT_THAT(problem, ::testing::HasSubstr("... (1048576 bytes)"));
}

TEST_F(ContentTest, JsonLibraryErrorsOfAssetLoadersNameTheFile) {
  struct Chord {};
  // The loader skips the reader's Fail, so the JSON library throws by itself: A has no "notes", B
  // has text there. Such an error carries no pointer of the loader's making, which is why the
  // reports say "(file)" after the file name.
  engine::AssetLoaders::RegisterJson<Chord>("Chord", "Chord",
                                            [](const engine::Json& j, engine::JsonAssetReader&, const std::string&) {
                                              (void)j.at("notes").get<int>();  // unchecked on purpose
                                              return std::make_shared<Chord>();
                                            });
  Write("Chords/A.json", R"({"kind": "Chord"})");
  Write("Chords/B.json", R"({"kind": "Chord", "notes": "many"})");
  engine::Resources resources(root);
  auto problems = resources.CheckAll();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_THAT(problems[0].what(), ::testing::HasSubstr("Chords/A.json: (file): key 'notes' not found"));
  EXPECT_THAT(problems[1].what(), ::testing::HasSubstr("Chords/B.json: (file): type must be number"));
}

TEST_F(ContentTest, DepthCountsNestedTemplatesAcrossFiles) {
  // Each file is a tower of 30 objects whose top nests the next file.
  auto tower = [](const std::string& top) {
    std::string text = R"({"kind": "Template", "root": )";
    for (int i = 0; i < 30; ++i) text += R"({"name": "N", "children": [)";
    text += top;
    for (int i = 0; i < 30; ++i) text += "]}";
    return text + "}";
  };
  Write("Towers/C.json", tower(R"({"name": "Top"})"));
  Write("Towers/B.json", tower(R"({"template": "Towers/C"})"));
  Write("Towers/A.json", tower(R"({"template": "Towers/B"})"));
  engine::Resources resources(root);
  EXPECT_NE(resources.LoadTemplate("Towers/B"), nullptr) << "60 levels below its root: " << resources.lastError();
  // B is already loaded by now, so its 60 levels have to be known without building it again: 30 in
  // A plus 60 is more than 64. The error names A because B is fine when loaded alone.
  EXPECT_EQ(resources.LoadTemplate("Towers/A"), nullptr);
  EXPECT_THAT(resources.lastError(), ::testing::HasSubstr("Towers/A.json: /root/children/0/"));
  EXPECT_THAT(resources.lastError(),
              ::testing::HasSubstr("/template: objects are nested too deeply (more than 64 levels, counting the 60 "
                                   "levels of \"Towers/B\")"));
}

TEST_F(ContentTest, AChainOfTemplatesStopsAtTheFileNestingLimit) {
  // 2,000 one-line templates, each the root of the one before: no deeper as a tree, but every file
  // is loaded inside the one before.
  const int kChain = 2000;
  // Each file has the next one as its root, and the last file, T1999, holds a real object.
  for (int i = 0; i < kChain; ++i)
    Write("Chain/T" + std::to_string(i) + ".json",
          i + 1 < kChain ? R"({"kind": "Template", "root": {"template": "Chain/T)" + std::to_string(i + 1) + R"("}})"
                         : R"({"kind": "Template", "root": {"name": "End"}})");
  engine::Resources resources(root);
  EXPECT_EQ(resources.LoadTemplate("Chain/T0"), nullptr);
  // T0 to T15 are the 16 files allowed, so T16 is the first one refused. The message also names
  // the file where the load began.
  EXPECT_THAT(resources.lastError(), ::testing::HasSubstr("Chain/T16.json: (file): files nest more than 16 deep"));
  EXPECT_THAT(resources.lastError(), ::testing::HasSubstr("(from Chain/T0.json)"));
  engine::Resources fresh(root);
  // T1984 to T1999 are 16 files, and starting at T1983 makes 17. T1984 is in memory by then, so a
  // loaded template must remember how many files it nests, or the result would depend on what was
  // loaded earlier.
  EXPECT_NE(fresh.LoadTemplate("Chain/T1984"), nullptr) << "16 files nest: " << fresh.lastError();
  EXPECT_EQ(fresh.LoadTemplate("Chain/T1983"), nullptr) << "17 files nest, though 16 of them are loaded already";
  EXPECT_THAT(fresh.lastError(), ::testing::HasSubstr("files nest more than 16 deep"));
}

TEST_F(ContentTest, TheObjectCountStopsTemplatesThatDoubleAtEveryStep) {
  // T0 is one object; every next one holds two copies of the one before: T22 would be 2^23 objects.
  Write("Fan/T0.json", R"({"kind": "Template", "root": {"name": "Leaf"}})");
  // Tn alone holds 2^(n+1) - 1 objects: 3 for T1, 16,383 for T13 and 32,767 for T14. The files
  // stay tiny while the tree doubles, so neither file size nor tree depth would stop it.
  for (int i = 1; i <= 22; ++i) {
    std::string previous = "Fan/T" + std::to_string(i - 1);
    Write("Fan/T" + std::to_string(i) + ".json",
          R"({"kind": "Template", "root": {"name": "N", "children": [{"template": ")" + previous +
              R"("}, {"template": ")" + previous + R"("}]}})");
  }
  engine::Resources resources(root);
  EXPECT_NE(resources.LoadTemplate("Fan/T13"), nullptr) << "32,766 objects: " << resources.lastError();
  EXPECT_EQ(resources.LoadTemplate("Fan/T14"), nullptr) << "too many, though T13 and below are loaded already";
  // Starting from nothing, T15 needs T14 first, and the limit is passed while T14's second copy of
  // T13 is being made. The report gives that spot as well as the file whose load it was.
  engine::Resources fresh(root);
  EXPECT_EQ(fresh.LoadTemplate("Fan/T15"), nullptr);
  EXPECT_THAT(fresh.lastError(), ::testing::StartsWith("Fan/T14.json: /root/children/1/template: one load may make at "
                                                       "most 100000 objects and components, and the load of "
                                                       "Fan/T15.json goes past it here"))
      << "T14 is made with every template below it: 131,068 objects";
  // T22 down to T0 are 23 files, so the nesting limit ends this load and the object count is not
  // what is reported.
  engine::Resources third(root);
  EXPECT_EQ(third.LoadTemplate("Fan/T22"), nullptr);
  EXPECT_THAT(third.lastError(), ::testing::HasSubstr("files nest more than 16 deep")) << "23 files are too many";

  // Whatever was loaded before, T14 is too big: those above it fail with its error, reported once.
  auto problems = engine::Resources(root).CheckAll();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0].what(), ::testing::HasSubstr("the load of Fan/T14.json goes past it here"));
}

TEST_F(ContentTest, LinksMayNotLeadOutsideTheContentFolder) {
  // The folder lies beside root and its path begins with root's whole path, so comparing the two
  // as plain text would take it for a place inside.
  fs::path outside = root.parent_path() / (root.filename().string() + "-outside");
  fs::create_directories(outside);
  std::ofstream(outside / "Secret.json") << R"({"kind": "Template", "root": {"name": "Secret"}})";
  Write("Props/Box.json", R"({"kind": "Template", "root": {"name": "Box"}})");
  // A relative link target is read from the link's own folder, so this points to Props/Box.json.
  // The next links lead out: one to a file, one to a whole folder and one to a system file.
  fs::create_symlink("Box.json", root / "Props/Alias.json");
  fs::create_symlink(outside / "Secret.json", root / "Props/Secret.json");
  fs::create_symlink(outside, root / "Away");
  fs::create_symlink("/etc/passwd", root / "Passwd.json");
  Write("Uses.json", R"({"kind": "Template", "root": {"name": "U", "children": [{"template": "Away/Secret"}]}})");

  engine::Resources resources(root);
  ASSERT_NE(resources.LoadTemplate("Props/Alias"), nullptr) << "a link inside the folder is fine";
  EXPECT_EQ(resources.LoadTemplate("Props/Secret"), nullptr);
  EXPECT_THAT(resources.lastError(), ::testing::HasSubstr("Props/Secret.json: (file): the link \"Props/Secret.json\" "
                                                          "leads outside the content folder"));
  // Here the link is a folder in the middle of the path. The report names the resource asked for
  // and, as the link at fault, "Away".
  EXPECT_EQ(resources.LoadTemplate("Uses"), nullptr);
  EXPECT_THAT(resources.lastError(),
              ::testing::HasSubstr("Away/Secret.json: (file): the link \"Away\" leads outside the content folder"));
  EXPECT_FALSE(resources.Exists("Away/Secret"));

  std::vector<std::string> lines;
  // Three reports are for the links themselves. The fourth is for Away/Secret, which is reached
  // through the reference in Uses.json. The order is left open.
  for (const auto& e : engine::Resources(root).CheckAll()) lines.push_back(e.what());
  EXPECT_THAT(lines, ::testing::UnorderedElementsAre(::testing::HasSubstr("Away: (file): the link \"Away\" leads"),
                                                     ::testing::HasSubstr("Passwd.json: (file): the link"),
                                                     ::testing::HasSubstr("Props/Secret.json: (file): the link"),
                                                     ::testing::HasSubstr("Away/Secret.json: (file): the link")));
  // Lines of a passwd file have the form "root:...", so this checks that none of the linked file's
  // content shows up in a report.
  for (const std::string& line : lines) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("root:"))) << line;
  // TearDown removes root, and this folder is not inside it.
  fs::remove_all(outside);
}

TEST_F(ContentTest, ABrokenFileIsReportedUnderItsOwnNameAndReadOnce) {
  // A broken file of many numbers, which three templates and the scene refer to.
  std::string numbers;
  // The list has 200,000 valid numbers at indices 0 to 199999, so the text "many" stands at index
  // 200000, the one named in the error.
  for (int i = 0; i < 200000; ++i) numbers += "1,";
  Write("Big.json", R"({"kind": "Template", "root": {"name": "Big", "components": [{"type": "Crate", "fields": )"
                    R"({"numbers": [)" +
                        numbers + R"("many"]}}]}})");
  for (const char* name : {"A", "B", "C"})
    Write(std::string("Users/") + name + ".json",
          R"({"kind": "Template", "root": {"name": "U", "children": [{"template": "Big"}]}})");
  Write("Scenes/Main.json", R"({"kind": "Scene", "objects": [{"template": "Users/A"}, {"template": "Ghost"}]})");

  engine::Resources resources(root);
  // Big is reached through the scene and then Users/A. Loading ends at this first problem, so the
  // scene's second object, "Ghost", is not reported.
  EXPECT_FALSE(resources.LoadScene("Scenes/Main", scene));
  const std::string big = "Big.json: /root/components/0/fields/numbers/200000: expected a whole number";
  EXPECT_EQ(resources.lastError(), big) << "the broken file is named, not the scene or the template using it";
  // The same Resources is used again, so the failure of Big must be remembered. Otherwise B and C
  // would have it parsed again, and filesParsed would be above 5.
  auto problems = resources.CheckAll();
  ASSERT_EQ(problems.size(), 1u) << "one problem, under the broken file's name";
  EXPECT_EQ(problems[0].what(), big);
  EXPECT_EQ(resources.filesParsed(), 5) << "each file parsed once: the scene, Big and the three users";

  Write("Scenes/Main.json", R"({"kind": "Scene", "objects": [{"template": "Ghost"}]})");
  // The scene file has changed, and the first Resources has its old content in memory, so a new
  // one is needed to see the change.
  engine::Resources fresh(root);
  EXPECT_FALSE(fresh.LoadScene("Scenes/Main", scene));
  EXPECT_THAT(fresh.lastError(), ::testing::StartsWith("Scenes/Main.json: /objects/0/template: no such resource"))
      << "a missing file is the referrer's mistake";
}

TEST_F(ContentTest, TheCheckLoadsTheScenesTheGameStartsWith) {
  // The default options ask for no scene: the other tests run CheckAll on folders without one and
  // get no report for it.
  engine::ContentCheckOptions options;
  options.requiredScenes = {"Scenes/Game"};
  {
    auto problems = engine::Resources(root).CheckAll(options);
    ASSERT_EQ(problems.size(), 1u) << "an empty folder cannot start the game";
    EXPECT_THAT(problems[0].what(), ::testing::HasSubstr("Scenes/Game.json: (file): no such resource"));
  }
  // This file is a valid template and would pass the check by itself. It is a problem only because
  // a required scene of that name must be of kind "Scene".
  Write("Scenes/Game.json", R"({"kind": "Template", "root": {"name": "NotAScene"}})");
  {
    auto problems = engine::Resources(root).CheckAll(options);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(std::string(problems[0].what()), "Scenes/Game.json: /kind: expected \"Scene\", found \"Template\"");
  }
  Write("Scenes/Game.json", R"({"kind": "Scene", "objects": [{"name": "Game"}]})");
  // With the file replaced by a real scene nothing is left to report. Each step uses a new
  // Resources, so no earlier result carries over.
  EXPECT_TRUE(engine::Resources(root).CheckAll(options).empty());
}

TEST(ResourcePathTest, OnlyPathsInsideTheContentFolderAreValid) {
  // The function returns the problem, so a false result means the path is good. Spaces are
  // allowed.
  for (const char* ok : {"MapsLite/Map0", "Sounds/Effects/Win", "a", "Weird name/With spaces"})
    EXPECT_FALSE(engine::ResourcePathProblem(ok)) << ok;
  // Some of these, such as "a//b" and "a/./b", would not leave the folder but are refused for
  // their spelling. Backslashes and drive letters are refused on every platform, so content does
  // not depend on where it was made.
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../b", "a//b", "a/./b", "a\\b", "C:/x", "a/"})
    EXPECT_TRUE(engine::ResourcePathProblem(bad)) << bad;
}

}  // namespace
