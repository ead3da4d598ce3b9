#pragma once
// Trace: the game's event log, one JSON object a line, for tests, bug reports and replays.
//
//   {"t":0.0,"ev":"state","state":"Home"}
//   {"t":9.1,"ev":"kill","killer":"You","victim":"Razor","weapon":"Spear"}
//
// `t` is the game clock of the active scene (0 when there is none), `ev` the event's name, then its
// fields in the order given. Off until Open() is called; writing is then one line per event, flushed
// so that a killed process loses nothing already logged.
//
// A log with holes is worse than none (a replay or a bug report would trust it), so a write that
// fails (a full disk, /dev/full, a closed pipe) stops the log: failed() turns true, error() says
// why, the failure handler runs once (the app ends the run with it), and no later event is written.
//
// The log never opens the files it is told to keep away from (the save store and SQLite's side
// files): Open compares the target with each of them by path, after resolving links, and by
// identity (device and inode, so a hard link is caught too), and only then empties the file.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  using Fields = nlohmann::ordered_json;

  /// Starts writing to `file` ("-" for standard output), never to one of `protectedFiles`. Returns
  /// false, with the reason in error(), when it cannot open the file or the file is protected; a
  /// refused file is left as it was.
  static bool Open(const std::string& file, const std::vector<std::filesystem::path>& protectedFiles = {});
  /// Stops the log and flushes it. Returns false (reason in error()) when the log had failed or its
  /// last lines could not be written.
  static bool Close();
  static bool enabled();
  /// Whether a write failed since Open: the log is incomplete and stopped.
  static bool failed();
  /// Why Open refused or why writing failed ("" when neither happened).
  static const std::string& error();
  /// Runs once, on the first failed write (the app asks the run to end). Cleared by Close.
  static void SetFailureHandler(std::function<void()> handler);
  /// A position for the log: [x, y, z] rounded to millimetres.
  static Fields Vec(const glm::vec3& v);
  /// Writes one event; `fields` is a JSON object (or null for none).
  static void Event(const std::string& name, const Fields& fields = nullptr);
};

}  // namespace engine
