#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The game's persistent store of player progress and settings: string keys mapped to an int, a
/// float or a string, kept in one SQLite file (by default `DefaultDataDirectory() / kFileName`).
///
/// Durability. Every Set/Delete is its own transaction and is on disk when the call returns: the
/// process may be killed, and the phone may lose power, right after it. The store runs SQLite in WAL
/// mode with `synchronous=FULL`, which fsyncs the write-ahead log on every commit. `NORMAL` would
/// survive the process being killed (the bytes are already in the OS) but not a power cut or an OS
/// crash, which can roll back the last commits; progress writes are rare (end of a game, a changed
/// setting), so an fsync each is cheap and we take the stronger guarantee. `Save()` is therefore a
/// no-op, kept so callers can mark the points where they expect the store to be flushed.
///
/// Types. A key holds one value of one type; writing a key with another Set replaces both the value
/// and its type. A value reads back only as the type it was written with: `GetFloat` on a key written
/// by `SetInt` returns the caller's default (as common preference stores do), and so does every other
/// mismatch. `HasKey` is true whatever the type. Floats round-trip exactly, including -0 and the
/// infinities; a NaN reads back as a quiet NaN (SQLite keeps no NaN payload).
///
/// Bad files. `Open` never fails and never throws:
/// - a damaged file, a file that is not an SQLite database, or a database that is not ours is renamed
///   to `<file>.damaged-<UTC timestamp>` (its `-wal` and `-journal` companions move with it, so the
///   kept copy opens with the sqlite3 shell), one error line is logged naming both paths, and a fresh
///   store is created in its place;
/// - a location that cannot be used (the folder cannot be made or is read-only, the file is
///   read-only, the path is a folder, another process holds an exclusive lock...) gives an in-memory store and one
///   error line; the game keeps running but nothing is kept after it quits (`IsPersistent()` is then false).
/// Errors later on (disk full, I/O error) are logged with the key and SQLite's message; reads then
/// return the default and writes are lost, but nothing throws.
///
/// Cost (Release, the 2-core desktop; a baseline). Statements are prepared once at open. A read is
/// one search of the table's primary-key b-tree (the table has no separate rowid) plus SQLite's file
/// locks around it: about 2.4 microseconds. A write is one transaction and an fsync: about 0.1 ms
/// here, several milliseconds on phone flash, so write at events (a game ends, a setting changes),
/// never every frame. Opening runs SQLite's `quick_check` over the whole file: about 0.5 ms for a
/// store of 200 keys.
///
/// Threads. Main thread only: the class holds no lock. Another process may hold the same file (two
/// game instances); a write waits up to kBusyTimeoutMs for its lock before failing with a log line.
class KeyValueStore {
 public:
  /// File name of the store inside the data folder.
  static constexpr const char* kFileName = "save.db";
  /// Longest wait for another process's lock on the file. [Units: milliseconds]
  static constexpr int kBusyTimeoutMs = 250;

  /// Opens (creating when missing) the store in `file`, creating its folder when missing. Handles
  /// damaged files and unwritable locations as described above; never returns null.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  /// A fresh store that lives in memory only, independent of every other; for tests of other
  /// modules and the fallback when the disk cannot be used.
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  /// The game's data folder: `$XDG_DATA_HOME/brawl-isle/` when XDG_DATA_HOME is set to an absolute
  /// path, else `$HOME/.local/share/brawl-isle/` (HOME from the password database when unset).
  /// Not created here; `Open` creates it. The app overrides it with --data-dir; a phone build gets
  /// the folder from the platform layer instead.
  static std::filesystem::path DefaultDataDirectory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// True when a value of any type is stored under `key`.
  bool HasKey(std::string_view key) const;
  /// The int stored under `key`, or `defaultValue` when there is none or it is not an int.
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  /// The float stored under `key`, or `defaultValue` when there is none or it is not a float.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The string stored under `key`, or `defaultValue` when there is none or it is not a string.
  /// Strings are bytes (UTF-8 by convention) and may contain NUL characters.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  /// Stores `value` under `key`, replacing any value of any type; durable on return.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  /// Removes `key` (nothing happens when it is missing); durable on return.
  void DeleteKey(std::string_view key);
  /// Removes every key; durable on return.
  void DeleteAll();
  /// Flush point for callers. Every write is already durable, so there is nothing left to do.
  void Save();

  /// False for in-memory stores, including the fallback when the file could not be used.
  bool IsPersistent() const { return persistent_; }
  /// The file behind the store; empty for in-memory stores.
  const std::filesystem::path& File() const { return file_; }

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  KeyValueStore() = default;

  /// What Connect found at a location.
  enum class ConnectResult {
    Ok,        ///< the store is ready
    Damaged,   ///< the file is corrupt, not a database, or a database that is not ours
    Unusable,  ///< the location cannot be opened or written (permissions, a folder, I/O errors)
  };

  /// Opens `file` (or a fresh in-memory database when `file` is empty), checks it, creates the table
  /// and prepares the statements. On failure the connection is closed again and `*reason` says what
  /// was wrong.
  ConnectResult Connect(const std::filesystem::path& file, std::string* reason);
  void Disconnect();
  /// Connects to a fresh in-memory database; used by OpenInMemory and by Open's fallback.
  void ConnectInMemory();

  sqlite3* db_ = nullptr;
  Statement select_;
  Statement upsert_;
  Statement delete_;
  Statement deleteAll_;
  std::filesystem::path file_;
  bool persistent_ = false;
};

}  // namespace engine
