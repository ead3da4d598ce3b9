#include "engine/core/Screen.h"

namespace engine {

namespace {
int screenWidth = 1080;
int screenHeight = 2340;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int w, int h) {
  if (w > 0) screenWidth = w;
  if (h > 0) screenHeight = h;
}

}  // namespace engine
