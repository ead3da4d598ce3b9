#pragma once
// ADataManager: the base of the persistent stores. It turns a logical key name into the stored key
// (prefix + name + version in decimal, nothing between them: the level of the game's store is kept
// under "LEVEL1") and reads and writes the preferences store directly: nothing is cached, so a read
// always returns the last value written.
//
// Booleans are stored as the integers 1 and 0 and read back as true only when the value is exactly 1.

#include <string>

#include "game/core/VDBehaviour.h"

class ADataManager : public VDBehaviour {
  ENGINE_COMPONENT(ADataManager, VDBehaviour)

 public:
  ADataManager() = default;
  ADataManager(std::string p, int v) : _prefix(std::move(p)), _version(v) {}

  std::string GetKey(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int defaultValue) const;
  void SetInt(const std::string& key, int value);
  bool GetBool(const std::string& key, bool defaultValue) const;
  void SetBool(const std::string& key, bool value);
  /// `value` is the default returned when the key is absent.
  std::string GetString(const std::string& key, const std::string& value) const;
  void SetString(const std::string& key, const std::string& value);
  float GetFloat(const std::string& key, float defaultValue) const;
  void SetFloat(const std::string& key, float value);
  void DeleteKey(const std::string& key);
  /// With `forceDeletion` true, empties the whole store (every entry, whatever its prefix); with
  /// false, does nothing.
  void DeleteAll(bool forceDeletion);
  /// Asks the store to write its contents now (every write is already durable; kept for callers).
  void ForceSave();

 protected:
  std::string _prefix;
  int _version = 1;
};
