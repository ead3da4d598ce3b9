#pragma once
// RenderFrame: everything the renderer draws in one frame, as plain data.
//
// The scene's components fill one RenderFrame every frame (Clear() first: the lists keep their
// storage, the settings stay) and hand it to Renderer::Render: cameras set `camera`, mesh renderers
// add MeshDraws, lights set `sun` or add SpotLights, shadow casters add BlobShadows, particle systems
// add ParticleBatches, text meshes add TextLabels, the UI fills `overlay`. Nothing in here refers
// back to the scene, and the renderer keeps no reference to the frame after Render returns.
//
// Units: metres, seconds, degrees. Colours are sRGB-encoded RGB(A) in 0..1, as an artist picks them.

#include "engine/render/CameraView.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayList.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The background: a vertical gradient over the whole screen behind everything.
struct SkyGradient {
  glm::vec3 top{0.42f, 0.70f, 0.96f};
  glm::vec3 bottom{0.80f, 0.93f, 1.00f};
};

/// The one directional light. Wrapped ("half-Lambert") shading: with wrap 0 faces turned away are
/// unlit, with wrap 1 the light wraps all the way round, which keeps low-poly shapes soft and readable.
struct SunLight {
  glm::vec3 direction{-0.35f, -1.0f, 0.45f};  ///< the way the light travels (need not be unit length)
  glm::vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;  ///< [Limit: >= 0]
  float wrap = 0.5f;       ///< [Limit: 0..1]
};

/// Hemisphere ambient light: faces looking up get the sky colour, faces looking down the ground colour.
struct AmbientLight {
  glm::vec3 skyColor{0.62f, 0.72f, 0.90f};
  glm::vec3 groundColor{0.45f, 0.40f, 0.36f};
  float intensity = 0.55f;  ///< [Limit: >= 0]
};

/// A cone of light (hazard warnings, highlights). At most Renderer::kMaxSpotLights are used; the
/// rest are dropped with a warning.
struct SpotLight {
  glm::vec3 position{0.0f};                ///< metres
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  ///< where the cone points (need not be unit length)
  glm::vec3 color{1.0f};
  float intensity = 1.0f;  ///< [Limit: >= 0]
  float angle = 30.0f;     ///< full opening of the cone, degrees [Limit: 1..179]
  float range = 10.0f;     ///< metres; the light fades to nothing there [Limit: > 0]
  float softness = 0.25f;  ///< fraction of the cone's half angle over which its edge fades [Limit: 0..1]
};

/// Distance fog toward a colour; amount 0 turns it off.
struct FogSettings {
  glm::vec3 color{0.80f, 0.92f, 1.00f};
  float start = 25.0f;  ///< metres from the camera where it begins
  float end = 90.0f;    ///< metres where it reaches `amount`
  float amount = 0.0f;  ///< [Limit: 0..1]
};

struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  Material material;
  glm::mat4 model{1.0f};  ///< mesh space to world space
};

/// A soft dark disc lying on the ground under an object (the cheap shadow of stylised games). The
/// caller finds the ground (a raycast) and scales the radius with the height.
struct BlobShadow {
  glm::vec3 position{0.0f};            ///< on the ground, metres
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  ///< the ground's normal there
  float radius = 0.5f;                 ///< metres
  float opacity = 0.45f;               ///< darkness at the centre [Limit: 0..1]
};

/// The stylised sea around the arena: a flat annulus gently rolling, with colour bands that drift
/// outward from the shore and glints of the sun. Drawn only when `enabled`.
struct WaterSurface {
  bool enabled = false;
  float height = 0.0f;        ///< metres, world Y of the surface at rest
  glm::vec2 center{0.0f};     ///< world XZ of the island's centre
  float innerRadius = 0.0f;   ///< metres; no water drawn inside (hidden under the island anyway)
  float outerRadius = 80.0f;  ///< metres
  float shoreRadius = 9.0f;   ///< metres; where foam gathers round the island
  glm::vec3 shallowColor{0.30f, 0.85f, 0.90f};
  glm::vec3 deepColor{0.07f, 0.45f, 0.78f};
  glm::vec3 foamColor{0.95f, 1.0f, 1.0f};
  float waveHeight = 0.06f;  ///< metres of vertical roll
  float bandSpeed = 0.4f;    ///< metres per second the bands drift outward
};

enum class ParticleBlend : uint8_t { Alpha, Additive };
enum class ParticleShape : uint8_t { SoftDisc, Disc, Square };

struct Particle {
  glm::vec3 position{0.0f};  ///< metres
  float size = 0.2f;         ///< diameter, metres
  glm::vec4 color{1.0f};     ///< RGBA, sRGB
  float rotation = 0.0f;     ///< degrees in the screen plane
};

/// Camera-facing quads of one particle system. Alpha batches are sorted back to front with the
/// other transparent draws, and their particles among themselves.
struct ParticleBatch {
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleShape shape = ParticleShape::SoftDisc;
  std::shared_ptr<const Image> texture;  ///< replaces the shape when set (RGBA, sRGB)
  std::vector<Particle> particles;
};

/// Text standing in the world (nicknames over fighters, floating scores), from the font atlas.
struct TextLabel {
  std::string text;          ///< UTF-8, '\n' breaks lines
  glm::vec3 position{0.0f};  ///< metres: the anchor chosen by align / valign
  float size = 0.5f;         ///< em size, metres
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  float outlineWidth = 0.0f;  ///< em [Limit: 0..Font::SdfRange()]
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  /// Billboard: always faces the camera, upright on screen. Otherwise the text is oriented by
  /// `rotation`: it reads along local +X with local +Y up, readable from the local +Z side.
  bool billboard = true;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool depthTest = true;  ///< false: drawn over everything (labels that must stay readable)
};

struct RenderFrame {
  CameraView camera;  ///< camera.screenSize must be the drawable size this frame is drawn at
  SkyGradient sky;
  SunLight sun;
  AmbientLight ambient;
  FogSettings fog;
  float rimStrength = 0.25f;                   ///< [Limit: 0..1] light on silhouette edges that keeps shapes readable
  glm::vec3 shadowColor{0.10f, 0.14f, 0.28f};  ///< tint of the blob shadows
  float time = 0.0f;                           ///< seconds; animates the water

  std::vector<SpotLight> spotLights;
  std::vector<MeshDraw> meshes;
  std::vector<BlobShadow> shadows;
  WaterSurface water;
  std::vector<ParticleBatch> particles;
  std::vector<TextLabel> labels;
  OverlayList overlay;

  /// Empties the per-frame lists (keeping their storage); camera, lights and settings stay.
  void Clear() {
    spotLights.clear();
    meshes.clear();
    shadows.clear();
    particles.clear();
    labels.clear();
    overlay.Clear();
  }
};

}  // namespace engine
