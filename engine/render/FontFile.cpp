// The prebuilt form of a baked Font (Font::SaveBaked and Font::LoadBaked): one file, all numbers
// little-endian (the byte order of every machine the game runs on; written byte by byte anyway).
//
//   "BRAWLFNT"                       8 bytes
//   u32 version                      kVersion
//   f32 ascent, descent, lineHeight, capHeight, sdfRange      em
//   u32 n, n bytes                   the font file it was baked from (UTF-8 path)
//   u32 glyphs, then per glyph       u32 code point, f32 advance, offset x y, size x y,
//                                    uvMin x y, uvMax x y
//   u32 pairs, then per pair         u32 left, u32 right, f32 kerning (em)
//   u32 width, u32 height            of the atlas, pixels
//   u32 n, n bytes                   the atlas as a 1-channel PNG
//
// The PNG keeps the file small (the atlas compresses to about a third) and decodes in a few
// milliseconds. The reader trusts nothing: every count is checked against the bytes left and the
// limits below before anything is allocated.

#include "engine/render/Font.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'A', 'W', 'L', 'F', 'N', 'T'};
constexpr uint32_t kVersion = 1;
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr uint32_t kMaxPathBytes = 4096;
constexpr uint32_t kMaxGlyphs = 1u << 16;
constexpr uint32_t kMaxKerningPairs = 1u << 24;
constexpr uint32_t kMaxAtlasSide = 8192;
constexpr uint32_t kMaxCodepoint = 0x10FFFF;

class Writer {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Vec2(glm::vec2 v) {
    F32(v.x);
    F32(v.y);
  }
  const std::vector<uint8_t>& bytes() const { return out_; }

 private:
  std::vector<uint8_t> out_;
};

/// Reads from a byte range; every read checks the bytes left and sets `failed` instead of reading past.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool failed() const { return failed_; }
  size_t left() const { return size_ - at_; }
  const uint8_t* Take(size_t n) {
    if (failed_ || n > left()) {
      failed_ = true;
      return nullptr;
    }
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }
  uint32_t U32() {
    const uint8_t* p = Take(4);
    if (!p) return 0;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  glm::vec2 Vec2() {
    const float x = F32();
    return {x, F32()};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool failed_ = false;
};

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool InUnitSquare(glm::vec2 v) { return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f; }

void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

bool Font::SaveBaked(const std::string& file, std::string* error) const {
  auto fail = [&](const std::string& message) {
    if (error) *error = "Font::SaveBaked: " + file + ": " + message;
    return false;
  };
  std::vector<uint8_t> png;
  if (atlas_.channels != 1 || !stbi_write_png_to_func(&AppendToVector, &png, atlas_.width, atlas_.height, 1,
                                                      atlas_.pixels.data(), atlas_.width))
    return fail("cannot encode the atlas as PNG");

  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U32(kVersion);
  for (float v : {ascent_, descent_, lineHeight_, capHeight_, sdfRange_}) w.F32(v);
  w.U32(static_cast<uint32_t>(path_.size()));
  w.Bytes(path_.data(), path_.size());
  // In code point order, so the same font always gives the same bytes.
  std::vector<uint32_t> codepoints;
  for (const auto& [cp, glyph] : glyphs_) codepoints.push_back(cp);
  std::sort(codepoints.begin(), codepoints.end());
  w.U32(static_cast<uint32_t>(codepoints.size()));
  for (uint32_t cp : codepoints) {
    const FontGlyph& g = glyphs_.at(cp);
    w.U32(cp);
    w.F32(g.advance);
    w.Vec2(g.offset);
    w.Vec2(g.size);
    w.Vec2(g.uvMin);
    w.Vec2(g.uvMax);
  }
  std::vector<std::pair<uint64_t, float>> pairs(kerning_.begin(), kerning_.end());
  std::sort(pairs.begin(), pairs.end());
  w.U32(static_cast<uint32_t>(pairs.size()));
  for (const auto& [key, em] : pairs) {
    w.U32(static_cast<uint32_t>(key >> 32));
    w.U32(static_cast<uint32_t>(key & 0xFFFFFFFFu));
    w.F32(em);
  }
  w.U32(static_cast<uint32_t>(atlas_.width));
  w.U32(static_cast<uint32_t>(atlas_.height));
  w.U32(static_cast<uint32_t>(png.size()));
  w.Bytes(png.data(), png.size());

  std::error_code ec;
  const std::filesystem::path target(file);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Written beside the target and renamed over it, so a reader never sees half a file.
  const std::string partial = file + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes().data()), static_cast<std::streamsize>(w.bytes().size()));
    if (!out.flush()) return fail("cannot write the file");
  }
  std::filesystem::rename(partial, target, ec);
  if (ec) return fail("cannot write the file (" + ec.message() + ")");
  return true;
}

std::shared_ptr<const Font> Font::LoadBaked(const std::string& file, std::string* error) {
  auto fail = [&](const std::string& message) -> std::shared_ptr<const Font> {
    if (error) *error = "Font::LoadBaked: " + file + ": " + message;
    return nullptr;
  };
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(file, ec);
  if (ec) return fail("cannot read the file (" + ec.message() + ")");
  if (fileSize > kMaxFileBytes) return fail("the file is too large for a font");
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) return fail("cannot read the file");

  Reader r(bytes.data(), bytes.size());
  const uint8_t* magic = r.Take(sizeof kMagic);
  if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return fail("not a baked font");
  if (const uint32_t version = r.U32(); version != kVersion)
    return fail("baked font version " + std::to_string(version) + ", this build reads version " +
                std::to_string(kVersion) + " (rebuild the content)");

  std::shared_ptr<Font> font(new Font());
  font->ascent_ = r.F32();
  font->descent_ = r.F32();
  font->lineHeight_ = r.F32();
  font->capHeight_ = r.F32();
  font->sdfRange_ = r.F32();
  for (float v : {font->ascent_, font->descent_, font->lineHeight_, font->capHeight_, font->sdfRange_})
    if (!std::isfinite(v)) return fail("a metric is not a finite number");
  if (font->lineHeight_ <= 0.0f || font->sdfRange_ <= 0.0f) return fail("the line height and range must be positive");

  const uint32_t pathBytes = r.U32();
  if (pathBytes > kMaxPathBytes) return fail("the source path is too long");
  if (const uint8_t* p = r.Take(pathBytes)) font->path_.assign(reinterpret_cast<const char*>(p), pathBytes);

  const uint32_t glyphCount = r.U32();
  constexpr size_t kGlyphBytes = 4 * 10;
  if (glyphCount > kMaxGlyphs || glyphCount * kGlyphBytes > r.left()) return fail("the glyph table is cut short");
  for (uint32_t i = 0; i < glyphCount; ++i) {
    const uint32_t cp = r.U32();
    FontGlyph g;
    g.advance = r.F32();
    g.offset = r.Vec2();
    g.size = r.Vec2();
    g.uvMin = r.Vec2();
    g.uvMax = r.Vec2();
    if (cp > kMaxCodepoint) return fail("glyph " + std::to_string(i) + " has no valid code point");
    if (!std::isfinite(g.advance) || !Finite(g.offset) || !Finite(g.size) || g.size.x < 0.0f || g.size.y < 0.0f ||
        !InUnitSquare(g.uvMin) || !InUnitSquare(g.uvMax))
      return fail("glyph " + std::to_string(cp) + " has bad metrics or atlas coordinates");
    if (!font->glyphs_.emplace(cp, g).second) return fail("glyph " + std::to_string(cp) + " appears twice");
  }
  if (!font->HasGlyph('?') || !font->HasGlyph(' ')) return fail("the font has no '?' or no space glyph");

  const uint32_t pairCount = r.U32();
  if (pairCount > kMaxKerningPairs || pairCount * size_t{12} > r.left()) return fail("the kerning table is cut short");
  font->kerning_.reserve(pairCount);
  for (uint32_t i = 0; i < pairCount; ++i) {
    const uint32_t left = r.U32();
    const uint32_t right = r.U32();
    const float em = r.F32();
    if (!std::isfinite(em)) return fail("a kerning value is not a finite number");
    font->kerning_[PairKey(left, right)] = em;
  }

  const uint32_t width = r.U32();
  const uint32_t height = r.U32();
  const uint32_t pngBytes = r.U32();
  if (width == 0 || height == 0 || width > kMaxAtlasSide || height > kMaxAtlasSide)
    return fail("the atlas size is out of range");
  const uint8_t* png = r.Take(pngBytes);
  if (r.failed()) return fail("the file is cut short");
  if (r.left() != 0) return fail("unexpected bytes after the atlas");
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(png, static_cast<int>(pngBytes), &w, &h, &channels, 1);
  if (!pixels) return fail(std::string("the atlas does not decode (") + stbi_failure_reason() + ")");
  const bool sizeMatches = static_cast<uint32_t>(w) == width && static_cast<uint32_t>(h) == height;
  if (sizeMatches) {
    font->atlas_ = Image(w, h, 1);
    std::memcpy(font->atlas_.pixels.data(), pixels, font->atlas_.pixels.size());
  }
  stbi_image_free(pixels);
  if (!sizeMatches) return fail("the atlas image is not the size the header gives");
  return font;
}

}  // namespace engine
