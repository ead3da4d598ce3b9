#pragma once
// Registers audio clips as content assets: "Sounds/Effects/Win" loads Sounds/Effects/Win.wav (or
// .ogg). Call once at start-up.

namespace engine {
void RegisterAudioAssets();
}
