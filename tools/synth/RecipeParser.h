#pragma once
// RecipeParser: reads one recipe JSON file into a Recipe and checks it.
//
// Every problem is reported as a RecipeError naming the file, the JSON pointer of the offending value
// (RFC 6901, "" for the whole document) and what is wrong; parsing goes on after a problem so one run
// lists them all. Unknown keys are errors, so a misspelt field never silently does nothing.
// The format is documented in tools/synth/README.md.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

struct RecipeError {
  std::string file;     ///< as given to the parser
  std::string pointer;  ///< JSON pointer, "" for the document itself
  std::string problem;  ///< one sentence, lower case

  /// "file: /voices/0/freq: problem" ("file: problem" when the pointer is empty).
  std::string ToString() const;
};

class RecipeParser {
 public:
  /// Parses a recipe from `text`. `file` only labels errors; `name` and `folder` are stored in the
  /// recipe (the clip's name and its output folder under Sounds/). Returns the recipe when no error
  /// was found; otherwise appends to `errors` and returns nothing.
  static std::optional<Recipe> Parse(std::string_view text, const std::string& file, const std::string& name,
                                     const std::string& folder, std::vector<RecipeError>& errors);

  /// Reads and parses `path`: the clip's name is the file name without ".json" and its folder is the
  /// name of the folder holding it.
  static std::optional<Recipe> ParseFile(const std::filesystem::path& path, std::vector<RecipeError>& errors);

  /// Frequency in hertz of a note name in scientific pitch notation: letter A-G, optional '#' or 'b',
  /// octave -1..9 ("A4" = 440 Hz, "C4" = middle C). Nothing for anything else.
  static std::optional<double> NoteFrequency(std::string_view note);
};

}  // namespace synth
