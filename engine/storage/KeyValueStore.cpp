#include "engine/storage/KeyValueStore.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {
namespace {

// The one table. `kind` is the type the value was written with; `value` has no declared type, so
// SQLite keeps each value in the storage class it was bound with. WITHOUT ROWID makes the key itself
// the b-tree key: a lookup is a single search, not a key index search followed by a rowid search.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), "
    "value"
    ") WITHOUT ROWID";
constexpr const char* kSelect = "SELECT kind, value FROM kv WHERE key = ?1";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM kv";

// Values of the `kind` column.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

void LogFailure(const char* operation, std::optional<std::string_view> key, const char* message) {
  if (key) {
    spdlog::error("KeyValueStore::{}: key '{}' failed: {}", operation, *key, message);
  } else {
    spdlog::error("KeyValueStore::{}: failed: {}", operation, message);
  }
}

// Binds text by pointer and length. An empty string_view may carry a null pointer, which SQLite would
// bind as NULL, so empty text is bound from a literal.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  const char* bytes = text.empty() ? "" : text.data();
  sqlite3_bind_text64(statement, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Forgets the bindings, which point at the caller's strings, and ends the statement's read
// transaction (an open one would keep the WAL from being checkpointed).
void Finish(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

// One read of `kSelect`: looks `key` up on construction; the row stays readable until destruction.
class Lookup {
 public:
  Lookup(sqlite3_stmt* statement, const char* operation, std::string_view key) : statement_(statement) {
    if (statement_ == nullptr) return;  // the store has no database at all; see ConnectInMemory
    BindText(statement_, 1, key);
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
      found_ = true;
      kind_ = sqlite3_column_int(statement_, 0);
    } else if (rc != SQLITE_DONE) {
      LogFailure(operation, key, sqlite3_errmsg(sqlite3_db_handle(statement_)));
    }
  }
  ~Lookup() {
    if (statement_ != nullptr) Finish(statement_);
  }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

  bool Found() const { return found_; }
  bool Is(Kind kind) const { return found_ && kind_ == static_cast<int>(kind); }
  /// SQLite's storage class of the value column (SQLITE_INTEGER, SQLITE_NULL...).
  int ValueType() const { return sqlite3_column_type(statement_, 1); }
  sqlite3_int64 IntValue() const { return sqlite3_column_int64(statement_, 1); }
  double FloatValue() const { return sqlite3_column_double(statement_, 1); }
  std::string_view TextValue() const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, 1));
    if (text == nullptr) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement_, 1))};
  }

 private:
  sqlite3_stmt* statement_;
  bool found_ = false;
  int kind_ = -1;
};

// Steps a bound write statement to completion and logs a failure.
void Execute(sqlite3_stmt* statement, const char* operation, std::optional<std::string_view> key) {
  if (sqlite3_step(statement) != SQLITE_DONE) {
    LogFailure(operation, key, sqlite3_errmsg(sqlite3_db_handle(statement)));
  }
  Finish(statement);
}

// Runs one statement, keeping the first column of its first row (if any) in *firstValue.
int QueryText(sqlite3* db, const char* sql, std::string* firstValue, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      *firstValue = text != nullptr ? text : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) *error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return rc;
}

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames a damaged `file` to `<file>.damaged-<stamp>` (adding -2, -3... when that name is taken, so
// an earlier damaged copy is never overwritten). Its -wal and -journal companions go along: SQLite
// would otherwise replay a stale log into the fresh store. The -shm file is only an index of the
// WAL and is removed. Returns the new path, or an empty path with *error set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error) {
  namespace fs = std::filesystem;
  constexpr const char* kCompanions[] = {"-wal", "-journal"};
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  std::error_code ec;

  std::string aside;
  for (int n = 1; n <= 1000 && aside.empty(); ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = fs::exists(candidate, ec);
    for (const char* companion : kCompanions) taken = taken || fs::exists(candidate + companion, ec);
    if (!taken) aside = candidate;
  }
  if (aside.empty()) {
    *error = "found no free name to move it to";
    return {};
  }

  fs::rename(file, aside, ec);
  if (ec) {
    *error = "could not move it aside: " + ec.message();
    return {};
  }
  for (const char* companion : kCompanions) {
    const fs::path from = file.string() + companion;
    if (!fs::exists(from, ec)) continue;
    // An empty log (SQLite makes one on opening a WAL-mode file) holds nothing worth keeping.
    const bool empty = fs::file_size(from, ec) == 0 && !ec;
    if (!empty) {
      fs::rename(from, aside + companion, ec);
      if (!ec) continue;
    }
    // It has to go either way: SQLite could replay a stale log into the fresh store.
    if (!fs::remove(from, ec)) {
      *error = "moved it to " + aside + " but could not move or remove " + from.string();
      return {};
    }
  }
  fs::remove(file.string() + "-shm", ec);
  return aside;
}

}  // namespace

// [SECTION] Opening and closing

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  // The constructor is private; the pointer is owned at once.
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  const std::string shown = file.string();

  std::string reason;
  ConnectResult result = ConnectResult::Unusable;
  std::error_code ec;
  if (!file.has_filename()) {
    reason = "no file name given";
  } else if (std::filesystem::is_directory(file, ec)) {
    reason = "it is a folder";
  } else {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      reason = "cannot create its folder: " + ec.message();
    } else {
      result = store->Connect(file, &reason);
    }
  }

  if (result == ConnectResult::Damaged) {
    std::string moveError;
    const std::filesystem::path aside = MoveAside(file, &moveError);
    if (aside.empty()) {
      reason = "it is damaged (" + reason + ") and " + moveError;
    } else {
      std::string retryReason;
      result = store->Connect(file, &retryReason);
      if (result == ConnectResult::Ok) {
        spdlog::error("KeyValueStore::Open: {} was damaged ({}); moved it to {} and started a fresh store", shown,
                      reason, aside.string());
      } else {
        reason = "it was damaged (" + reason + ") and moved to " + aside.string() +
                 ", but a fresh store cannot be made there: " + retryReason;
      }
    }
    if (result != ConnectResult::Ok) result = ConnectResult::Unusable;
  }

  if (result == ConnectResult::Ok) {
    store->file_ = file;
    store->persistent_ = true;
    return store;
  }
  spdlog::error(
      "KeyValueStore::Open: cannot use {} ({}); progress and settings are kept in memory only "
      "and will be lost when the game quits",
      shown, reason);
  store->ConnectInMemory();
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->ConnectInMemory();
  return store;
}

void KeyValueStore::ConnectInMemory() {
  std::string reason;
  if (Connect({}, &reason) != ConnectResult::Ok) {
    // Only when SQLite cannot even allocate; every call then returns defaults and drops writes.
    spdlog::error("KeyValueStore: cannot make an in-memory store ({}); nothing will be stored", reason);
  }
}

KeyValueStore::ConnectResult KeyValueStore::Connect(const std::filesystem::path& file, std::string* reason) {
  const bool inMemory = file.empty();
  const std::string location = inMemory ? ":memory:" : file.string();

  // Records why, closes the connection and reports the failure: a corrupt or foreign file counts as
  // damaged, everything else (permissions, I/O, locks) as unusable.
  auto fail = [&](int rc, std::string why) {
    *reason = std::move(why);
    // Closing would otherwise checkpoint the WAL into the file, changing the copy we keep aside
    // and deleting the log with the last writes.
    if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Disconnect();
    return IsDamage(rc) ? ConnectResult::Damaged : ConnectResult::Unusable;
  };
  // A plain SQL error while preparing means a sound SQLite file whose tables are not ours.
  auto prepareAll = [&]() -> int {
    const std::pair<Statement*, const char*> statements[] = {
        {&select_, kSelect}, {&upsert_, kUpsert}, {&delete_, kDelete}, {&deleteAll_, kDeleteAll}};
    for (const auto& [statement, sql] : statements) {
      sqlite3_stmt* prepared = nullptr;
      const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
      statement->reset(prepared);
      if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_ERROR ? SQLITE_NOTADB : rc;
    }
    return SQLITE_OK;
  };

  int rc = sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Checks come before anything is written, so a file that is moved aside is kept exactly as found.
  std::string value;
  std::string error;
  if (!inMemory) {
    // The first statement reads the file: a non-database fails here. Damage inside pages the
    // header does not describe is only found by walking the b-trees, which quick_check does.
    rc = QueryText(db_, "PRAGMA quick_check", &value, &error);
    if (rc != SQLITE_OK) return fail(rc, error);
    if (value != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + value);
  }
  rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema", &value, &error);
  if (rc != SQLITE_OK) return fail(rc, error);
  const bool fresh = value == "0";
  if (!fresh && (rc = prepareAll()) != SQLITE_OK) {
    return fail(rc, std::string("not a store of this game: ") + sqlite3_errmsg(db_));
  }

  if (!inMemory) {
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", &value, &error);
    if (rc != SQLITE_OK) return fail(rc, error);
    if (value != "wal") {
      spdlog::warn(
          "KeyValueStore::Open: {} stays in journal mode '{}' (the file system refused WAL); "
          "writes are still durable",
          location, value);
    }
    rc = QueryText(db_, "PRAGMA synchronous=FULL", &value, &error);
    if (rc != SQLITE_OK) return fail(rc, error);
  }
  if (fresh) {
    rc = QueryText(db_, kCreateTable, &value, &error);
    if (rc != SQLITE_OK) return fail(rc, error);
    if ((rc = prepareAll()) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
  }
  return ConnectResult::Ok;
}

void KeyValueStore::Disconnect() {
  // Statements first: SQLite refuses to close a connection that still has some.
  select_.reset();
  upsert_.reset();
  delete_.reset();
  deleteAll_.reset();
  sqlite3_close(db_);
  db_ = nullptr;
}

KeyValueStore::~KeyValueStore() { Disconnect(); }

void KeyValueStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::filesystem::path KeyValueStore::DefaultDataDirectory() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
    return std::filesystem::path(dataHome) / "brawl-isle";
  }
  std::string home;
  if (const char* fromEnv = std::getenv("HOME"); fromEnv != nullptr && *fromEnv != '\0') {
    home = fromEnv;
  } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    home = entry->pw_dir;
  }
  // With no home at all the store lands beside the working directory rather than nowhere.
  if (home.empty()) return std::filesystem::path("brawl-isle");
  return std::filesystem::path(home) / ".local" / "share" / "brawl-isle";
}

// [SECTION] Reading

bool KeyValueStore::HasKey(std::string_view key) const {
  const Lookup row(select_.get(), "HasKey", key);
  return row.Found();
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const Lookup row(select_.get(), "GetInt", key);
  if (!row.Is(Kind::Int) || row.ValueType() != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = row.IntValue();
  // Only a file edited by hand holds a wider number.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return defaultValue;
  }
  return static_cast<int32_t>(value);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const Lookup row(select_.get(), "GetFloat", key);
  if (!row.Is(Kind::Float)) return defaultValue;
  // SQLite stores NaN as NULL; see SetFloat.
  if (row.ValueType() == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  const double value = row.FloatValue();
  // Only a file edited by hand holds a finite double beyond float range (converting it is undefined).
  if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) return defaultValue;
  return static_cast<float>(value);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Lookup row(select_.get(), "GetString", key);
  if (!row.Is(Kind::String) || row.ValueType() == SQLITE_NULL) return std::string(defaultValue);
  return std::string(row.TextValue());
}

// [SECTION] Writing

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
  if (!upsert_) return;
  BindText(upsert_.get(), 1, key);
  sqlite3_bind_int(upsert_.get(), 2, static_cast<int>(Kind::Int));
  sqlite3_bind_int64(upsert_.get(), 3, value);
  Execute(upsert_.get(), "SetInt", key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  if (!upsert_) return;
  BindText(upsert_.get(), 1, key);
  sqlite3_bind_int(upsert_.get(), 2, static_cast<int>(Kind::Float));
  // Every float is exact as a double. SQLite has no NaN (it would store NULL anyway), so a NaN is
  // written as NULL on purpose and GetFloat turns it back.
  if (std::isnan(value)) {
    sqlite3_bind_null(upsert_.get(), 3);
  } else {
    sqlite3_bind_double(upsert_.get(), 3, static_cast<double>(value));
  }
  Execute(upsert_.get(), "SetFloat", key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (!upsert_) return;
  BindText(upsert_.get(), 1, key);
  sqlite3_bind_int(upsert_.get(), 2, static_cast<int>(Kind::String));
  BindText(upsert_.get(), 3, value);
  Execute(upsert_.get(), "SetString", key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  if (!delete_) return;
  BindText(delete_.get(), 1, key);
  Execute(delete_.get(), "DeleteKey", key);
}

void KeyValueStore::DeleteAll() {
  if (!deleteAll_) return;
  Execute(deleteAll_.get(), "DeleteAll", std::nullopt);
}

void KeyValueStore::Save() {
  // Nothing to flush: each write above committed (and fsynced) its own transaction.
}

}  // namespace engine
