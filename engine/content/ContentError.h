#pragma once
// ContentError: what is wrong with a content file, and where.
//
// Every loading error names the file (relative to the content folder), the JSON pointer of the
// offending value ("" for the whole file) and the problem, e.g.
//   MapsLite/Map0.json: /objects/2/components/0/fields/speed: expected a number
//
// An error is always one short line, whatever the file holds: content is quoted through Excerpt()
// (at most kMaxExcerptBytes of it, control characters written as escapes), and the parts of the
// error are cut to a bound when they are stored, so a 31 MiB name cannot turn into 31 MiB of log.
//
// Two kinds of error tell the loader how to pass them on (see Resources.h):
//   BadReference  the reference itself is wrong (a bad path, a missing file, a template nesting
//                 itself): reported at the referring file's pointer.
//   LoadLimit     the load as a whole went past a limit (objects created, files nested): reported
//                 where it happened, and not remembered against the inner file, which may be fine
//                 on its own.
// Any other error belongs to the file it names and is passed on unchanged, so that a broken file
// is reported under its own name whoever asked for it.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// One key of a JSON pointer, escaped: '~' becomes "~0" and '/' becomes "~1".
inline std::string EscapePointerToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

/// The most bytes of content an error quotes.
inline constexpr std::size_t kMaxExcerptBytes = 48;

/// `text` made safe for a one-line message: control characters as \n, \t or \xHH, and cut (at a
/// UTF-8 character boundary) to `maxBytes` with "..." and the full size when longer.
inline std::string Excerpt(std::string_view text, std::size_t maxBytes = kMaxExcerptBytes) {
  std::size_t cut = text.size();
  if (cut > maxBytes) {
    cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  }
  std::string out;
  out.reserve(cut + 16);
  for (std::size_t i = 0; i < cut; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      static const char* digits = "0123456789abcdef";
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

/// A JSON pointer made safe the same way, cut in its middle when longer than `maxBytes`: its start
/// and its end (the value itself) are what a reader needs.
inline std::string PointerExcerpt(std::string_view pointer, std::size_t maxBytes) {
  if (pointer.size() <= maxBytes) return Excerpt(pointer, maxBytes);
  std::size_t head = pointer.rfind('/', maxBytes / 3);  // whole tokens at both ends
  std::size_t tail = pointer.find('/', pointer.size() - maxBytes * 2 / 3);
  if (head == std::string_view::npos || head == 0) head = maxBytes / 3;
  if (tail == std::string_view::npos) tail = pointer.size() - maxBytes * 2 / 3;
  return Excerpt(pointer.substr(0, head), maxBytes / 3 + 8) + "/..." + Excerpt(pointer.substr(tail), maxBytes);
}

/// Excerpt(text) in double quotes: the way an error quotes a name, key or path from a file.
inline std::string Quoted(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

struct ContentError : std::runtime_error {
  /// Longest file label, pointer and problem kept [Units: bytes]; longer ones are cut (Excerpt).
  static constexpr std::size_t kMaxFileBytes = 600;
  static constexpr std::size_t kMaxPointerBytes = 300;
  static constexpr std::size_t kMaxProblemBytes = 600;

  ContentError(std::string_view file, std::string_view pointer, std::string_view problem)
      : ContentError(Excerpt(file, kMaxFileBytes), PointerExcerpt(pointer, kMaxPointerBytes),
                     Excerpt(problem, kMaxProblemBytes), 0) {}

  std::string file;
  std::string pointer;
  std::string problem;

  static std::string Format(const std::string& file, const std::string& pointer, const std::string& problem) {
    return file + ": " + (pointer.empty() ? std::string("(file)") : pointer) + ": " + problem;
  }

 private:
  ContentError(std::string safeFile, std::string safePointer, std::string safeProblem, int)
      : std::runtime_error(Format(safeFile, safePointer, safeProblem)),
        file(std::move(safeFile)),
        pointer(std::move(safePointer)),
        problem(std::move(safeProblem)) {}
};

/// The reference is wrong, not the file it names (see the header comment).
struct BadReference : ContentError {
  using ContentError::ContentError;
};

/// The load went past one of its limits (see the header comment).
struct LoadLimit : ContentError {
  using ContentError::ContentError;
};

}  // namespace engine
