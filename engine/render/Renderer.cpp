/*
 * Turns one RenderFrame into GL draws. Create and Init build the programs, textures and uniform
 * buffer; Render then uploads the frame's camera, light and fog values, draws the scene into
 * target_, resolves it and lays the overlay over it at window size. DrawScene queues depths and
 * indices into the frame's lists rather than copies, so the frame must not change during Render.
 * stats_ is working state as well as a report: UploadFrameUniforms sets spotLights and Render sets
 * skyDrawn before DrawScene acts on them.
 */
#include "engine/render/Renderer.h"

#include "engine/render/ColorSpace.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/ShaderWarmUp.h"

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Mirrors the GLSL block "Frame" in ShaderSources.cpp (std140; vec4 and mat4 members only, so the
// C++ layout is the same with no padding).
struct FrameUniforms {
  glm::mat4 view;
  glm::mat4 proj;
  glm::mat4 viewProj;
  // The w component carries the frame's time.
  glm::vec4 cameraPos;
  glm::vec4 cameraRight;
  glm::vec4 cameraUp;
  glm::vec4 cameraForward;
  // Points towards the sun, the reverse of the frame's sun direction; w is the wrap, 0..1.
  glm::vec4 sunDir;
  glm::vec4 sunColor;
  glm::vec4 skyAmbient;
  glm::vec4 groundAmbient;
  // Linear colour, with the fog amount, 0..1, in w.
  glm::vec4 fogColor;
  // x: fog start; y: one over the fog's span; z: rim strength; w: how many spot entries below are
  // filled.
  glm::vec4 fogParams;
  // Position, with one over the range in w.
  glm::vec4 spotPosRange[Renderer::kMaxSpotLights];
  // Unit direction, with the cosine of the cone's half angle in w.
  glm::vec4 spotDirCos[Renderer::kMaxSpotLights];
  // Linear colour times intensity; w is one over the cosine difference across the soft edge.
  glm::vec4 spotColor[Renderer::kMaxSpotLights];
  glm::vec4 shadowColor;
  // The window's size in pixels, not the scaled scene's.
  glm::vec4 screen;
};
// Three matrices of 64 bytes and 12 + 3 * 4 = 24 vectors of 16 make 576 bytes. The check catches a
// member added or dropped, but not two of the same type swapped, so the order must be compared
// with the GLSL block by eye.
static_assert(sizeof(FrameUniforms) == 3 * 64 + (12 + 3 * Renderer::kMaxSpotLights) * 16,
              "FrameUniforms must match the std140 layout of the Frame block");

// Dividing by a length near zero would give infinities or NaNs, so vectors no longer than 1e-6
// yield the fallback instead.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

// The six planes of the view volume (normals inward), from the view-projection matrix.
struct Frustum {
  glm::vec4 planes[6];

  // glm indexes by column first, so each row is gathered across the four columns. A point is
  // inside when -w <= x <= w in clip space (likewise y and z), which makes row3 + row0 >= 0 one
  // side, row3 - row0 >= 0 the opposite one, and so on.
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
    // With unit normals the plane equation gives a true world distance, which SphereVisible can
    // compare with a radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }

  // Rejects a sphere only when it lies wholly behind one plane: at distance -3 a radius of 2 is
  // culled, at -1 it is kept. A sphere just outside a corner of the view may still pass, which
  // costs a draw but never loses a visible mesh.
  bool SphereVisible(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
  }
};

/// Whether the sea fills the whole view, so that no sky can show: the camera's rect is the whole
/// screen and the rays through its four corners all come down on the sea's disc, well inside its
/// rim. The sea is a disc (convex), so the view's outline on its plane lies inside it with its
/// corners. Waves rise and fall a little, hence the margin.
bool SeaFillsTheView(const RenderFrame& frame) {
  const WaterSurface& sea = frame.water;
  const CameraView& cam = frame.camera;
  if (!sea.enabled) return false;
  const glm::vec4 rect = cam.PixelRect();
  // Half a pixel of slack absorbs rounding in the rect: on a 1280 pixel wide screen a width of
  // 1279.6 still counts as full.
  if (rect.x > 0.5f || rect.y > 0.5f || rect.z < cam.screenSize.x - 0.5f || rect.w < cam.screenSize.y - 0.5f)
    return false;
  constexpr float kMargin = 1.0f;  // metres inside the rim
  // An outer radius of 100 with waves of 0.5 leaves 99.9 - 1 - 0.5 = 98.4. For a tiny sea this
  // goes negative, and the distance test below then fails for every corner.
  const float reach = sea.outerRadius * 0.999f - kMargin - std::abs(sea.waveHeight);
  for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)}) {
    const Ray ray = cam.ViewportPointToRay(corner);
    if (ray.direction.y > -1e-3f) return false;  // level or upward: towards the sky
    // Distance along the ray to the sea's plane: from a height of 10 above it, with direction.y at
    // -0.5, that is -10 / -0.5 = 20. The slope test above keeps the divisor away from zero.
    const float distance = (sea.height - ray.origin.y) / ray.direction.y;
    if (distance < 0.0f) return false;  // the camera is below the sea
    const glm::vec3 hit = ray.GetPoint(distance);
    if (glm::length(glm::vec2(hit.x, hit.z) - sea.center) > reach) return false;
  }
  return true;
}

}  // namespace

// renderScale_ holds the raw option here, possibly 0, until Init passes it through SetRenderScale.
Renderer::Renderer(const RendererOptions& options)
    : target_(options.msaaSamples), renderScale_(options.renderScale), warmUp_(options.warmUpShaders) {}

// Also runs when Create gives up part way through, hence the tests for names that were never
// generated.
Renderer::~Renderer() {
  cache_.Clear();
  if (frameUbo_) glDeleteBuffers(1, &frameUbo_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

std::string Renderer::GlRendererName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

bool Renderer::IsSoftwareGl() {
  const std::string name = GlRendererName();
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string* error) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<Renderer> renderer(new Renderer(options));
  renderer->font_ = options.font ? options.font : Font::Default(error);
  if (!renderer->font_) {
    spdlog::error("Renderer::Create: no font ({})", error ? *error : "unknown reason");
    return nullptr;
  }
  // A local string lets the reason be logged even when the caller passed no error pointer.
  std::string message;
  if (!renderer->Init(&message)) {
    spdlog::error("Renderer::Create: {}", message);
    if (error) *error = message;
    return nullptr;
  }
  return renderer;
}

bool Renderer::Init(std::string* error) {
  // Must come first: the sky's sources and the passes are all built for this dialect.
  dialect_ = CurrentGlslDialect();
  using namespace shaders;
  const std::string skyVs = ComposeShader(dialect_, ShaderStage::Vertex, {kSkyVertex});
  const std::string skyFs = ComposeShader(dialect_, ShaderStage::Fragment, {kSkyFragment});
  if (!sky_.Build("sky", skyVs, skyFs, error)) return false;
  skyTopLoc_ = sky_.Location("uSkyTop");
  skyBottomLoc_ = sky_.Location("uSkyBottom");
  if (!meshPass_.Init(dialect_, error) || !waterPass_.Init(dialect_, error) || !shadowPass_.Init(dialect_, error) ||
      !particlePass_.Init(dialect_, error) || !labelPass_.Init(dialect_, error) ||
      !overlayPass_.Init(dialect_, error)) {
    return false;
  }
  atlas_ = GpuTexture::Upload(font_->Atlas());
  blank_ = GpuTexture::Upload(Image::Solid(1, 1, {255, 255, 255, 255}));
  if (!atlas_ || !blank_) {
    if (error) *error = "the font atlas could not be uploaded";
    return false;
  }
  // The passes receive a bare pointer; blank_ keeps the ownership.
  meshPass_.SetBlankTexture(blank_.get());
  particlePass_.SetBlankTexture(blank_.get());
  overlayPass_.SetBlankTexture(blank_.get());
  glGenBuffers(1, &frameUbo_);
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
  // Only reserves the storage; UploadFrameUniforms fills it for each frame.
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
  // The sky is drawn without vertex attributes, yet a core profile still demands a bound vertex
  // array.
  glGenVertexArrays(1, &emptyVao_);
  // Resolves a requested 0 to the default, and has to precede the warm-up, whose frames are
  // already drawn at renderScale_.
  SetRenderScale(renderScale_);
  if (warmUp_) WarmUpShaders();
  // Software GL draws tile by tile: its passes are timed apart, one frame in eight (PassTimer.h).
  // After the warm-up, which is not a frame of the game's.
  const bool software = IsSoftwareGl();
  passTimer_.Init(software, software ? kPassSampleEveryOnSoftwareGl : 1);
  return true;
}

void Renderer::WarmUpShaders() {
  const auto start = std::chrono::steady_clock::now();
  GLint viewport[4] = {0, 0, 0, 0};  // the window's size: GL starts with the viewport on it
  glGetIntegerv(GL_VIEWPORT, viewport);
  // At least 64 pixels each way, since Render returns without drawing when a side is zero.
  const glm::ivec2 size(std::max(viewport[2], 64), std::max(viewport[3], 64));
  for (const RenderFrame& frame : ShaderWarmUpFrames(size)) Render(frame);
  // Waits until the driver has finished the warm-up draws, so their cost falls here and is
  // included in the logged time.
  glFinish();
  // Wipes the traces of the warm-up: Stats() starts at zero and the count that paces cache
  // eviction starts afresh.
  stats_ = RenderStats{};
  frameCount_ = 0;
  spdlog::debug("Renderer: shaders warmed up in {:.0f} ms",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void Renderer::SetRenderScale(float scale) {
  const float clamped = ClampRenderScale(scale);
  // A result of zero or less from the clamp means "choose for me", so the value stored here comes
  // from DefaultRenderScale.
  renderScale_ = clamped > 0.0f ? clamped : DefaultRenderScale(IsSoftwareGl());
}

void Renderer::UploadFrameUniforms(const RenderFrame& frame) {
  const CameraView& cam = frame.camera;
  // Zero-initialised, so unused spot slots hold zeros rather than stray memory.
  FrameUniforms u{};
  u.view = cam.ViewMatrix();
  u.proj = cam.ProjectionMatrix();
  // Column vectors: the view transform applies first, so it stands on the right.
  u.viewProj = u.proj * u.view;
  u.cameraPos = glm::vec4(cam.position, frame.time);
  u.cameraRight = glm::vec4(cam.Right(), 0.0f);
  u.cameraUp = glm::vec4(cam.Up(), 0.0f);
  u.cameraForward = glm::vec4(cam.Forward(), 0.0f);
  // A zero direction falls back to a sun shining straight down, which makes this vector point
  // straight up.
  const glm::vec3 towardSun = -SafeNormalize(frame.sun.direction, glm::vec3(0.0f, -1.0f, 0.0f));
  u.sunDir = glm::vec4(towardSun, std::clamp(frame.sun.wrap, 0.0f, 1.0f));
  // Converted to linear before scaling, since light adds up correctly only in linear values. A
  // negative intensity counts as zero.
  u.sunColor = glm::vec4(SrgbToLinear(frame.sun.color) * std::max(frame.sun.intensity, 0.0f), 0.0f);
  const float ambient = std::max(frame.ambient.intensity, 0.0f);
  u.skyAmbient = glm::vec4(SrgbToLinear(frame.ambient.skyColor) * ambient, 0.0f);
  u.groundAmbient = glm::vec4(SrgbToLinear(frame.ambient.groundColor) * ambient, 0.0f);
  u.fogColor = glm::vec4(SrgbToLinear(frame.fog.color), std::clamp(frame.fog.amount, 0.0f, 1.0f));
  // Fog from 20 to 60 spans 40 and stores 0.025. The floor avoids dividing by zero when end equals
  // start or lies before it.
  const float fogSpan = std::max(frame.fog.end - frame.fog.start, 1e-3f);

  int spots = 0;
  for (const SpotLight& spot : frame.spotLights) {
    if (spots == kMaxSpotLights) {
      // Logged once per renderer, as the same scene would otherwise repeat it every frame.
      if (!warnedSpotLights_) {
        spdlog::warn("Renderer: {} spot lights in a frame; only the first {} are drawn", frame.spotLights.size(),
                     kMaxSpotLights);
        warnedSpotLights_ = true;
      }
      break;
    }
    // Lights that give nothing take no slot; this also guards the division by range below.
    if (spot.intensity <= 0.0f || spot.range <= 0.0f) continue;
    // An angle of 60 gives a half angle of 30 degrees and an outer cosine of 0.866. With softness
    // 0.5 the inner edge is at 15 degrees, cosine 0.966, and the stored factor is 1 / 0.1, about
    // 10.
    const float half = glm::radians(std::clamp(spot.angle, 1.0f, 179.0f)) * 0.5f;
    const float cosOuter = std::cos(half);
    const float cosInner = std::cos(half * (1.0f - std::clamp(spot.softness, 0.0f, 1.0f)));
    u.spotPosRange[spots] = glm::vec4(spot.position, 1.0f / spot.range);
    u.spotDirCos[spots] = glm::vec4(SafeNormalize(spot.direction, glm::vec3(0.0f, -1.0f, 0.0f)), cosOuter);
    // Softness 0 makes both cosines equal; the floor of 1e-4 then gives a very steep edge instead
    // of a division by zero.
    u.spotColor[spots] =
        glm::vec4(SrgbToLinear(spot.color) * spot.intensity, 1.0f / std::max(cosInner - cosOuter, 1e-4f));
    ++spots;
  }
  stats_.spotLights = spots;
  u.fogParams =
      glm::vec4(frame.fog.start, 1.0f / fogSpan, std::clamp(frame.rimStrength, 0.0f, 1.0f), static_cast<float>(spots));
  u.shadowColor = glm::vec4(frame.shadowColor, 1.0f);
  u.screen = glm::vec4(static_cast<float>(cam.screenSize.x), static_cast<float>(cam.screenSize.y), 0.0f, 0.0f);

  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameUniforms), &u);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
}

// Leaves the viewport on the whole scene and blending off, and restores only face culling.
// DrawScene sets its own viewport, blending and depth mask again afterwards.
void Renderer::DrawSky(const RenderFrame& frame, glm::ivec2 sceneSize) {
  // Drawn after the opaque surfaces at the far plane with the depth test, so only the pixels that
  // nothing covered are shaded.
  glViewport(0, 0, sceneSize.x, sceneSize.y);
  glEnable(GL_DEPTH_TEST);
  // The sky's depth equals the cleared depth at the far plane, so a strict "less" would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  const glm::vec4 top(frame.sky.top, 1.0f), bottom(frame.sky.bottom, 1.0f);
  glUniform4fv(skyTopLoc_, 1, glm::value_ptr(top));
  glUniform4fv(skyBottomLoc_, 1, glm::value_ptr(bottom));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glEnable(GL_CULL_FACE);
}

void Renderer::DrawScene(const RenderFrame& frame, glm::ivec2 sceneSize) {
  const CameraView& cam = frame.camera;
  // The camera's rect in the scene's pixels (smaller than the window's at a render scale below 1).
  const glm::vec2 toScene = glm::vec2(sceneSize) / glm::vec2(cam.screenSize);
  // With a 1920x1080 window and a 960x540 scene, a right-half rect of (960, 0, 960, 1080) becomes
  // (480, 0, 480, 540).
  const glm::vec4 rect = cam.PixelRect() * glm::vec4(toScene, toScene);
  const auto setCameraViewport = [&rect] {
    glViewport(static_cast<GLint>(std::lround(rect.x)), static_cast<GLint>(std::lround(rect.y)),
               static_cast<GLsizei>(std::lround(rect.z)), static_cast<GLsizei>(std::lround(rect.w)));
  };
  const glm::vec3 forward = cam.Forward();
  const Frustum frustum(cam.ViewProjection());

  // Sort the meshes into the opaque and transparent queues, skipping what the camera cannot see.
  opaque_.clear();
  transparent_.clear();
  for (size_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& draw = frame.meshes[i];
    // Tested before the cache lookup, so a fully faded mesh is not uploaded just to be skipped.
    if (draw.material.Alpha() <= 0.0f) continue;
    const GpuMesh* mesh = cache_.GetMesh(draw.mesh);
    if (!mesh || mesh->IndexCount() == 0) continue;
    const MeshBounds& bounds = mesh->Bounds();
    const glm::vec3 center = glm::vec3(draw.model * glm::vec4(bounds.Center(), 1.0f));
    const glm::mat3 linear(draw.model);
    // The longest column is the largest stretch along an axis: scales of 1, 3 and 2 give 3. A box
    // of 2x2x1 has a diagonal of 3, so its radius is 1.5 * 3 = 4.5, enough to enclose it under
    // uneven scaling.
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    const float radius = glm::length(bounds.Size()) * 0.5f * scale;
    if (!frustum.SphereVisible(center, radius)) {
      ++stats_.meshesCulled;
      continue;
    }
    // Depth is measured along the view direction from the bounds' centre, not as straight
    // distance, and the particle and label entries use the same measure so that they sort
    // together.
    const Queued entry{glm::dot(center - cam.position, forward), QueuedKind::Mesh, i, mesh};
    (draw.material.IsTransparent() ? transparent_ : opaque_).push_back(entry);
  }
  for (size_t i = 0; i < frame.particles.size(); ++i) {
    const ParticleBatch& batch = frame.particles[i];
    // Also keeps the average below from dividing by zero.
    if (batch.particles.empty()) continue;
    float depth = 0.0f;
    // A batch is drawn as one, so it is sorted by the mean depth of its particles.
    for (const Particle& p : batch.particles) depth += glm::dot(p.position - cam.position, forward);
    transparent_.push_back({depth / static_cast<float>(batch.particles.size()), QueuedKind::Particles, i, nullptr});
  }
  // Takes the whole label list once, before any label is drawn; later Draw calls refer to a label
  // by its index in that same list.
  labelPass_.Prepare(frame.labels, cam, *font_);
  for (size_t i = 0; i < frame.labels.size(); ++i) {
    const TextLabel& label = frame.labels[i];
    if (label.depthTest)
      transparent_.push_back({glm::dot(label.position - cam.position, forward), QueuedKind::Label, i, nullptr});
  }
  // Opaque front to back (hidden pixels fail the depth test early), transparent back to front.
  std::sort(opaque_.begin(), opaque_.end(), [](const Queued& a, const Queued& b) { return a.depth < b.depth; });
  // Stable, so entries of equal depth keep the order they were queued in (meshes, particles,
  // labels) and blend the same way each frame.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Queued& a, const Queued& b) { return a.depth > b.depth; });

  setCameraViewport();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);

  // Each pass is timed from its first draw: an empty one is not timed at all (on software GL each
  // timed pass costs a flush).
  if (!opaque_.empty()) passTimer_.Begin(RenderPass::OpaqueMeshes);
  // Chooses the program with or without the spot loop from the count UploadFrameUniforms left in
  // stats_.
  meshPass_.Begin(stats_.spotLights > 0);
  for (const Queued& q : opaque_) {
    const MeshDraw& draw = frame.meshes[q.index];
    stats_.triangles += meshPass_.Draw(draw, *q.mesh, cache_.GetTexture(draw.material.texture));
    ++stats_.drawCalls;
    ++stats_.meshesDrawn;
  }

  if (frame.water.enabled) {
    passTimer_.Begin(RenderPass::Water);
    stats_.triangles += waterPass_.Draw(frame);
    ++stats_.drawCalls;
  }

  if (stats_.skyDrawn) {
    passTimer_.Begin(RenderPass::SkyAndClear);
    DrawSky(frame, sceneSize);
    // DrawSky widened the viewport to the whole scene; the blended draws need the camera's rect
    // again.
    setCameraViewport();
  }

  glEnable(GL_BLEND);
  // Alpha gets its own factors so that an opaque target stays opaque: half-transparent over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // From here surfaces are tested against the depth buffer but no longer written to it, so one
  // blended layer cannot cut out another.
  glDepthMask(GL_FALSE);

  if (!frame.shadows.empty()) passTimer_.Begin(RenderPass::BlobShadows);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the shadows slightly towards the camera, so they win the depth test
  // against the ground they lie on instead of flickering with it.
  glPolygonOffset(-1.0f, -4.0f);
  stats_.drawCalls += shadowPass_.Draw(frame.shadows);
  glDisable(GL_POLYGON_OFFSET_FILL);

  for (const Queued& q : transparent_) {
    passTimer_.Begin(q.kind == QueuedKind::Mesh        ? RenderPass::TransparentMeshes
                     : q.kind == QueuedKind::Particles ? RenderPass::Particles
                                                       : RenderPass::Labels);
    switch (q.kind) {
      case QueuedKind::Mesh: {
        const MeshDraw& draw = frame.meshes[q.index];
        // Repeated for each mesh, because a particle or label draw in between may have switched
        // the program.
        meshPass_.Begin(stats_.spotLights > 0);
        stats_.triangles += meshPass_.Draw(draw, *q.mesh, cache_.GetTexture(draw.material.texture));
        ++stats_.meshesDrawn;
        break;
      }
      case QueuedKind::Particles: {
        const ParticleBatch& batch = frame.particles[q.index];
        stats_.particles += particlePass_.Draw(batch, cam, cache_.GetTexture(batch.texture));
        break;
      }
      case QueuedKind::Label:
        stats_.labelGlyphs += labelPass_.Draw(q.index, frame.labels[q.index], *font_, *atlas_);
        break;
    }
    ++stats_.drawCalls;
  }

  // Labels that must stay readable go over everything, in the order given.
  glDisable(GL_DEPTH_TEST);
  // The index must count every label, including the skipped ones, to match what Prepare was given.
  for (size_t i = 0; i < frame.labels.size(); ++i) {
    if (frame.labels[i].depthTest) continue;
    passTimer_.Begin(RenderPass::Labels);
    stats_.labelGlyphs += labelPass_.Draw(i, frame.labels[i], *font_, *atlas_);
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
}

void Renderer::Render(const RenderFrame& frame) {
  // Cleared before the size check, so a call with an empty window reports zeros rather than the
  // previous frame's numbers.
  stats_ = RenderStats{};
  const glm::ivec2 size = frame.camera.screenSize;
  if (size.x <= 0 || size.y <= 0) return;
  lastSize_ = size;
  ++frameCount_;

  passTimer_.BeginFrame();
  // Follows the reset of stats_, since it writes the spot light count there.
  UploadFrameUniforms(frame);
  target_.Begin(size, renderScale_);
  const glm::ivec2 scene = target_.SceneSize();
  passTimer_.Begin(RenderPass::SkyAndClear);
  glViewport(0, 0, scene.x, scene.y);
  // glClear obeys the scissor test and the depth mask; left over from earlier drawing, either
  // could leave part of the old depth in place.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Only the depth when the sky, drawn after the opaque surfaces, will cover every pixel they leave;
  // when the sea fills the view there is no sky to draw, and a plain clear (far cheaper than the
  // sky's screen-filling triangle behind the depth test) keeps any gap the sky colour.
  stats_.skyDrawn = !SeaFillsTheView(frame);
  glClearColor(frame.sky.bottom.r, frame.sky.bottom.g, frame.sky.bottom.b, 1.0f);
  glClear(stats_.skyDrawn ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawScene(frame, scene);

  // With neither scaling nor multisampling, Resolve is not timed as a pass of its own.
  if (target_.Scaled() || target_.Multisampled()) passTimer_.Begin(RenderPass::ScaleUp);
  target_.Resolve();
  passTimer_.End();
  // The overlay is laid out in window pixels, so the viewport leaves the scene's size before it is
  // drawn.
  glViewport(0, 0, size.x, size.y);
  if (!frame.overlay.Empty()) {
    passTimer_.Begin(RenderPass::Overlay);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stats_.drawCalls += overlayPass_.Draw(frame.overlay, *font_, *atlas_, cache_);
    stats_.overlayQuads = static_cast<int>(overlayPass_.LastQuadCount());
  }
  glBindVertexArray(0);
  passTimer_.EndFrame();
  // The times belong to an earlier frame than the counts beside them in stats_.
  stats_.passTimesValid = passTimer_.HasNew();
  stats_.passMs = passTimer_.Latest();

  // Counts drawn frames only: calls that returned early for an empty size do not bring the
  // eviction closer.
  if (frameCount_ % 120 == 0) cache_.EvictExpired();
}

// Uses the size of the last frame actually drawn, which a Render call with an empty size leaves
// unchanged.
Image Renderer::ReadPixels() const { return Screenshot::ReadFramebuffer(lastSize_); }

}  // namespace engine
