/*
 * Bakes a font file into a one-channel distance-field atlas with metrics and kerning, then
 * measures and lays out text from those tables alone. Load rasterises the character set, packs the
 * glyphs and fills the tables; Default shares one such font among its callers. Metrics are kept in
 * em with y up, and Measure and Layout multiply by the requested size last. Both walk the text
 * through ForEachLine, NextCodepoint, Kerning and Glyph, so measured and placed widths agree.
 */
#include "engine/render/Font.h"

#include <spdlog/spdlog.h>
#include <stb_truetype.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>

namespace engine {

namespace {

// The characters the atlas holds: printable ASCII, Latin-1 and the typographic marks a text may use.
std::vector<uint32_t> Charset() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
  // Codes 127 to 159 are control characters with nothing to draw, so the two ranges leave them
  // out.
  for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
  // The last entry, U+FFFD, is what NextCodepoint returns for malformed bytes.
  for (uint32_t c : {0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x20ACu, 0x2022u, 0x2190u, 0x2191u, 0x2192u, 0x2193u,
                     0x2605u, 0xFFFDu}) {
    set.push_back(c);
  }
  return set;
}

// Squared Euclidean distance transform of one line (Felzenszwalb and Huttenlocher): d[q] becomes
// min over p of (q - p)^2 + f[p].
void DistanceTransform1D(const float* f, int n, float* d, int* v, float* z) {
  // Builds the lower envelope of the parabolas rooted at each p: v holds the roots still on it,
  // and z[k] is where root v[k] takes over from the one before. This needs n >= 1 and n + 1
  // entries in z. For f = {0, far, far, 0} the roots 0 and 3 remain, meeting at 1.5, and d is {0,
  // 1, 1, 0}.
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  for (int q = 1; q < n; ++q) {
    float s = ((f[q] + static_cast<float>(q * q)) - (f[v[k]] + static_cast<float>(v[k] * v[k]))) /
              static_cast<float>(2 * q - 2 * v[k]);
    // The new parabola hides the last one entirely when it crosses at or before that one's start,
    // so the last is dropped. z[0] is minus infinity, which stops k from going below 0.
    while (s <= z[k]) {
      --k;
      s = ((f[q] + static_cast<float>(q * q)) - (f[v[k]] + static_cast<float>(v[k] * v[k]))) /
          static_cast<float>(2 * q - 2 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = std::numeric_limits<float>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < static_cast<float>(q)) ++k;
    const float dq = static_cast<float>(q - v[k]);
    // f is still read here after earlier entries of d were written, so the two must not share
    // memory.
    d[q] = dq * dq + f[v[k]];
  }
}

// Distance (pixels) from every pixel to the nearest pixel where `feature` is true.
std::vector<float> DistanceField(const std::vector<uint8_t>& feature, int w, int h) {
  // Large but finite, because infinity minus infinity in the crossing formula would give NaN. With
  // no feature pixel at all, every distance comes out as about 1e10.
  constexpr float kFar = 1e20f;
  std::vector<float> grid(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = feature[i] ? 0.0f : kFar;
  const int n = std::max(w, h);
  std::vector<float> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  // Squared distances add up across axes, so columns are done first and rows then run on their
  // result. The square root has to wait until the second pass.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
    DistanceTransform1D(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    float* row = grid.data() + static_cast<size_t>(y) * w;
    std::copy(row, row + w, f.begin());
    DistanceTransform1D(f.data(), w, d.data(), v.data(), z.data());
    for (int x = 0; x < w; ++x) row[x] = std::sqrt(d[x]);
  }
  return grid;
}

// One glyph between baking and packing. `field` holds width * height bytes, row by row from the
// top; a width of 0 marks a glyph with nothing to draw.
struct BakedGlyph {
  uint32_t codepoint = 0;
  int width = 0, height = 0;  // atlas pixels
  std::vector<uint8_t> field;
  FontGlyph glyph;
  int atlasX = 0, atlasY = 0;
};

// Rasterises one glyph at `supersample` times the bake size and turns the raster into a distance
// field at the bake size. Fills everything but the atlas position.
BakedGlyph BakeGlyph(const stbtt_fontinfo& font, uint32_t codepoint, float emScale, const FontOptions& options) {
  BakedGlyph baked;
  baked.codepoint = codepoint;
  const int glyphIndex = stbtt_FindGlyphIndex(&font, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&font, glyphIndex, &advance, &bearing);
  baked.glyph.advance = static_cast<float>(advance) * emScale;
  // The advance is already set, so a space still moves the pen although it gets no pixels.
  if (stbtt_IsGlyphEmpty(&font, glyphIndex)) return baked;

  const int ss = options.supersample;
  const float bake = options.bakePixelSize;
  const float hiScale = emScale * bake * static_cast<float>(ss);
  int x0, y0, x1, y1;
  // The box is in raster pixels with y pointing down, so y0 is the top edge and usually negative.
  stbtt_GetGlyphBitmapBox(&font, glyphIndex, hiScale, hiScale, &x0, &y0, &x1, &y1);
  const int pad = options.padding;
  // Low-resolution size first, so the raster is an exact multiple of it.
  const int lw = (x1 - x0 + ss - 1) / ss + 2 * pad;
  // Rounds up, then adds the padding on both sides: 37 raster rows at supersample 4 and padding 6
  // give 10 + 12 = 22 atlas rows.
  const int lh = (y1 - y0 + ss - 1) / ss + 2 * pad;
  const int hw = lw * ss, hh = lh * ss;
  std::vector<uint8_t> raster(static_cast<size_t>(hw) * hh, 0);
  // Starts pad * ss pixels in from the left and the top, leaving an empty border where the outside
  // distance can fall off.
  stbtt_MakeGlyphBitmap(&font, raster.data() + static_cast<size_t>(pad * ss) * hw + pad * ss, x1 - x0, y1 - y0, hw,
                        hiScale, hiScale, glyphIndex);

  std::vector<uint8_t> inside(raster.size()), outside(raster.size());
  for (size_t i = 0; i < raster.size(); ++i) {
    // Coverage of at least half counts as inside.
    inside[i] = raster[i] >= 128;
    outside[i] = !inside[i];
  }
  const std::vector<float> toInside = DistanceField(inside, hw, hh);
  // Each field is zero on its own feature, so both are needed for a signed distance on either side
  // of the edge.
  const std::vector<float> toOutside = DistanceField(outside, hw, hh);

  baked.width = lw;
  baked.height = lh;
  baked.field.resize(static_cast<size_t>(lw) * lh);
  const float spread = static_cast<float>(pad * ss);  // in raster pixels
  for (int y = 0; y < lh; ++y) {
    for (int x = 0; x < lw; ++x) {
      float sum = 0.0f;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const size_t i = static_cast<size_t>(y * ss + sy) * hw + (x * ss + sx);
          // Positive outside, negative inside; half a pixel puts the edge between pixel centres.
          sum += toInside[i] > 0.0f ? toInside[i] - 0.5f : -(toOutside[i] - 0.5f);
        }
      }
      const float distance = sum / static_cast<float>(ss * ss);
      // The edge maps to 0.5, a full spread outside to 0 and a full spread inside to 1. With a
      // spread of 16, a sample 8 raster pixels outside gives 0.25, stored as 64.
      const float value = std::clamp(0.5f - 0.5f * distance / spread, 0.0f, 1.0f);
      baked.field[static_cast<size_t>(y) * lw + x] = static_cast<uint8_t>(std::lround(value * 255.0f));
    }
  }

  const float px = 1.0f / bake;  // atlas pixels to em
  // Offset from the pen to the cell's bottom-left corner, padding included. The y-down raster is
  // flipped: the bottom row lies at y0 / ss - pad + lh below the baseline, hence the minus.
  baked.glyph.offset = {(static_cast<float>(x0) / static_cast<float>(ss) - static_cast<float>(pad)) * px,
                        -(static_cast<float>(y0) / static_cast<float>(ss) + static_cast<float>(lh - pad)) * px};
  baked.glyph.size = {static_cast<float>(lw) * px, static_cast<float>(lh) * px};
  return baked;
}

// Needs i < s.size() and always moves i forward, so the loops over a text end. The bytes E2 82 AC
// give 0x2, then 0x82, then 0x20AC.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<size_t>(k));
    if ((next >> 6) != 0x2) {
      // Skips only the lead byte, so a valid character right after a broken sequence is still
      // read.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  i += static_cast<size_t>(length);
  return cp;
}

}  // namespace

Font::~Font() = default;

std::vector<uint32_t> Font::DecodeUtf8(std::string_view utf8) {
  std::vector<uint32_t> out;
  // A codepoint takes at least one byte, so the byte count is an upper bound.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) out.push_back(NextCodepoint(utf8, i));
  return out;
}

std::string Font::DefaultFontPath() {
  for (const char* candidate : {"/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
    // The error_code overload keeps a failed file query from throwing; the next candidate is tried
    // instead.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return {};
}

namespace {
std::mutex g_defaultMutex;
std::string g_prebuiltDefault;  // guarded by g_defaultMutex
}  // namespace

// Takes effect the next time Default has to load; a default font still in use continues to be
// returned.
void Font::UsePrebuiltDefault(std::string bakedFile) {
  std::lock_guard<std::mutex> lock(g_defaultMutex);
  g_prebuiltDefault = std::move(bakedFile);
}

// The cache is weak, so the font is freed with its last holder and loaded again on the next call.
// The lock is held through the bake, which makes simultaneous callers wait and share one result. A
// failed load leaves the cache empty, so a later call tries again.
std::shared_ptr<const Font> Font::Default(std::string* error) {
  static std::weak_ptr<const Font> cached;
  std::lock_guard<std::mutex> lock(g_defaultMutex);
  if (auto font = cached.lock()) return font;
  if (!g_prebuiltDefault.empty()) {
    std::string problem;
    if (auto font = LoadBaked(g_prebuiltDefault, &problem)) {
      cached = font;
      return font;
    }
    spdlog::debug("Font::Default: {}; baking the font now instead", problem);
  }
  const std::string path = DefaultFontPath();
  if (path.empty()) {
    if (error)
      *error =
          "Font::Default: neither League Spartan (fonts-league-spartan) nor DejaVu Sans (fonts-dejavu-core) is "
          "installed";
    return nullptr;
  }
  auto font = Load(path, FontOptions{}, error);
  cached = font;
  return font;
}

std::shared_ptr<const Font> Font::Load(const std::string& path, const FontOptions& requested, std::string* error) {
  auto fail = [&](const std::string& message) -> std::shared_ptr<const Font> {
    if (error) *error = "Font::Load: " + path + ": " + message;
    return nullptr;
  };
  FontOptions options = requested;
  // The size is clamped first because the padding limit depends on it. At the minimum of 8 that
  // limit is 4, so the range 1 to bakePixelSize / 2 is never inverted.
  options.bakePixelSize = std::clamp(options.bakePixelSize, 8.0f, 200.0f);
  options.padding = std::clamp(options.padding, 1, static_cast<int>(options.bakePixelSize / 2));
  options.supersample = std::clamp(options.supersample, 1, 8);

  const auto started = std::chrono::steady_clock::now();
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot open the file");
  // stbtt_fontinfo keeps a pointer into these bytes, so they must outlive every stbtt call below.
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // stb_truetype trusts its input: check the header before handing the bytes over.
  if (data.size() < 12) return fail("not a TrueType or OpenType font");
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return fail("not a TrueType or OpenType font");
  std::shared_ptr<Font> font(new Font());
  font->path_ = path;
  const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);  // font units to em

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * emScale;
  font->descent_ = static_cast<float>(descent) * emScale;
  // Descent is negative below the baseline, so subtracting it adds: 800 and -200 units with no gap
  // make 1000.
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * emScale;
  int bx0, by0, bx1, by1;
  if (stbtt_GetCodepointBox(&info, 'H', &bx0, &by0, &bx1, &by1)) font->capHeight_ = static_cast<float>(by1) * emScale;
  // The distance in em over which the field runs from its edge value to 0 or 1: padding 6 at bake
  // size 48 is 0.125.
  font->sdfRange_ = static_cast<float>(options.padding) / options.bakePixelSize;

  std::vector<BakedGlyph> baked;
  for (uint32_t cp : Charset()) {
    // Index 0 is the font's missing-glyph shape. The space is kept regardless, since Glyph falls
    // back on it for U+00A0.
    if (cp != ' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;  // the font lacks it
    baked.push_back(BakeGlyph(info, cp, emScale, options));
  }
  // Kerning of every pair the atlas holds, so layout never needs the font file again.
  std::vector<int> glyphIndex;
  for (const BakedGlyph& g : baked) glyphIndex.push_back(stbtt_FindGlyphIndex(&info, static_cast<int>(g.codepoint)));
  for (size_t l = 0; l < baked.size(); ++l) {
    for (size_t r = 0; r < baked.size(); ++r) {
      const int units = stbtt_GetGlyphKernAdvance(&info, glyphIndex[l], glyphIndex[r]);
      // Only non-zero pairs are stored; Kerning reads an absent pair as 0. Order matters, because
      // left-right and right-left are separate pairs.
      if (units != 0)
        font->kerning_[PairKey(baked[l].codepoint, baked[r].codepoint)] = static_cast<float>(units) * emScale;
    }
  }

  // Shelf packing, tallest first, into a 1024-pixel-wide atlas with one pixel between glyphs.
  constexpr int kAtlasWidth = 1024;
  std::vector<BakedGlyph*> order;
  for (BakedGlyph& g : baked) order.push_back(&g);
  // Similar heights end up on the same shelf, which wastes less space. Sorting pointers leaves
  // `baked` itself in place.
  std::sort(order.begin(), order.end(), [](const BakedGlyph* a, const BakedGlyph* b) { return a->height > b->height; });
  int x = 1, y = 1, shelf = 0;
  for (BakedGlyph* g : order) {
    if (g->width == 0) continue;
    // The extra 1 keeps a free column at the right edge. A 30-pixel glyph at x = 1 puts the next
    // one at 32.
    if (x + g->width + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g->atlasX = x;
    g->atlasY = y;
    x += g->width + 1;
    shelf = std::max(shelf, g->height);
  }
  const int atlasHeight = y + shelf + 1;
  font->atlas_ = Image(kAtlasWidth, atlasHeight, 1);
  for (BakedGlyph& g : baked) {
    if (g.width > 0) {
      for (int row = 0; row < g.height; ++row) {
        std::copy_n(g.field.data() + static_cast<size_t>(row) * g.width, g.width,
                    font->atlas_.At(g.atlasX, g.atlasY + row));
      }
      const glm::vec2 atlasSize(kAtlasWidth, atlasHeight);
      // uvMin is the glyph's top row, while its offset marks the bottom corner, so the upper edge
      // of a quad belongs to uvMin.y.
      g.glyph.uvMin = glm::vec2(g.atlasX, g.atlasY) / atlasSize;
      g.glyph.uvMax = glm::vec2(g.atlasX + g.width, g.atlasY + g.height) / atlasSize;
    }
    font->glyphs_[g.codepoint] = g.glyph;
  }
  // Glyph ends its fallback at '?', and at() would throw without it.
  if (!font->HasGlyph('?')) return fail("the font has no '?' glyph");
  spdlog::debug("Font: {} baked in {:.0f} ms, {} glyphs, {} kerning pairs, atlas {}x{}", path,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
                font->glyphs_.size(), font->kerning_.size(), kAtlasWidth, atlasHeight);
  return font;
}

const FontGlyph& Font::Glyph(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  // A no-break space without an entry of its own should stay blank rather than show as '?'.
  if (codepoint == 0x00A0) return glyphs_.at(' ');
  return glyphs_.at('?');
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  auto it = kerning_.find(PairKey(left, right));
  return it != kerning_.end() ? it->second : 0.0f;
}

float Font::LineWidth(std::string_view line) const {
  float width = 0.0f;
  uint32_t previous = 0;
  for (size_t i = 0; i < line.size();) {
    const uint32_t cp = NextCodepoint(line, i);
    // 0 means there is no previous character, so the first on a line gets no kerning.
    if (previous) width += Kerning(previous, cp);
    width += Glyph(cp).advance;
    previous = cp;
  }
  return width;
}

// Calls visit(line) for every line of `text` ('\n' never occurs inside a UTF-8 sequence, so
// splitting the bytes is safe). Returns the number of lines.
template <typename Visit>
static int ForEachLine(std::string_view text, Visit&& visit) {
  int lines = 0;
  size_t start = 0;
  while (true) {
    // Empty text still yields one empty line, and a trailing newline adds another.
    const size_t end = text.find('\n', start);
    visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    ++lines;
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

glm::vec2 Font::Measure(std::string_view utf8, float size) const {
  float widest = 0.0f;
  const int lines = ForEachLine(utf8, [&](std::string_view line) { widest = std::max(widest, LineWidth(line)); });
  return glm::vec2(widest, static_cast<float>(lines) * lineHeight_) * size;
}

void Font::Layout(std::string_view utf8, float size, TextAlign align, TextVAlign valign,
                  std::vector<PlacedGlyph>& out) const {
  // Counted ahead of the walk because the anchors need the total; it must match what ForEachLine
  // visits.
  const int lines = 1 + static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
  // Baseline of the first line, in em, for the vertical anchor.
  float baseline = 0.0f;
  switch (valign) {
    case TextVAlign::Top:
      baseline = -ascent_;
      break;
    case TextVAlign::Baseline:
      baseline = 0.0f;
      break;
    case TextVAlign::Bottom:
      // Puts the last line's descender at y = 0; the first baseline sits lines - 1 line heights
      // higher.
      baseline = -descent_ + static_cast<float>(lines - 1) * lineHeight_;
      break;
    case TextVAlign::Middle:
      // Centres the span from the first line's capitals to the last baseline. Two lines with line
      // height 1.2 and cap height 0.7 start at 0.25, so the span runs from 0.95 to -0.95.
      baseline = (static_cast<float>(lines - 1) * lineHeight_ - capHeight_) * 0.5f;
      break;
  }
  int line = 0;
  ForEachLine(utf8, [&](std::string_view text) {
    const float width = LineWidth(text);
    // Alignment uses each line's own width, so the lines of a centred text are centred separately.
    float pen = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? -width * 0.5f : -width;
    const float y = baseline - static_cast<float>(line++) * lineHeight_;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
      const uint32_t cp = NextCodepoint(text, i);
      if (previous) pen += Kerning(previous, cp);
      const FontGlyph& g = Glyph(cp);
      // Blank glyphs add no quad but still advance the pen. Results are appended to `out`, so
      // earlier contents stay.
      if (g.size.x > 0.0f) {
        PlacedGlyph placed;
        placed.min = (glm::vec2(pen, y) + g.offset) * size;
        placed.max = placed.min + g.size * size;
        placed.uvMin = g.uvMin;
        placed.uvMax = g.uvMax;
        out.push_back(placed);
      }
      pen += g.advance;
      previous = cp;
    }
  });
}

}  // namespace engine
