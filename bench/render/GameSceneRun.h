#pragma once
// The game scene in the real window for the render benchmark: the shipped content's "Scenes/Game"
// with the game's renderer, a match started (the game set to Playing, the bots let loose, nobody
// steering the player's fighter) and the main camera on ScriptedCameraPath. The scene ticks with a
// fixed 1/60 s of game clock a frame (so every run sees the same match for a given seed) while the
// real length of each loop step (input, the scene's frame with its drawing, presenting) is measured.
// No audio device is opened; the save store is the in-memory one, as for a returning player who
// answered the ads consent question.

#include "engine/render/FrameStatistics.h"

#include <string>
#include <vector>

namespace bench {

struct GameSceneOptions {
  std::string contentDir;  ///< the built content folder (build/<preset>/content)
  int width = 540;         ///< window size [Units: points]
  int height = 1170;
  int warmUpFrames = 30;  ///< ticked before measuring (first uploads, the match's start)
  int frames = 900;       ///< measured: one loop of the camera path at 60 frames a game second
  unsigned long long seed = 7;
  /// The renderer's render scale; 0 leaves the renderer's default for the GL in use.
  float renderScale = 0.0f;
  /// RendererOptions::warmUpShaders (off only to see what the warm-up saves).
  bool warmUpShaders = true;
  /// When set, a PNG of every `shotEvery`-th measured frame goes into this folder (to see what was
  /// measured; the capture itself slows those frames).
  std::string shotsDir;
  int shotEvery = 150;
};

struct GameSceneResult {
  std::vector<double> frameMs;
  engine::FrameStatistics stats;  ///< frames and per-pass GPU times
  std::string glRenderer;
  int msaa = 0;
  float renderScale = 1.0f;
  bool warmedUp = false;          ///< the renderer warmed its shaders up when made
  int warmUpFrames = 0;           ///< ticked before the measured frames
  double rendererCreateMs = 0.0;  ///< Renderer::Create, the shader warm-up included when there is one
  double firstFrameMs = 0.0;      ///< the scene's first frame, from its start to its swap
  double warmUpMaxMs = 0.0;       ///< the longest of the frames before the measured ones
  int drawCalls = 0;              ///< in the last frame
  int triangles = 0;              ///< in the last frame
};

/// False and `error` when the window, the renderer or the scene cannot be made.
bool RunGameScene(const GameSceneOptions& options, GameSceneResult& result, std::string* error);

}  // namespace bench
