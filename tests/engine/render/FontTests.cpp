// [Render][Text] Glyph atlas baking (both the .otf and the .ttf the game may use), the prebuilt form
// the build writes and the game reads, and text layout.

#include "engine/render/Font.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Small bake settings keep the tests quick; the layout maths does not depend on them.
FontOptions QuickBake() {
  FontOptions options;
  options.bakePixelSize = 24.0f;
  options.padding = 4;
  options.supersample = 2;
  return options;
}

// Atlas value at a point of a glyph's quad given in fractions of the quad (0,0 bottom-left).
float AtlasAt(const Font& font, uint32_t codepoint, float fx, float fy) {
  const FontGlyph& g = font.Glyph(codepoint);
  const Image& atlas = font.Atlas();
  const float u = g.uvMin.x + (g.uvMax.x - g.uvMin.x) * fx;
  const float v = g.uvMax.y + (g.uvMin.y - g.uvMax.y) * fy;
  const int x = std::clamp(static_cast<int>(u * atlas.width), 0, atlas.width - 1);
  const int y = std::clamp(static_cast<int>(v * atlas.height), 0, atlas.height - 1);
  return atlas.At(x, y)[0] / 255.0f;
}

class FontFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FontFileTest, BakesADistanceFieldWithInsideAndOutside) {
  const std::string path = GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  std::string error;
  const auto font = Font::Load(path, QuickBake(), &error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_EQ(font->Atlas().channels, 1);
  EXPECT_TRUE(font->HasGlyph('A'));
  EXPECT_TRUE(font->HasGlyph(0xE9));  // é
  EXPECT_GT(font->Ascent(), 0.5f);
  EXPECT_LT(font->Descent(), 0.0f);
  EXPECT_GT(font->CapHeight(), 0.5f);
  EXPECT_LT(font->CapHeight(), font->Ascent());
  // 'O' is a ring: its middle is outside the glyph, its left stroke inside, the quad's corner
  // far outside. The .otf outlines are cubic curves, so this also checks they are rasterised.
  EXPECT_LT(AtlasAt(*font, 'O', 0.5f, 0.5f), 0.5f);
  EXPECT_GT(AtlasAt(*font, 'I', 0.5f, 0.5f), 0.6f);
  EXPECT_LT(AtlasAt(*font, 'O', 0.02f, 0.02f), 0.1f);
  bool strokeFound = false;
  for (float fx = 0.0f; fx < 0.5f; fx += 0.02f) strokeFound |= AtlasAt(*font, 'O', fx, 0.5f) > 0.6f;
  EXPECT_TRUE(strokeFound);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontFileTest,
                         ::testing::Values("/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
                                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                         [](const auto& param) {
                           return std::string(param.param).find("Spartan") != std::string::npos ? "LeagueSpartanOtf"
                                                                                                : "DejaVuSansTtf";
                         });

TEST(FontTest, LoadErrorsSayWhatIsWrong) {
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", {}, &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  const std::string notAFont = ::testing::TempDir() + "font_test_not_a_font.ttf";
  {
    std::ofstream out(notAFont);
    out << "this is a text file, not a font";
  }
  EXPECT_EQ(Font::Load(notAFont, {}, &error), nullptr);
  EXPECT_NE(error.find("not a TrueType or OpenType font"), std::string::npos) << error;
  std::remove(notAFont.c_str());
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = Font::DefaultFontPath();
    if (path.empty()) GTEST_SKIP() << "no game font installed";
    font = Font::Load(path, QuickBake());
    ASSERT_NE(font, nullptr);
  }
  struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
  };
  Box Extent(std::string_view text, TextAlign align, TextVAlign valign, float size = 10.0f) {
    std::vector<PlacedGlyph> glyphs;
    font->Layout(text, size, align, valign, glyphs);
    Box box;
    for (const PlacedGlyph& g : glyphs) {
      box.min = glm::min(box.min, g.min);
      box.max = glm::max(box.max, g.max);
    }
    return box;
  }
  std::shared_ptr<const Font> font;
};

TEST_F(LayoutTest, MeasureScalesWithSizeAndCountsLines) {
  const glm::vec2 one = font->Measure("PLAY", 10.0f);
  const glm::vec2 two = font->Measure("PLAY", 20.0f);
  EXPECT_GT(one.x, 10.0f);
  EXPECT_NEAR(two.x, one.x * 2.0f, 1e-3f);
  EXPECT_NEAR(one.y, font->LineHeight() * 10.0f, 1e-4f);
  const glm::vec2 lines = font->Measure("PLAY\nAGAIN", 10.0f);
  EXPECT_NEAR(lines.y, 2.0f * font->LineHeight() * 10.0f, 1e-4f);
  EXPECT_NEAR(lines.x, font->Measure("AGAIN", 10.0f).x, 1e-4f);  // the widest line
  EXPECT_EQ(font->Measure("", 10.0f).x, 0.0f);
}

TEST_F(LayoutTest, AlignmentPlacesTheBlockAroundTheAnchor) {
  const float pad = font->SdfRange() * 10.0f + 0.5f;  // glyph quads carry the distance-field margin
  const float width = font->Measure("WIN", 10.0f).x;
  const Box left = Extent("WIN", TextAlign::Left, TextVAlign::Baseline);
  EXPECT_NEAR(left.min.x, 0.0f, pad);
  EXPECT_NEAR(left.max.x, width, pad);
  const Box center = Extent("WIN", TextAlign::Center, TextVAlign::Baseline);
  // The advance box is centred; the ink can lean by the difference of the side bearings.
  EXPECT_NEAR(center.min.x + center.max.x, 0.0f, 1.0f);
  const Box right = Extent("WIN", TextAlign::Right, TextVAlign::Baseline);
  EXPECT_NEAR(right.max.x, 0.0f, pad);
  // Baseline: capitals stand on y = 0. Middle: capitals are centred on it. Top: they hang below it.
  EXPECT_NEAR(left.min.y, 0.0f, pad);
  const Box middle = Extent("WIN", TextAlign::Center, TextVAlign::Middle);
  EXPECT_NEAR(middle.min.y + middle.max.y, 0.0f, 0.6f);
  const Box top = Extent("WIN", TextAlign::Center, TextVAlign::Top);
  EXPECT_LT(top.max.y, pad);
  EXPECT_LT(top.min.y, -font->CapHeight() * 10.0f + pad);
}

TEST_F(LayoutTest, SecondLineGoesBelowAndUnknownCharactersFallBack) {
  const Box one = Extent("A", TextAlign::Left, TextVAlign::Baseline);
  const Box two = Extent("A\nA", TextAlign::Left, TextVAlign::Baseline);
  EXPECT_NEAR(two.min.y, one.min.y - font->LineHeight() * 10.0f, 1e-3f);
  std::vector<PlacedGlyph> glyphs;
  font->Layout("a\xF0\x9F\x98\x80 b", 10.0f, TextAlign::Left, TextVAlign::Baseline, glyphs);  // an emoji
  EXPECT_EQ(glyphs.size(), 3u);  // a, '?', b: the space has no quad
}

// [Render][Text][Prebuilt] The build bakes the game's font into a file; what the game reads back
// must lay text out exactly as the font baked at run time would.
class PrebuiltFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = Font::DefaultFontPath();
    if (path.empty()) GTEST_SKIP() << "no game font installed";
    baked = Font::Load(path, QuickBake());
    ASSERT_NE(baked, nullptr);
    file = ::testing::TempDir() + "font_test_" + std::to_string(::getpid()) + ".font";
    std::string error;
    ASSERT_TRUE(baked->SaveBaked(file, &error)) << error;
  }
  void TearDown() override {
    std::remove(file.c_str());
    Font::UsePrebuiltDefault("");
  }
  std::vector<uint8_t> Bytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::shared_ptr<const Font> baked;
  std::string file;
};

TEST_F(PrebuiltFontTest, ReadsBackTheSameAtlasMetricsKerningAndLayout) {
  std::string error;
  const auto loaded = Font::LoadBaked(file, &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->Path(), baked->Path());
  EXPECT_EQ(loaded->Ascent(), baked->Ascent());
  EXPECT_EQ(loaded->Descent(), baked->Descent());
  EXPECT_EQ(loaded->LineHeight(), baked->LineHeight());
  EXPECT_EQ(loaded->CapHeight(), baked->CapHeight());
  EXPECT_EQ(loaded->SdfRange(), baked->SdfRange());
  EXPECT_EQ(loaded->Atlas().width, baked->Atlas().width);
  EXPECT_EQ(loaded->Atlas().height, baked->Atlas().height);
  EXPECT_TRUE(loaded->Atlas().pixels == baked->Atlas().pixels) << "the atlas is stored losslessly";
  // The game's font kerns (League Spartan and DejaVu both do): the table must come through.
  ASSERT_GT(baked->KerningPairCount(), 0u);
  EXPECT_EQ(loaded->KerningPairCount(), baked->KerningPairCount());
  EXPECT_NE(baked->Kerning('A', 'V'), 0.0f);
  EXPECT_EQ(loaded->Kerning('A', 'V'), baked->Kerning('A', 'V'));

  const std::string text = "BRAWL ISLE\nWAVE 3 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 1,250 \xF0\x9F\x98\x80";
  std::vector<PlacedGlyph> expected, actual;
  baked->Layout(text, 32.0f, TextAlign::Center, TextVAlign::Middle, expected);
  loaded->Layout(text, 32.0f, TextAlign::Center, TextVAlign::Middle, actual);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].min, expected[i].min) << "glyph " << i;
    EXPECT_EQ(actual[i].max, expected[i].max) << "glyph " << i;
    EXPECT_EQ(actual[i].uvMin, expected[i].uvMin) << "glyph " << i;
    EXPECT_EQ(actual[i].uvMax, expected[i].uvMax) << "glyph " << i;
  }
}

TEST_F(PrebuiltFontTest, DamagedFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> good = Bytes();
  auto withFloatAt = [&](size_t offset, float value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
  };
  // The first glyph's uvMin.x: magic, version, five metrics, the path, the glyph count, then the
  // glyph's code point, advance, offset and size.
  const size_t pathBytes = baked->Path().size();
  const size_t firstUv = 8 + 4 + 5 * 4 + 4 + pathBytes + 4 + 4 + 5 * 4;
  std::vector<uint8_t> otherVersion = good;
  otherVersion[8] = 9;
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> brokenPng = good;
  std::fill(brokenPng.end() - 64, brokenPng.end(), uint8_t{0xAB});
  const struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a baked font"},
      {"another kind of file", std::vector<uint8_t>(good.begin() + 1, good.end()), "not a baked font"},
      {"another version", otherVersion, "version 9"},
      {"an atlas coordinate outside the atlas", withFloatAt(firstUv, 2.0f), "atlas coordinates"},
      {"a line height that is not a number", withFloatAt(8 + 4 + 2 * 4, NAN), "finite"},
      {"bytes after the end", trailing, "after the atlas"},
      {"a damaged atlas image", brokenPng, "atlas"},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    std::string error;
    EXPECT_EQ(Font::LoadBaked(file, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(file), std::string::npos) << c.what << ": the message names the file";
  }
  // Cut short anywhere: refused, never read past the end.
  for (size_t size = 0; size < good.size(); size += good.size() / 97 + 1) {
    Write(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(Font::LoadBaked(file), nullptr) << "cut at " << size << " of " << good.size() << " bytes";
  }
  std::string error;
  EXPECT_EQ(Font::LoadBaked(file + ".missing", &error), nullptr);
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(PrebuiltFontTest, TheDefaultFontIsThePrebuiltOneAndIsBakedWhenThatIsUnreadable) {
  // The quick bake's atlas is smaller than the default settings' one: that tells them apart.
  Font::UsePrebuiltDefault(file);
  {
    const auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Atlas().height, baked->Atlas().height);
    EXPECT_EQ(font->Atlas().pixels.size(), baked->Atlas().pixels.size());
  }
  Write({'n', 'o', 'p', 'e'});
  const auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->Atlas().pixels.size(), baked->Atlas().pixels.size()) << "baked now, with the default settings";
}

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes) {
  EXPECT_EQ(Font::DecodeUtf8("Aé€"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
  EXPECT_EQ(Font::DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
  EXPECT_EQ(Font::DecodeUtf8("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
}

}  // namespace
}  // namespace engine
