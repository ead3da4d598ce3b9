// Damaged content end to end: `brawl-isle --check-content` over a folder where every file is wrong
// in one way prints, for each, the line the table below gives — and nothing else — without
// crashing, hanging or reading outside the folder; the game refuses to start, naming the broken
// file. The small files are kept in damaged-content/; the big ones and the links are made here.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

/// A damaged file and the line the check must print for it; '*' stands for any text. Files that
/// fail because of another file (a template nesting a broken one) print that file's line instead,
/// so a line may stand for several files.
struct Damage {
  // Path inside the content folder. It only labels a failed expectation; nothing is looked up or
  // matched by it.
  const char* file;
  // Pattern for one whole output line, starting with the file blamed, which is not always `file`:
  // the row for Cycles/A.json expects a line about Cycles/B.json, where the loop closes.
  const char* line;
};

// Rows for the files that SetUp copies from the source tree. The patterns must match to the last
// character, parser positions included, so changing a damaged file or a message means changing its
// row too.
const Damage kKeptFiles[] = {
    {"Truncated/Template.json",
     "Truncated/Template.json: (file): not valid JSON: parse error at line 1, column 43: syntax error while parsing "
     "value - invalid string: missing closing quote; last read: '\"Cut'"},
    {"Truncated/Clip.json",
     "Truncated/Clip.json: (file): not valid JSON: parse error at line 1, column 98: syntax error while parsing object "
     "key - invalid string: missing closing quote; last read: '\"val'; expected string literal"},
    {"Truncated/Empty.json",
     "Truncated/Empty.json: (file): not valid JSON: parse error at line 1, column 1: syntax error while parsing value "
     "- unexpected end of input; expected '[', '{', or a literal"},
    {"WrongTypes/Array.json", "WrongTypes/Array.json: (file): a content file holds a JSON object"},
    {"WrongTypes/Children.json", "WrongTypes/Children.json: /root/children: expected an array"},
    {"WrongTypes/ClipLength.json", "WrongTypes/ClipLength.json: /length: expected a number"},
    {"WrongTypes/Kind.json", "WrongTypes/Kind.json: /kind: expected a string"},
    {"WrongTypes/Mesh.json", "WrongTypes/Mesh.json: /triangles: expected a non-empty array of [a, b, c]"},
    {"WrongTypes/Name.json", "WrongTypes/Name.json: /root/name: expected a non-empty string"},
    {"HugeNumbers/ClipTime.json",
     "HugeNumbers/ClipTime.json: /tracks/0/rotations/0/time: number overflow parsing '-1e400'"},
    {"HugeNumbers/EventInt.json", "HugeNumbers/EventInt.json: /events/0/int: number out of range"},
    {"HugeNumbers/Mesh.json", "HugeNumbers/Mesh.json: /vertices/1/0: the number is out of range"},
    {"HugeNumbers/Position.json", "HugeNumbers/Position.json: /root/position/0: number overflow parsing '1e400'"},
    {"Cycles/A.json", "Cycles/B.json: /root/children/0/template: the template \"Cycles/A\" nests itself"},
    {"Cycles/B.json", "Cycles/B.json: /root/children/0/template: the template \"Cycles/A\" nests itself"},
    {"Cycles/Self.json",
     "Cycles/Self.json: /root/children/0/children/0/template: the template \"Cycles/Self\" nests itself"},
    {"Paths/Absolute.json",
     "Paths/Absolute.json: /root/template: resource paths are relative to the content folder (\"/etc/passwd\")"},
    {"Paths/Backslash.json",
     "Paths/Backslash.json: /root/template: resource paths use '/' between folders (\"Paths\\Back\")"},
    {"Paths/Parent.json",
     "Paths/Parent.json: /root/template: the resource path may not leave the content folder (\"../../etc/passwd\")"},
    {"Components/Transform.json",
     "Components/Transform.json: /root/components/0/type: every object has its Transform already: use "
     "position/rotation/scale"},
    {"Components/Unknown.json",
     "Components/Unknown.json: /root/components/0/type: unknown component type \"NoSuchThing\""},
    {"References/UsesMissing.json",
     "References/UsesMissing.json: /root/children/0/template: no such resource (missing file References/Missing.json)"},
    {"References/UsesTruncated.json", "Truncated/Template.json: (file): not valid JSON: *"},
    {"Scenes/Game.json", "Truncated/Template.json: (file): not valid JSON: *"},
    {"Garbage/Music.ogg", "Garbage/Music.ogg: (file): AudioClip: Garbage/Music.ogg: not a WAV or Ogg Vorbis file"},
    {"Garbage/Sound.wav", "Garbage/Sound.wav: (file): AudioClip: Garbage/Sound.wav: not a WAV or Ogg Vorbis file"},
    {"Garbage/Truncated.ogg",
     "Garbage/Truncated.ogg: (file): AudioClip: Garbage/Truncated.ogg: Ogg Vorbis: invalid first Ogg page (not a "
     "Vorbis stream?)"},
    {"Garbage/Truncated.wav", "Garbage/Truncated.wav: (file): AudioClip: Garbage/Truncated.wav: no 'fmt ' chunk"},
    {"Garbage/Picture.png",
     "Garbage/Picture.png: (file): cannot read the picture: Image::LoadFile: Garbage/Picture.png: unknown image type"},
    {"Garbage/Truncated.png",
     "Garbage/Truncated.png: (file): cannot read the picture: Image::LoadFile: Garbage/Truncated.png: first not IHDR"},
    {"Garbage/Notes.bin", "Garbage/Notes.bin: (file): unknown kind of file \".bin\""},
    {"Anims/Wag.json", "Anims/Wag.json: /tracks/1/bone: the skeleton of \"Rig\" in Rig.json has no bone \"Tail\""},
    {"Anims/Swing.json",
     "Anims/Swing.json: /tracks/1/bone: no skeleton that plays override clips has a bone \"Wing\" (looked in \"Rig\" "
     "in Rig.json)"},
};

// Rows for what MakeBigFilesAndLinks builds. Numbers here, such as the 33554000 bytes and the T16
// at the end of the chain, follow from the sizes and loop bounds there and must change together
// with them.
const Damage kMadeFiles[] = {
    {"Deep/Json.json", "Deep/Json.json: (file): the JSON is nested too deeply (over 200 levels)"},
    {"Deep/Tower.json",
     "Deep/Tower.json: /root/children/0/*/children/0: objects are nested too deeply (more than 64 levels)"},
    {"Chain/T00.json",
     "Chain/T16.json: (file): files nest more than 16 deep through templates and assets (from Chain/T00.json)"},
    {"Fan/T14.json",
     "Fan/T14.json: /root/children/1/template: one load may make at most 100000 objects and components, and the load "
     "of Fan/T14.json goes past it here"},
    {"Fan/T22.json",
     "Fan/T14.json: /root/children/1/template: one load may make at most 100000 objects and components, and the load "
     "of Fan/T14.json goes past it here"},
    {"Huge/Name.json", "Huge/Name.json: /root/components/0/type: unknown component type \"nnnn*... (33554000 bytes)\""},
    {"Huge/Field.json", "Huge/Field.json: /root/position: expected an array of 3 numbers"},
    {"Links/Passwd.json",
     "Links/Passwd.json: (file): the link \"Links/Passwd.json\" leads outside the content folder (to \"/etc/passwd\")"},
    {"Links/Outside", "Links/Outside: (file): the link \"Links/Outside\" leads outside the content folder (to \"*\")"},
    {"Links/UsesOutside.json",
     "Links/Outside/Secret.json: (file): the link \"Links/Outside\" leads outside the content folder (to \"*\")"},
    {"Links/Dangling.json",
     "Links/Dangling.json: (file): the link \"Links/Dangling.json\" leads nowhere (to \"Nowhere.json\")"},
    {"Links/Loop.json", "Links/Loop.json: (file): the link \"Links/Loop.json\" leads nowhere (to \"Loop.json\")"},
};

/// Whether `text` matches `pattern`, where '*' matches any run of characters.
bool Matches(const std::string& pattern, const std::string& text) {
  // Only the first '*' is split off here; later ones are handled by the recursive call on what
  // follows it. For "ab*d" and "abcd" the prefix "ab" agrees, then "d" is tried against "cd" and
  // against "d", which matches.
  size_t star = pattern.find('*');
  // Without a star the whole text must be equal, which also ties the tail of a starred pattern to
  // the end of the line.
  if (star == std::string::npos) return pattern == text;
  // A text shorter than the prefix compares unequal here, so `star` is within the text when the
  // loop starts.
  if (text.compare(0, star, pattern, 0, star) != 0) return false;
  std::string rest = pattern.substr(star + 1);
  // The bound includes text.size(), so that a star can take everything left and an empty rest
  // still matches: "a*" accepts "a" as well as "abc".
  for (size_t at = star; at <= text.size(); ++at)
    if (Matches(rest, text.substr(at))) return true;
  return false;
}

// Creates the parent folders first, so callers can name a file in a new folder. The temporary
// stream closes at the end of the statement, so the file is complete on return; binary mode keeps
// the bytes as given.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Gives each test its own damaged content folder inside a scratch folder, so that links can point
// out of the content and still stay within what TearDown deletes.
class DamagedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running at the same time out of each other's
    // folders.
    scratch = fs::temp_directory_path() / ("brawl-damaged-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover folder with the same name has to go first: the copy below does not overwrite, so
    // it would fail on files that already exist.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    content = scratch / "content";
    fs::copy(fs::path(BRAWL_SOURCE_TREE) / "tests/e2e/damaged-content", content, fs::copy_options::recursive);
    // The check must print nothing beyond the table, so a file that is no part of the damaged
    // content is taken out of the copy.
    fs::remove(content / "README.md");
    MakeBigFilesAndLinks();
  }
  // remove_all deletes the symbolic links themselves and does not follow them, so /etc/passwd is
  // untouched.
  void TearDown() override { fs::remove_all(scratch); }

  void MakeBigFilesAndLinks() {
    // The brackets balance, so this is valid JSON and fails only for its depth: 300 levels against
    // a limit of 200.
    WriteText(content / "Deep/Json.json", std::string(300, '[') + std::string(300, ']'));
    std::string tower = R"({"kind": "Template", "root": )";
    // Each of the 70 levels opens an object and an array, about 142 JSON levels in all. That stays
    // under the JSON limit of 200, so the limit of 64 nested objects is the one that is met.
    for (int i = 0; i < 70; ++i) tower += R"({"name": "N", "children": [)";
    tower += R"({"name": "Top"})" + std::string(70 * 2, ' ');
    for (int i = 0; i < 70; ++i) tower += "]}";
    WriteText(content / "Deep/Tower.json", tower + "}");

    // 17 templates, each the root of the one before: one file too many.
    for (int i = 0; i <= 16; ++i) {
      // T00 names T01 and so on up to T16, which holds a plain object. Loading T00 therefore takes
      // 17 files, one over the limit, while starting from T01 takes 16 and must give no line.
      char name[32];
      std::snprintf(name, sizeof name, "Chain/T%02d", i);
      char next[32];
      std::snprintf(next, sizeof next, "Chain/T%02d", i + 1);
      WriteText(content / (std::string(name) + ".json"),
                i < 16 ? R"({"kind": "Template", "root": {"template": ")" + std::string(next) + R"("}})"
                       : R"({"kind": "Template", "root": {"name": "End"}})");
    }
    // 23 templates, each holding two copies of the one before (2^23 objects if nothing stopped it).
    WriteText(content / "Fan/T00.json", R"({"kind": "Template", "root": {"name": "Leaf"}})");
    // Each template makes one object more than twice the previous one: 1, 3, 7, and 32767 for T14,
    // with components counted on top. T14 is the first expected to pass 100000, and the larger
    // ones nest it, so they share its line.
    for (int i = 1; i <= 22; ++i) {
      char previous[32];
      std::snprintf(previous, sizeof previous, "Fan/T%02d", i - 1);
      char name[32];
      std::snprintf(name, sizeof name, "Fan/T%02d.json", i);
      WriteText(content / name, R"({"kind": "Template", "root": {"name": "N", "children": [{"template": ")" +
                                    std::string(previous) + R"("}, {"template": ")" + previous + R"("}]}})");
    }
    // A 32 MB name (just under the file size limit) and a field of a million numbers that three
    // other templates use.
    WriteText(content / "Huge/Name.json", R"({"kind": "Template", "root": {"name": "X", "components": [{"type": ")" +
                                              std::string(33554000, 'n') + R"("}]}})");
    std::string numbers;
    numbers.reserve(2'000'000);
    for (int i = 0; i < 1'000'000; ++i) numbers += "1,";
    // JSON allows no trailing comma; with it the file would fail as invalid JSON instead of at
    // /root/position.
    numbers.pop_back();
    WriteText(content / "Huge/Field.json",
              R"({"kind": "Template", "root": {"name": "X", "position": [)" + numbers + "]}}");
    // These are sound in themselves and fail only through Huge/Field, so they must add no line of
    // their own.
    for (const char* user : {"A", "B", "C"})
      WriteText(content / "Huge/Users" / (std::string(user) + ".json"),
                R"({"kind": "Template", "root": {"name": "U", "children": [{"template": "Huge/Field"}]}})");

    // Links: out of the folder to a system file and to a folder, nowhere, in a loop, and inside.
    fs::create_directories(scratch / "outside");
    // A valid template, so following the link to it would raise no error and the expected line
    // would be missing.
    WriteText(scratch / "outside/Secret.json", R"({"kind": "Template", "root": {"name": "Secret"}})");
    fs::create_directories(content / "Links");
    fs::create_symlink("/etc/passwd", content / "Links/Passwd.json");
    // The target holds the scratch path, which differs from run to run, hence the '*' in the
    // table.
    fs::create_symlink(scratch / "outside", content / "Links/Outside");
    // Relative targets are resolved from the link's own folder, here Links, where no Nowhere.json
    // is made.
    fs::create_symlink("Nowhere.json", content / "Links/Dangling.json");
    fs::create_symlink("Loop.json", content / "Links/Loop.json");
    WriteText(content / "Links/Box.json", R"({"kind": "Template", "root": {"name": "Box"}})");
    // A link that stays inside the folder is allowed: it has no row in the table, so any complaint
    // about it fails the test.
    fs::create_symlink("Box.json", content / "Links/Inside.json");
    WriteText(content / "Links/UsesOutside.json",
              R"({"kind": "Template", "root": {"name": "U", "children": [{"template": "Links/Outside/Secret"}]}})");
  }

  fs::path scratch;
  fs::path content;
};

// Compares both ways: every row must find a line, and every line must belong to a row.
TEST_F(DamagedContentTest, EveryDamagedFileGivesItsLineAndNothingElse) {
  ProgramResult r = RunGame({"--check-content", "--content", content.string()});
  ASSERT_EQ(r.exitCode, 1) << r.output.substr(0, 4000);
  // Quoting the 32 MB name in full would break this bound at once.
  EXPECT_LT(r.output.size(), 16u * 1024u) << "errors quote short excerpts of the content";

  std::vector<std::string> lines;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), ::testing::MatchesRegex("[0-9]+ problem\\(s\\) in .*"));
  // The summary has been checked and belongs to no row, so it is dropped before the lines are
  // compared.
  lines.pop_back();

  std::vector<Damage> table(std::begin(kKeptFiles), std::end(kKeptFiles));
  table.insert(table.end(), std::begin(kMadeFiles), std::end(kMadeFiles));
  std::set<std::string> matched;
  for (const Damage& d : table) {
    bool found = false;
    // The search goes on after a match, since a pattern with '*' may fit several lines and each
    // has to be marked.
    for (const std::string& line : lines)
      if (Matches(d.line, line)) {
        found = true;
        matched.insert(line);
      }
    EXPECT_TRUE(found) << d.file << " should give: " << d.line;
  }
  for (const std::string& line : lines)
    EXPECT_TRUE(matched.count(line)) << "a line the table does not hold: " << line.substr(0, 300);
  // The two are Huge/Name.json and Huge/Field.json. Lines for Huge/Users/ would begin the same way
  // and raise the count.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Huge/", 0) == 0; }), 2)
      << "the users of the broken field add no line of their own";
}

TEST_F(DamagedContentTest, TheGameRefusesToStartNamingTheBrokenFile) {
  // The start scene is itself one of the damaged files: Scenes/Game fails through
  // Truncated/Template.json, which the message must name. The data folder lies in scratch, so it
  // is deleted with the rest.
  ProgramResult r = RunGame(
      {"--headless", "--seconds", "1", "--content", content.string(), "--data-dir", (scratch / "data").string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_THAT(r.output,
              HasSubstr("cannot load the scene Scenes/Game: Truncated/Template.json: (file): not valid JSON"));
}

}  // namespace
