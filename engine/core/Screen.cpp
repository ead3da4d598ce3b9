/*
 * Keeps the surface size in two process-wide ints; SetSize checks each dimension separately, so
 * SetSize(0, 800) changes only the height.
 */
#include "engine/core/Screen.h"

namespace engine {

namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int w, int h) {
  if (w > 0) screenWidth = w;
  if (h > 0) screenHeight = h;
}

}  // namespace engine
