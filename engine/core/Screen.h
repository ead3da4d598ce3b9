#pragma once
// Screen: the size of the drawable surface in pixels. The window sets it on every resize; headless
// runs keep the default, a portrait phone screen of 1080 x 2340.

namespace engine {

struct Screen {
  static int width();
  static int height();
  static void SetSize(int widthPixels, int heightPixels);
};

}  // namespace engine
