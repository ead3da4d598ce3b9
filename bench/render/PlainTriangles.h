#pragma once
// The floor of the render benchmark: what the machine's GL needs to fill a window of the game's
// size with lit triangles and present it, written as a plain SDL2 + OpenGL 3.3 program with none of
// the engine. It opens its own window, draws `frames` frames of a field of 1,280 lit boxes on a
// ground quad (15,362 triangles in one draw call; every pixel covered at least once, one
// directional light with ambient, shaded per pixel) under a slowly turning camera, and closes the
// window again.
//
// The game's frame time is judged against this one, measured in the same run on the same machine.

#include <string>
#include <vector>

namespace bench {

struct PlainTrianglesResult {
  std::vector<double> frameMs;  ///< each frame, start of a loop step to the start of the next
  int triangles = 0;
  std::string glRenderer;  ///< GL_RENDERER
};

/// Draws the floor scene in a `width` x `height` window. False and `error` when no window or GL 3.3
/// context can be made.
bool RunPlainTriangles(int width, int height, int frames, PlainTrianglesResult& result, std::string* error);

}  // namespace bench
