#pragma once
// Resource paths: how content is named ("MapsLite/Map0", "Sounds/Effects/Win").
//
// A resource path is relative to the content folder, uses '/' between parts, has no extension, and
// can never leave the content folder: absolute paths, "..", ".", empty parts, backslashes and control
// characters are refused. Content comes from files a player could edit, so this check is what keeps
// a path in a content file from reading anything else on the machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The problem with `path` as a resource path, or nullopt when it is valid.
std::optional<std::string> ResourcePathProblem(std::string_view path);

/// root / path + extension when `path` is valid; nullopt otherwise.
std::optional<std::filesystem::path> ResolveResourcePath(const std::filesystem::path& root, std::string_view path,
                                                         std::string_view extension);

}  // namespace engine
