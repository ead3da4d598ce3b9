#pragma once
// Trace: the game's event log, one JSON object a line, for tests, bug reports and replays.
//
//   {"t":0.0,"ev":"state","state":"Home"}
//   {"t":9.1,"ev":"kill","killer":"You","victim":"Razor","weapon":"Spear"}
//
// `t` is the game clock of the active scene (0 when there is none), `ev` the event's name, then its
// fields in the order given. Off until Open() is called; writing is then one line per event, flushed
// so that a killed process loses nothing already logged.

#include <cstdio>
#include <string>
#include <utility>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  using Fields = nlohmann::ordered_json;

  /// Starts writing to `file` ("-" for standard output). Returns false (and logs) when it cannot.
  static bool Open(const std::string& file);
  static void Close();
  static bool enabled();
  /// A position for the log: [x, y, z] rounded to millimetres.
  static Fields Vec(const glm::vec3& v);
  /// Writes one event; `fields` is a JSON object (or null for none).
  static void Event(const std::string& name, const Fields& fields = nullptr);
};

}  // namespace engine
