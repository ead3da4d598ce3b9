#include "engine/core/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Scene.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::FILE* out = nullptr;
bool ownsFile = false;
bool writeFailed = false;
std::string lastError;
std::string target;  // the file being written, for messages
std::function<void()> onFailure;

/// `path` with links resolved as far as it exists (the rest kept as written).
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::absolute(path, ec).lexically_normal() : resolved;
}

/// The protected file `fd` (open on the log's target) or `file` is, or nullptr.
const fs::path* FindProtected(int fd, const fs::path& file, const std::vector<fs::path>& protectedFiles) {
  struct stat opened {};
  const bool haveOpened = fd >= 0 && ::fstat(fd, &opened) == 0;
  const fs::path resolved = Resolved(file);
  for (const fs::path& p : protectedFiles) {
    if (Resolved(p) == resolved) return &p;
    struct stat other {};
    if (haveOpened && ::stat(p.c_str(), &other) == 0 && other.st_dev == opened.st_dev && other.st_ino == opened.st_ino)
      return &p;
  }
  return nullptr;
}

void FailWrite(int error) {
  if (writeFailed) return;
  writeFailed = true;
  lastError = "cannot write the event log to " + target + ": " + std::strerror(error);
  if (onFailure) onFailure();
}
}  // namespace

bool Trace::Open(const std::string& file, const std::vector<fs::path>& protectedFiles) {
  Close();
  lastError.clear();
  writeFailed = false;
  target = file == "-" ? std::string("standard output") : file;
  if (file == "-") {
    out = stdout;
    ownsFile = false;
    return true;
  }
  if (file.empty()) {
    lastError = "the event log needs a file name (or - for standard output)";
    return false;
  }
  // Checked by path before anything is opened (a side file that does not exist yet must not be
  // created), then by identity once open, and only then emptied.
  if (const fs::path* p = FindProtected(-1, file, protectedFiles)) {
    lastError = "the event log may not be written to " + p->string() + ", a file of the save store";
    return false;
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    lastError = "cannot open " + file + " for the event log: " + std::strerror(errno);
    return false;
  }
  if (const fs::path* p = FindProtected(fd, file, protectedFiles)) {
    ::close(fd);
    lastError = "the event log may not be written to " + p->string() + ", a file of the save store";
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    lastError = "cannot empty " + file + " for the event log: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  out = ::fdopen(fd, "w");
  if (!out) {
    lastError = "cannot open " + file + " for the event log: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  ownsFile = true;
  return true;
}

bool Trace::Close() {
  bool ok = !writeFailed;
  if (out) {
    errno = 0;
    const bool flushed = ownsFile ? std::fclose(out) == 0 : std::fflush(out) == 0;
    if (!flushed) {
      FailWrite(errno ? errno : EIO);
      ok = false;
    }
  }
  out = nullptr;
  ownsFile = false;
  onFailure = nullptr;
  return ok;
}

bool Trace::enabled() { return out != nullptr && !writeFailed; }
bool Trace::failed() { return writeFailed; }
const std::string& Trace::error() { return lastError; }
void Trace::SetFailureHandler(std::function<void()> handler) { onFailure = std::move(handler); }

Trace::Fields Trace::Vec(const glm::vec3& v) {
  auto mm = [](float x) { return std::round(static_cast<double>(x) * 1000.0) / 1000.0; };
  return Fields::array({mm(v.x), mm(v.y), mm(v.z)});
}

void Trace::Event(const std::string& name, const Fields& fields) {
  if (!out || writeFailed) return;
  Fields line = Fields::object();
  Scene* scene = Scene::ActiveOrNull();
  double t = scene ? scene->clock().timeAsDouble() : 0.0;
  line["t"] = std::round(t * 1000.0) / 1000.0;  // milliseconds are plenty and keep lines short
  line["ev"] = name;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // A name that is not valid UTF-8 is written with replacement characters rather than thrown at.
  std::string text = line.dump(-1, ' ', false, Fields::error_handler_t::replace);
  text += '\n';
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
    FailWrite(errno ? errno : EIO);
}

}  // namespace engine
