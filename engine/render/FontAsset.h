#pragma once
// FontAsset: baked fonts as content assets. "Fonts/Default" is Fonts/Default.font, a font baked at
// build time by brawl-fontbake (Font::SaveBaked's format), which the game's text uses through
// Font::Default. Registering the kind lets --check-content read it like every other content file.

namespace engine {

struct FontAsset {
  /// Registers the "Font" asset kind (.font files) with the content loader (RegisterRenderTypes
  /// does it).
  static void RegisterLoader();
};

}  // namespace engine
