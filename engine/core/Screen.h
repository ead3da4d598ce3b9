#pragma once
// Screen: the size of the drawable surface in pixels. The window sets it on every resize; headless
// runs keep the default, the size the window opens at: 540 x 1170, portrait.

namespace engine {

struct Screen {
  /// The window's size when it opens, and the size until a window says otherwise [Units: pixels].
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 1170;

  static int width();
  static int height();
  static void SetSize(int widthPixels, int heightPixels);
};

}  // namespace engine
