// brawl-fontbake: bakes a font's distance-field atlas at build time, so the game starts without
// spending tens of milliseconds on it (see engine/render/Font.h).
//
//   brawl-fontbake <output .font> [font file]
//
// Without a font file it bakes the game's font (Font::DefaultFontPath). Exits 1 with one line on
// standard error when the font cannot be read or the output cannot be written.

#include <iostream>
#include <string>

#include "engine/render/Font.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: brawl-fontbake <output .font> [font file]\n";
    return 2;
  }
  const std::string output = argv[1];
  const std::string source = argc == 3 ? argv[2] : engine::Font::DefaultFontPath();
  if (source.empty()) {
    std::cerr << "brawl-fontbake: no font given and neither League Spartan (fonts-league-spartan) nor DejaVu Sans "
                 "(fonts-dejavu-core) is installed\n";
    return 1;
  }
  std::string error;
  const auto font = engine::Font::Load(source, engine::FontOptions{}, &error);
  if (!font || !font->SaveBaked(output, &error)) {
    std::cerr << "brawl-fontbake: " << error << "\n";
    return 1;
  }
  return 0;
}
