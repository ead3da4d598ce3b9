#pragma once
// OpenALErrors: reads OpenAL's sticky error flag after the calls that can fail, logs each error once
// with the operation that caused it, and counts them so tests can assert a run made none.
// Only call it while an OpenAL context is current (AudioDevice guarantees this for its own code).

namespace engine {

class OpenALErrors {
 public:
  /// Reads and clears the AL error flag. When set, logs "<where>: OpenAL error AL_INVALID_VALUE"
  /// (or the matching name) at error level, counts it and returns false.
  static bool Check(const char* where);

  /// Errors seen by Check since the process started.
  static int count();
};

}  // namespace engine
