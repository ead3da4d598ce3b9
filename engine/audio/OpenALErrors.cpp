/*
 * Turns OpenAL's error flag into a log line, a running count and a bool the caller can branch on.
 */
#include "engine/audio/OpenALErrors.h"

#include <AL/al.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

int g_errorCount = 0;

const char* ErrorName(ALenum error) {
  switch (error) {
    case AL_INVALID_NAME:
      return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
      return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
      return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
      return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
      return "AL_OUT_OF_MEMORY";
    default:
      return "(unknown)";
  }
}

}  // namespace

bool OpenALErrors::Check(const char* where) {
  // alGetError also resets the flag, so an error left behind by an earlier unchecked call is
  // reported under this call's label.
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return true;
  ++g_errorCount;
  spdlog::error("{}: OpenAL error {}", where, ErrorName(error));
  return false;
}

int OpenALErrors::count() { return g_errorCount; }

}  // namespace engine
