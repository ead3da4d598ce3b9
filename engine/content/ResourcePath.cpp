/*
 * Checks the names that content uses for resources and joins accepted ones to a root folder. It
 * works on the text alone and does not touch the disk, so links are not considered here.
 */
#include "engine/content/ResourcePath.h"

namespace engine {

std::optional<std::string> ResourcePathProblem(std::string_view path) {
  if (path.empty()) return "the resource path is empty";
  if (path.size() > 512) return "the resource path is too long";
  if (path.front() == '/') return "resource paths are relative to the content folder";
  for (char c : path) {
    if (c == '\\') return "resource paths use '/' between folders";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "the resource path holds a control character";
  }
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: in "A/" the second turn starts
  // at 2 and finds an empty part.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return "the resource path has an empty part";
    if (part == "." || part == "..") return "the resource path may not leave the content folder";
    // On Windows, joining a path that begins with a drive such as "C:" would replace the root.
    if (part.find(':') == 1 && part.size() >= 2) return "the resource path may not name a drive";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ResolveResourcePath(const std::filesystem::path& root, std::string_view path,
                                                         std::string_view extension) {
  if (ResourcePathProblem(path)) return std::nullopt;
  std::filesystem::path full = root / std::filesystem::path(std::string(path) + std::string(extension));
  return full;
}

}  // namespace engine
