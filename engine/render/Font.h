#pragma once
// Font: a TrueType / OpenType font baked into a glyph atlas, and the text layout built on it.
//
// The atlas is a signed distance field (one channel; 0.5 on the outline of a glyph, rising inside,
// falling outside, reaching 0 and 1 at SdfRange() em from the edge), so one atlas draws crisp text at
// any size and gives outlines for free. Glyphs are rasterised with stb_truetype at a multiple of the
// bake size and the distance field is computed from that raster, which handles the cubic outlines of
// .otf fonts (League Spartan) as well as the quadratic ones of .ttf fonts. CPU only: no GL here, so
// the UI can measure text in headless runs.
//
// Baking takes a while (about 40 ms for the game's font on one core of the 2-core desktop, more on a
// busy machine), so the game's font is baked when the game is built: brawl-fontbake writes it into
// the built content folder as Fonts/Default.font (SaveBaked), the game reads that file in about
// 2 ms (LoadBaked) and Default() bakes at run time only when the file is missing. A baked font is
// self-contained: the atlas, every glyph's metrics and the kerning of every pair of glyphs it holds,
// so the font file it came from is not needed any more (nor kept: kerning reads the table in both
// cases).
//
// Units: "em" is the font size; a size in pixels (overlay) or metres (3D labels) scales it. Layout
// space is y up with the origin at the anchor the alignment picks.

#include "engine/render/Image.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontOptions {
  float bakePixelSize = 40.0f;  ///< em size of the glyphs in the atlas, pixels [Limit: 8..200]
  /// Distance-field spread around each glyph, atlas pixels: the widest outline is padding /
  /// bakePixelSize em. [Limit: 1..bakePixelSize / 2]
  int padding = 6;
  int supersample = 3;  ///< raster resolution over the atlas resolution for the distance field [Limit: 1..8]
};

enum class TextAlign : uint8_t { Left, Center, Right };
/// Which point of the text block sits on the layout origin vertically. Middle centres the block
/// from the top of the first line's capitals to the baseline of the last line, which looks centred
/// for game text (capitals and digits).
enum class TextVAlign : uint8_t { Top, Middle, Baseline, Bottom };

struct FontGlyph {
  float advance = 0.0f;    ///< em
  glm::vec2 offset{0.0f};  ///< bottom-left of the quad from the pen on the baseline, em, y up
  glm::vec2 size{0.0f};    ///< quad size, em (0 for blanks)
  glm::vec2 uvMin{0.0f};   ///< atlas coordinates of the quad's top-left corner (v down)
  glm::vec2 uvMax{0.0f};   ///< and of its bottom-right corner
};

/// One glyph quad of laid-out text.
struct PlacedGlyph {
  glm::vec2 min{0.0f};  ///< bottom-left, in the caller's units (size units), y up
  glm::vec2 max{0.0f};  ///< top-right
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
};

class Font {
 public:
  /// Loads and bakes a font. Null and `error` when the file is missing or not a font.
  static std::shared_ptr<const Font> Load(const std::string& path, const FontOptions& options = {},
                                          std::string* error = nullptr);
  /// The game's font: League Spartan Bold when installed, else DejaVu Sans Bold. Empty when neither is.
  static std::string DefaultFontPath();
  /// The game's font, made once per process and shared: LoadBaked(the file given to
  /// UsePrebuiltDefault) when that reads, else Load(DefaultFontPath()) baked now.
  static std::shared_ptr<const Font> Default(std::string* error = nullptr);
  /// Where Default() looks for the game's font baked at build time (the app passes
  /// <content>/Fonts/Default.font). Call before the first Default(); an empty path forgets it.
  static void UsePrebuiltDefault(std::string bakedFile);

  /// Writes the baked font (metrics, glyphs, kerning, the atlas as PNG) to `file`, a format of our
  /// own (FontFile.cpp). False and `error` when the file cannot be written.
  bool SaveBaked(const std::string& file, std::string* error = nullptr) const;
  /// Reads a font written by SaveBaked. Null and `error` when the file is missing, truncated, of
  /// another version or inconsistent (every count, size and coordinate is checked before use).
  static std::shared_ptr<const Font> LoadBaked(const std::string& file, std::string* error = nullptr);

  const Image& Atlas() const { return atlas_; }
  /// The font file the atlas was baked from.
  const std::string& Path() const { return path_; }
  float Ascent() const { return ascent_; }          ///< em above the baseline
  float Descent() const { return descent_; }        ///< em below the baseline (negative)
  float LineHeight() const { return lineHeight_; }  ///< em between baselines
  float CapHeight() const { return capHeight_; }    ///< em
  float SdfRange() const { return sdfRange_; }      ///< em from the outline to the field's ends
  /// The glyph drawn for a code point ('?' for one the atlas lacks).
  const FontGlyph& Glyph(uint32_t codepoint) const;
  bool HasGlyph(uint32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  /// Extra advance between two glyphs, em (0 for a pair the atlas does not hold).
  float Kerning(uint32_t left, uint32_t right) const;
  /// How many glyph pairs have a kerning other than 0.
  size_t KerningPairCount() const { return kerning_.size(); }

  /// Width of the widest line and height of the block (lines x line height), in size units.
  glm::vec2 Measure(std::string_view utf8, float size) const;
  /// Appends one quad per visible glyph. '\n' starts a new line; lines are aligned one by one.
  /// Allocates nothing but the growth of `out` (reuse it from frame to frame).
  void Layout(std::string_view utf8, float size, TextAlign align, TextVAlign valign,
              std::vector<PlacedGlyph>& out) const;

  /// Decodes UTF-8; malformed bytes become U+FFFD.
  static std::vector<uint32_t> DecodeUtf8(std::string_view utf8);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  Font() = default;
  float LineWidth(std::string_view line) const;  // em

  static uint64_t PairKey(uint32_t left, uint32_t right) { return static_cast<uint64_t>(left) << 32 | right; }

  std::string path_;
  Image atlas_;
  std::unordered_map<uint32_t, FontGlyph> glyphs_;
  std::unordered_map<uint64_t, float> kerning_;  // PairKey(left, right) -> em; only pairs other than 0
  float ascent_ = 0.0f, descent_ = 0.0f, lineHeight_ = 1.0f, capHeight_ = 0.7f, sdfRange_ = 0.1f;
};

}  // namespace engine
