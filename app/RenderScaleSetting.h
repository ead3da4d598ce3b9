#pragma once
// The render scale a run of the game uses (engine/render/RenderScale.h): the command line's
// --render-scale when given, which is then stored for later runs; otherwise the stored preference;
// otherwise 0, the renderer's default for the GL it finds (full resolution on a GPU, less on
// software GL).

#include <optional>

namespace engine {
class KeyValueStore;
}

/// Resolves the render scale as above, writing `commandLine` to `store` when given. A stored value
/// outside kMinRenderScale..1 (an older or edited save) is brought within it; 0 means the default.
float ResolveRenderScale(std::optional<float> commandLine, engine::KeyValueStore& store);
