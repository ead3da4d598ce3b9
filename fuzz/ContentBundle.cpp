/*
 * Converts between one bundle text and a list of files, and puts such a list on disk. ParseBundle
 * cuts the text at header lines and WriteBundle joins it again; neither checks paths. WriteFiles
 * does that, skipping an entry it refuses and going on with the next, so one bad path does not
 * stop the rest.
 */
#include "fuzz/ContentBundle.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/content/ResourcePath.h"

namespace brawlfuzz {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kHeader = "@@ ";
constexpr std::string_view kArrow = " -> ";

/// Whether every folder on the way to `file` below `folder` is a real folder (not a link), making
/// the missing ones. A file is never written through a link.
bool MakeRealParents(const fs::path& folder, const fs::path& relative) {
  fs::path walked = folder;
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    if (std::next(part) == relative.end()) break;  // the file itself
    walked /= *part;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(walked, ec);
    if (fs::is_symlink(status)) return false;
    if (!fs::exists(status) && !fs::create_directory(walked, ec)) return false;
    // Looks again without following links, which also refuses a path where a regular file stands
    // in a folder's place.
    if (!fs::is_directory(fs::symlink_status(walked, ec))) return false;
  }
  return true;
}
}  // namespace

std::vector<BundleFile> ParseBundle(std::string_view bundle, size_t maxFiles) {
  std::vector<BundleFile> files;
  BundleFile current{"Scenes/Game.json", {}, {}};
  bool implicit = true;  // the text before the first header
  size_t at = 0;
  while (at <= bundle.size()) {
    size_t end = bundle.find('\n', at);
    std::string_view line = bundle.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.substr(0, kHeader.size()) == kHeader) {
      // The unnamed first part is kept only if it has text, so a bundle that opens with a header
      // yields no empty start scene. A named file is kept even when empty.
      if (!implicit || !current.text.empty()) files.push_back(std::move(current));
      implicit = false;
      if (files.size() >= maxFiles) return files;
      current = BundleFile{};
      std::string_view rest = line.substr(kHeader.size());
      size_t arrow = rest.find(kArrow);
      // Only the first arrow splits: "a -> b -> c" gives path "a" and target "b -> c". With no
      // arrow, the whole rest is the path.
      current.path = std::string(rest.substr(0, arrow));
      if (arrow != std::string_view::npos) current.linkTarget = std::string(rest.substr(arrow + kArrow.size()));
    } else {
      current.text.append(line);
      if (end != std::string_view::npos) current.text += '\n';
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (!implicit || !current.text.empty()) files.push_back(std::move(current));
  if (files.size() > maxFiles) files.resize(maxFiles);
  return files;
}

std::string WriteBundle(const std::vector<BundleFile>& files) {
  std::string out;
  for (const BundleFile& f : files) {
    out += std::string(kHeader) + f.path;
    if (!f.linkTarget.empty()) out += std::string(kArrow) + f.linkTarget;
    out += '\n';
    out += f.text;
    // The next header is recognised only at the start of a line, so a text without a final newline
    // gets one.
    if (!f.text.empty() && f.text.back() != '\n') out += '\n';
  }
  return out;
}

size_t WriteFiles(const std::vector<BundleFile>& files, const fs::path& folder) {
  size_t written = 0;
  for (const BundleFile& f : files) {
    fs::path relative(f.path);
    // The path is checked with and without its extension: "Anims/Idle.json" is also tested as
    // "Anims/Idle".
    std::string stem = relative.parent_path().empty() ? relative.stem().string()
                                                      : (relative.parent_path() / relative.stem()).generic_string();
    if (relative.extension().empty() || engine::ResourcePathProblem(stem) || engine::ResourcePathProblem(f.path))
      continue;
    if (!MakeRealParents(folder, relative)) continue;
    fs::path file = folder / relative;
    std::error_code ec;
    // Looks at the entry itself, so even a link with a missing target counts as a path already
    // used.
    if (fs::exists(fs::symlink_status(file, ec))) continue;
    if (!f.linkTarget.empty()) {
      fs::create_symlink(f.linkTarget, file, ec);
      if (!ec) ++written;
      continue;
    }
    // O_EXCL refuses an existing entry at the moment of opening, links included, so the rule does
    // not rest on the earlier check alone.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    size_t done = 0;
    while (done < f.text.size()) {
      // A write may take fewer bytes than asked: if 4 of 10 are accepted, the next turn sends the
      // remaining 6.
      ssize_t n = ::write(fd, f.text.data() + done, f.text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    ++written;
  }
  return written;
}

}  // namespace brawlfuzz
