// [Storage][KeyValueStore] The save store: persistence, crash durability, damaged files, type rules.

#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// Keeps every line logged at warning level or above.
class ProblemSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // A shared record that Problems() exposes; tests that loop over cases clear it by hand so that
  // each case counts only its own lines.
  std::vector<std::string> lines;

 protected:
  // base_sink calls this with its mutex held, so no lock is taken here. The payload is a view with
  // a length and no terminating NUL, hence the copy by pointer and size; it is the bare message,
  // without time or level.
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (message.level >= spdlog::level::warn) lines.emplace_back(message.payload.data(), message.payload.size());
  }
  void flush_() override {}
};

// A file that cannot be opened reads as an empty string, because the stream iterator is at its end
// at once.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, creating it if needed; its folder must already exist. The stream closes
// on return, so a store opened next sees every byte.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `size` random bytes, the same for the same seed.
std::string Noise(size_t size, unsigned seed) {
  // The standard fixes the output of mt19937, so a seed gives the same bytes with any library.
  // Each byte is the low eight bits of one draw.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Names of the files in `dir` that start with `prefix`, sorted.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. An empty prefix matches every name, which the damaged-file test uses to clear
    // the folder.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  // A directory iterator gives entries in no set order, so without this the result could differ
  // between runs.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test an empty folder of its own and a logger that records problems. No store is
// opened here: each test opens its own, after the logger has been swapped.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "brawl-kvstore-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / KeyValueStore::kFileName;
    previousLogger_ = spdlog::default_logger();
    sink_ = std::make_shared<ProblemSink>();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("storage-test", sink_));
  }
  void TearDown() override {
    // The default logger is global to the process, so it must be put back or later tests would log
    // into this fixture's sink.
    spdlog::set_default_logger(previousLogger_);
    std::error_code ec;
    // The overload with an error code reports failure through `ec`, so a leftover that cannot be
    // deleted does not throw out of the teardown.
    fs::remove_all(dir_, ec);
  }

  const std::vector<std::string>& Problems() const { return sink_->lines; }

  // A store file of several pages, written and closed: the raw material for damaged files.
  std::string MakeRealStoreBytes() {
    {
      auto store = KeyValueStore::Open(file_);
      // 200 values of 150 characters make 30,000 bytes of text alone, more than seven pages of
      // 4096 bytes, so damage can be placed well past the first page.
      for (int i = 0; i < 200; ++i) store->SetString("entry" + std::to_string(i), std::string(150, 'a' + i % 26));
    }
    std::string bytes = ReadBytes(file_);
    // The caller gets only the bytes; the path is free again for whatever file it wants to put
    // there.
    fs::remove(file_);
    return bytes;
  }

  fs::path dir_;
  fs::path file_;
  std::shared_ptr<ProblemSink> sink_;
  std::shared_ptr<spdlog::logger> previousLogger_;
};

// Runs `body` in a child process, which kills itself with SIGKILL as soon as `body` returns, still
// holding the store `body` returns: nothing after the last write (the store's destructor, SQLite's
// close and checkpoint) ever runs.
void RunInChildAndKillIt(const std::function<std::unique_ptr<KeyValueStore>()>& body) {
  // The child gets a copy of the test's memory, so `body` may use captured paths, but nothing it
  // changes in memory reaches the parent. Only the files carry over.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The named variable keeps the store alive until the signal; a discarded return value would be
    // destroyed, and so closed, before it.
    const std::unique_ptr<KeyValueStore> open = body();
    raise(SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checking the signal as well as the exit tells the intended kill from a crash or an early exit
  // in `body`. A failed ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
}

// [SECTION] Persistence

TEST_F(KeyValueStoreTest, ValuesOfEveryTypeSurviveCloseAndReopen) {
  // Three levels of folders that do not exist, so Open has to create them before it can make the
  // file.
  const fs::path file = dir_ / "not" / "yet" / "made" / KeyValueStore::kFileName;
  // The length is given because the constructor from a plain literal stops at the first NUL and
  // would yield just "a".
  const std::string withNul("a\0b", 3);
  const std::string big(100000, 'x');
  {
    auto store = KeyValueStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->File(), file);
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    store->SetInt("zero", 0);
    store->SetFloat("volume", 0.7f);
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->SetFloat("negZero", -0.0f);
    store->SetFloat("inf", -std::numeric_limits<float>::infinity());
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetString("empty", "");
    store->SetString("nul", withNul);
    store->SetString("big", big);
    store->SetString("utf8", "Ünïcødé 🎮");
    store->Save();
  }
  ASSERT_TRUE(fs::exists(file));

  auto store = KeyValueStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("min", 1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetInt("max", 1), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(store->GetInt("zero", 1), 0);
  EXPECT_EQ(store->GetFloat("volume", 1.0f), 0.7f);
  EXPECT_EQ(store->GetFloat("tiny", 1.0f), std::numeric_limits<float>::denorm_min());
  // -0.0f compares equal to 0.0f, so only the sign bit shows that the sign was kept. NaN needs
  // isnan below for a similar reason: it is unequal even to itself.
  EXPECT_TRUE(std::signbit(store->GetFloat("negZero", 1.0f)));
  EXPECT_EQ(store->GetFloat("inf", 1.0f), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
  EXPECT_TRUE(store->HasKey("empty"));
  // The default differs from the stored value, so an empty string that was lost would come back as
  // "default".
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString("nul"), withNul);
  EXPECT_EQ(store->GetString("big"), big);
  EXPECT_EQ(store->GetString("utf8"), "Ünïcødé 🎮");
  EXPECT_FALSE(store->HasKey("never written"));
  EXPECT_EQ(store->GetInt("never written", 42), 42);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(KeyValueStoreTest, WriteSurvivesTheProcessBeingKilledRightAfterIt) {
  RunInChildAndKillIt([&] {
    auto store = KeyValueStore::Open(file_);
    store->SetInt("coins", 1234);
    store->SetString("name", "Kim");
    store->SetFloat("sensitivity", 1.5f);
    store->SetInt("level", 3);
    // A deletion has to be as durable as a write: if it were lost in the kill, "level" would
    // reappear with the value 3.
    store->DeleteKey("level");
    return store;
  });

  auto store = KeyValueStore::Open(file_);
  EXPECT_EQ(store->GetInt("coins"), 1234);
  EXPECT_EQ(store->GetString("name"), "Kim");
  EXPECT_EQ(store->GetFloat("sensitivity"), 1.5f);
  EXPECT_FALSE(store->HasKey("level"));
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// The child reports each write through a pipe after it returns; the parent kills it at an
// arbitrary point of the stream. Every reported write must be there and the file must be sound.
TEST_F(KeyValueStoreTest, EveryWriteThatReturnedBeforeAKillIsKept) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // If the child kept its own read end, the pipe would still have a reader after the parent
    // died, and the child's writes would not fail.
    close(pipeEnds[0]);
    auto store = KeyValueStore::Open(file_);
    for (int32_t i = 0;; ++i) {
      store->SetInt("round" + std::to_string(i), i);
      store->SetInt("last", i);
      // The report goes out only after both Set calls have returned, so a number in the pipe
      // vouches for that round. Four bytes are written to a pipe in one piece, so the parent does
      // not see half a number. _exit leaves without running the parent's copied test code.
      if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  // With this end open in the parent, read would never see the end of the pipe if the child died
  // early, and the loop below would hang.
  close(pipeEnds[1]);
  // No assertion before the kill: a failed one would leave the child writing forever.
  int32_t lastReported = -1;
  int32_t report = -1;
  // Ends once round 40 has been read, which is 41 rounds counting from 0, or when the pipe closes.
  // Meanwhile the child writes on, so the kill lands wherever it happens to be.
  while (lastReported < 40 && read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
    lastReported = report;
  }
  kill(child, SIGKILL);
  int status = 0;
  // Waiting until the child is gone also makes sure its file locks are released before the parent
  // opens the same file.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(pipeEnds[0]);
  ASSERT_GE(lastReported, 40) << "the child stopped early, status " << status;

  auto store = KeyValueStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  for (int32_t i = 0; i <= lastReported; ++i) EXPECT_EQ(store->GetInt("round" + std::to_string(i), -1), i);
  // The child may have stored rounds whose reports were not read: with 40 read and round 57
  // stored, "last" is 57. So this is a lower bound, not an equality.
  EXPECT_GE(store->GetInt("last", -1), lastReported);
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// [SECTION] Types, deleting, keys

TEST_F(KeyValueStoreTest, AValueReadsOnlyAsTheTypeItWasWrittenWith) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetInt("int", 7);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "7");

  struct Case {
    const char* key;
    int32_t asInt;
    float asFloat;
    std::string asString;
  };
  // -1, -1.0 and "default" are the defaults passed below: every mismatch returns them.
  const Case cases[] = {
      {"int", 7, -1.0f, "default"},
      {"float", -1, 2.5f, "default"},
      {"string", -1, -1.0f, "7"},
      {"missing", -1, -1.0f, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(store->GetString(c.key, "default"), c.asString);
    // HasKey does not look at the type, so it is true for the three stored keys even where a
    // getter returned its default. The std::string makes this compare text and not pointers.
    EXPECT_EQ(store->HasKey(c.key), std::string(c.key) != "missing");
  }

  // Writing with another type replaces the type as well as the value.
  store->SetString("int", "now text");
  // The old integer 7 must be gone, not hidden beside the text: one key holds one value of one
  // type.
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetString("int"), "now text");
  store->SetFloat("string", 0.25f);
  EXPECT_EQ(store->GetString("string", "default"), "default");
  EXPECT_EQ(store->GetFloat("string"), 0.25f);
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllPersist) {
  {
    auto store = KeyValueStore::Open(file_);
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");
    store->DeleteKey("b");
    store->DeleteKey("never there");
  }
  {
    auto store = KeyValueStore::Open(file_);
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetFloat("b", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("c"), "3");
    // Done in a session that did not write the values, then checked in a third one, so the
    // deletion must reach the file and not just this object.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("after", 5);  // the store is still usable after DeleteAll
  }
  auto store = KeyValueStore::Open(file_);
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("after"), 5);
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(KeyValueStoreTest, KeysAreStoredByteForByteAndNeverReadAsSql) {
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "'); DROP TABLE kv; --",
      "\" OR 1=1 --",
      "%_*?",
      "ключ",
      "鍵🎮",
      "coins",
      "Coins",
      "",
      " ",
      std::string("a\0b", 3),
      "a",
  };
  {
    auto store = KeyValueStore::Open(file_);
    // Each value is the key's index, so two keys taken for one would show up. If case were
    // ignored, "Coins" (8) would overwrite "coins" (7); if keys were cut at a NUL, "a" (12) would
    // overwrite "a\0b" (11).
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i));
  }
  auto store = KeyValueStore::Open(file_);
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(i));
  }
  EXPECT_FALSE(store->HasKey("COINS"));
  store->DeleteKey("%_*?");  // no pattern matching: only that key goes
  EXPECT_FALSE(store->HasKey("%_*?"));
  EXPECT_TRUE(store->HasKey("coins"));
}

// [SECTION] Damaged files and unusable locations

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAFreshStoreIsUsed) {
  const std::string real = MakeRealStoreBytes();
  // The garbage below goes into the fourth page, so the file must be longer than four pages for
  // that page to be whole.
  ASSERT_GT(real.size(), 4u * 4096u);
  const std::string noise = Noise(8192, 1234);
  std::string garbagePage = real;
  // Overwrites bytes 12296 to 12495 and keeps the file's length. The start of the file is
  // untouched, so the header still looks right and the damage shows only when that page is
  // examined.
  garbagePage.replace(3 * 4096 + 8, 200, Noise(200, 5678));

  const std::string foreign = [&] {
    // A sound SQLite database of some other program.
    const fs::path other = dir_ / "other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    // SQLite finds nothing wrong with this database, so the store has to turn it away for what it
    // holds, not for being corrupt.
    sqlite3_exec(db, "CREATE TABLE kv (a, b); INSERT INTO kv VALUES (1, 2);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = ReadBytes(other);
    fs::remove(other);
    return bytes;
  }();

  struct Case {
    const char* name;
    std::string bytes;
  };
  // The torn header has 60 bytes, less than the 100 of a full SQLite header. The half file has a
  // complete header but lacks pages that it refers to.
  const Case cases[] = {
      {"random bytes", noise},
      {"a text file", "player=Kim\ncoins=12\n"},
      {"truncated to half", real.substr(0, real.size() / 2)},
      {"torn header", real.substr(0, 60)},
      {"garbage inside a page", garbagePage},
      {"another program's database", foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copies set aside by the previous case, so that exactly one is expected each time.
    // The names are collected before the first removal, so the folder is not changed while it is
    // being walked.
    for (const std::string& name : FilesStartingWith(dir_, "")) fs::remove(dir_ / name);
    sink_->lines.clear();
    WriteBytes(file_, c.bytes);

    {
      auto store = KeyValueStore::Open(file_);
      EXPECT_TRUE(store->IsPersistent());
      // Nothing is salvaged: even where only one page is damaged and other entries might be
      // readable, the new store starts empty.
      EXPECT_FALSE(store->HasKey("entry0"));
      store->SetInt("fresh", 1);
    }
    // A second opening must find the new store sound. Were it judged damaged too, "fresh" would be
    // lost and a second copy would appear below.
    EXPECT_EQ(KeyValueStore::Open(file_)->GetInt("fresh"), 1);

    const auto aside = FilesStartingWith(dir_, "save.db.damaged-");
    // An ASSERT, because aside[0] is read next and a missing copy must end the test here.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(dir_ / aside[0]), c.bytes) << "the damaged file must be kept as it was";
    ASSERT_EQ(Problems().size(), 1u);
    // The single log line has to name both the original path and the copy, so that a player's data
    // can be found again.
    EXPECT_NE(Problems()[0].find(file_.string()), std::string::npos) << Problems()[0];
    EXPECT_NE(Problems()[0].find((dir_ / aside[0]).string()), std::string::npos) << Problems()[0];
  }
}

TEST_F(KeyValueStoreTest, DamagedFileTakesItsWriteAheadLogAlongAndNeverOverwritesAnEarlierOne) {
  // A store of several pages, closed (so they are all in the main file), then killed mid-game
  // after one more write: that write is only in save.db-wal.
  WriteBytes(file_, MakeRealStoreBytes());
  // The kill is what leaves a log behind: a normal close of the last connection would move its
  // content into the main file and delete it.
  RunInChildAndKillIt([&] {
    auto store = KeyValueStore::Open(file_);
    store->SetInt("coins", 99);
    return store;
  });
  ASSERT_TRUE(fs::exists(dir_ / "save.db-wal"));
  const std::string wal = ReadBytes(dir_ / "save.db-wal");
  // Then the main file is lost; the log alone does not hold every page, so the store is damaged.
  const std::string firstDamage = Noise(fs::file_size(file_), 7);
  WriteBytes(file_, firstDamage);

  // Opens and closes at once: opening sets the noise and its log aside, and closing the new store
  // lets its file be overwritten with the second damage.
  KeyValueStore::Open(file_).reset();
  WriteBytes(file_, "second damage");
  auto store = KeyValueStore::Open(file_);

  EXPECT_FALSE(store->HasKey("coins")) << "the stale log must not be replayed into the fresh store";
  // Whatever the two time stamps, there are three files: two damaged copies and the first one's log.
  std::vector<std::string> copies;
  std::vector<std::string> logs;
  for (const std::string& name : FilesStartingWith(dir_, "save.db.damaged-")) {
    (name.ends_with("-wal") ? logs : copies).push_back(name);
  }
  ASSERT_EQ(copies.size(), 2u);
  ASSERT_EQ(logs.size(), 1u);
  // The sorted names need not follow the order of the damage, so the first copy is recognised by
  // its content. If neither matches, copies[1] is assumed and the check below fails.
  const std::string first = ReadBytes(dir_ / copies[0]) == firstDamage ? copies[0] : copies[1];
  const std::string second = first == copies[0] ? copies[1] : copies[0];
  EXPECT_EQ(ReadBytes(dir_ / first), firstDamage);
  EXPECT_EQ(ReadBytes(dir_ / second), "second damage");
  // The log keeps the name of its own database plus "-wal", which is how SQLite pairs the two, so
  // the set-aside files still belong together.
  EXPECT_EQ(logs[0], first + "-wal");
  EXPECT_EQ(ReadBytes(dir_ / logs[0]), wal);
  EXPECT_EQ(Problems().size(), 2u);
}

TEST_F(KeyValueStoreTest, UnusableLocationFallsBackToMemoryWithOneErrorLine) {
  // An ordinary file in the middle of a path stops folders from being made beneath it, whatever
  // the user's rights.
  WriteBytes(dir_ / "blocker", "a file where a folder should be");
  fs::create_directory(dir_ / "folder.db");

  const fs::path cases[] = {
      dir_ / "blocker" / "sub" / KeyValueStore::kFileName,  // its folder cannot be made
      dir_ / "folder.db",                                   // the path is a folder
      fs::path(),                                           // no path at all
  };
  for (const fs::path& file : cases) {
    SCOPED_TRACE(file.string());
    sink_->lines.clear();
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->File().empty());
    store->SetString("name", "Kim");
    EXPECT_EQ(store->GetString("name"), "Kim");
    ASSERT_EQ(Problems().size(), 1u);
    // For the empty path the searched text is just "cannot use ", so that case checks the wording
    // only.
    EXPECT_NE(Problems()[0].find("cannot use " + file.string()), std::string::npos) << Problems()[0];
  }
  EXPECT_EQ(ReadBytes(dir_ / "blocker"), "a file where a folder should be");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));
  // A folder at the path is an unusable location, not a damaged store, so it must not be renamed.
  EXPECT_TRUE(FilesStartingWith(dir_, "folder.db.damaged").empty());
}

TEST_F(KeyValueStoreTest, ReadOnlyFileFallsBackToMemoryAndIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes to read-only files";
  // The temporary store is destroyed at the end of this statement, so the file is closed before
  // its permissions change.
  KeyValueStore::Open(file_)->SetInt("coins", 5);
  // Replaces all permission bits of the file, but the folder stays writable. Renaming the file
  // would still be possible, which gives the check for damaged copies below its point.
  fs::permissions(file_, fs::perms::owner_read);
  const std::string before = ReadBytes(file_);

  auto store = KeyValueStore::Open(file_);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(Problems().size(), 1u);
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_TRUE(FilesStartingWith(dir_, "save.db.damaged-").empty());
}

// [SECTION] In memory, default folder

TEST_F(KeyValueStoreTest, InMemoryStoresAreIndependent) {
  auto first = KeyValueStore::OpenInMemory();
  auto second = KeyValueStore::OpenInMemory();
  first->SetInt("coins", 1);
  EXPECT_FALSE(first->IsPersistent());
  EXPECT_TRUE(first->File().empty());
  EXPECT_EQ(first->GetInt("coins"), 1);
  EXPECT_FALSE(second->HasKey("coins"));
}

TEST(KeyValueStoreDefaultDirectory, FollowsXdgDataHomeThenHome) {
  // Restores an environment variable when the test ends.
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
    explicit SavedVariable(const char* n) : name(n) {
      // The value is copied, since setenv may invalidate the pointer. An empty optional means the
      // variable was unset, which differs from set but empty.
      if (const char* v = std::getenv(n)) value = v;
    }
    ~SavedVariable() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
  };
  // Both must be saved before the loop changes anything; their destructors restore them however
  // the test ends.
  const SavedVariable savedXdg("XDG_DATA_HOME");
  const SavedVariable savedHome("HOME");

  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/kim", "/data/xdg/brawl-isle"},
      {nullptr, "/home/kim", "/home/kim/.local/share/brawl-isle"},
      {"", "/home/kim", "/home/kim/.local/share/brawl-isle"},
      {"relative/xdg", "/home/kim", "/home/kim/.local/share/brawl-isle"},  // relative: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(KeyValueStore::DefaultDataDirectory(), c.expected);
  }
}

}  // namespace
