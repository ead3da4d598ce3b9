/*
 * Checks a web address character by character, then starts a launcher program on it as a separate
 * process and leaves a background thread to collect its exit.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include <spdlog/spdlog.h>

extern char** environ;

namespace engine {

bool UrlOpener::IsAcceptedUrl(const std::string& url) {
  static const std::string kScheme = "https://";
  if (url.compare(0, kScheme.size(), kScheme) != 0 || url.size() == kScheme.size()) return false;
  if (url[kScheme.size()] == '/') return false;  // no host
  // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters where
  // char is signed.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  return true;
}

bool UrlOpener::Open(const std::string& url, const std::string& program) {
  if (!IsAcceptedUrl(url)) {
    spdlog::warn("UrlOpener::Open: refused an address that is not a plain https address");
    return false;
  }
  std::string programCopy = program, urlCopy = url;
  char* argv[] = {programCopy.data(), urlCopy.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, programCopy.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    spdlog::warn("UrlOpener::Open: cannot start {}: {}", program, std::strerror(error));
    return false;
  }
  // The pid is captured by value because Open may return first; without waitpid the finished child
  // would stay a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace engine
