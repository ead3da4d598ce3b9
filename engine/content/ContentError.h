#pragma once
// ContentError: what is wrong with a content file, and where.
//
// Every loading error names the file (relative to the content folder), the JSON pointer of the
// offending value ("" for the whole file) and the problem, e.g.
//   MapsLite/Map0.json: /objects/2/components/0/fields/speed: expected a number

#include <stdexcept>
#include <string>

namespace engine {

struct ContentError : std::runtime_error {
  ContentError(std::string file, std::string pointer, std::string problem)
      : std::runtime_error(Format(file, pointer, problem)),
        file(std::move(file)),
        pointer(std::move(pointer)),
        problem(std::move(problem)) {}

  std::string file;
  std::string pointer;
  std::string problem;

  static std::string Format(const std::string& file, const std::string& pointer, const std::string& problem) {
    return file + ": " + (pointer.empty() ? std::string("(file)") : pointer) + ": " + problem;
  }
};

}  // namespace engine
