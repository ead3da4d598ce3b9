#pragma once
// Renderer: the forward renderer. Draws one RenderFrame into the window's framebuffer.
//
// Order within a frame (each a RenderPass of PassTimer.h, timed on the GPU):
//   1. the depth buffer cleared (sky/clear)
//   2. opaque meshes, front to back (depth written), then the water surface
//   3. the sky gradient, at the far plane behind the depth test: only the pixels nothing covered
//      (not at all when the sea fills the view: then the colour is cleared with the depth instead)
//   4. blob shadows, blended over the ground
//   5. transparent meshes, alpha particle batches and depth-tested labels, together back to front;
//      additive particles among them (order does not matter for them); then labels drawn on top
//   6. the scene scaled up into the window's framebuffer when drawn at a render scale below 1
//      (RenderScale.h) or resolved when multisampled (FrameTarget.h)
//   7. the 2D overlay (UI), at the window's full resolution, in painter's order, antialiased by its
//      distance-field shapes
// Meshes outside the camera's view are skipped. GPU copies of meshes and images are made on first
// use and freed once their CPU objects are gone (see GpuCache).
//
// What a frame costs is fill: on Mesa's llvmpipe nearly all of it is the fragment shaders' work
// (bench/README.md). Hence the render scale, the sky drawn last, the water's smooth terms computed
// per vertex, and shader programs without the branches a frame does not need (no spot lights: no
// spot loop), since a software rasteriser runs both sides of every choice.
//
// One frame of the engine's loop:
//   frame.Clear();                                         // lists emptied, settings kept
//   frame.camera.position = ...; frame.camera.screenSize = window.DrawableSize();
//   frame.meshes.push_back({mesh, material, worldMatrix});  // one per mesh renderer
//   frame.overlay.Add(OverlayQuad{...});                    // the UI
//   renderer.Render(frame);
//   Screenshot::Capture("shot.png", window.DrawableSize()); // optional, before the swap
//   window.SwapBuffers();
//
// Threading and ownership: main thread only, with the GL context current (Window::Create leaves it
// so) from Create to destruction. The renderer keeps nothing from a frame after Render returns
// except GPU copies of the meshes and images it drew.

#include "engine/render/BlobShadowPass.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuCache.h"
#include "engine/render/LabelPass.h"
#include "engine/render/MeshPass.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/PassTimer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/WaterPass.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RendererOptions {
  /// Multisampling of the 3D scene: 4 by default, 0 or 1 to draw without. Fewer are used when the
  /// driver offers fewer; none (with a logged reason) when it cannot. Nearly free on phone GPUs, but
  /// Mesa's software rasteriser (llvmpipe) pays several times the frame time for it: runs without a
  /// GPU (Xvfb, soak tests) may prefer 0.
  int msaaSamples = 4;
  /// The fraction of the window's width and height the 3D scene is drawn at (RenderScale.h), the
  /// UI staying at full resolution; 0 takes DefaultRenderScale for the GL in use.
  /// [Limit: 0, or kMinRenderScale..1]
  float renderScale = 0.0f;
  /// Draw the warm-up frames (ShaderWarmUp.h) in Create, so that the driver's shader compiles
  /// happen before the first frame rather than in play.
  bool warmUpShaders = true;
  /// The font of labels and UI text; null loads Font::Default().
  std::shared_ptr<const Font> font;
};

/// What the last Render did (for the debug overlay, benchmarks and tests).
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;
  int spotLights = 0;
  int particles = 0;
  int labelGlyphs = 0;
  int overlayQuads = 0;
  /// Whether the sky gradient was drawn (not when the sea fills the whole view).
  bool skyDrawn = false;
  /// Whether this frame brought the GPU times of an earlier frame's passes (PassTimer.h: a few
  /// frames late; every frame on a GPU, one frame in kPassSampleEveryOnSoftwareGl on software GL;
  /// never without timer queries). Add them up once per frame in which this is true.
  bool passTimesValid = false;
  PassTimes passMs{};  ///< [Units: ms], by RenderPass; meaningful when passTimesValid
};

class Renderer {
 public:
  /// Spot lights drawn in one frame (the hazards' warning lights: one or two at a time). Each one
  /// the shaders can hold costs compile time on software GL (ShaderSources.cpp).
  static constexpr int kMaxSpotLights = 4;
  /// On software GL the passes are timed apart (PassTimer.h), one frame in this many.
  static constexpr int kPassSampleEveryOnSoftwareGl = 8;

  /// GL_RENDERER of the current context ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty without one.
  static std::string GlRendererName();
  /// Whether the current context is Mesa's software rasteriser (llvmpipe or softpipe), where every
  /// pixel is shaded on the CPU: the renderer then defaults to a lower render scale.
  static bool IsSoftwareGl();

  /// Compiles the shaders, loads the font and (unless asked not to) draws the warm-up frames into
  /// the window's back buffer, which the first frame then covers. Null and `error` on failure.
  static std::unique_ptr<Renderer> Create(const RendererOptions& options = {}, std::string* error = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the frame into the window's framebuffer at frame.camera.screenSize pixels.
  void Render(const RenderFrame& frame);

  /// The render scale of the frames from now on (see RendererOptions::renderScale; 0: the default).
  void SetRenderScale(float scale);
  /// The render scale in use, once resolved (never 0).
  float RenderScale() const { return renderScale_; }
  /// The size the 3D scene of the last frame was drawn at [Units: pixels].
  glm::ivec2 SceneSize() const { return target_.SceneSize(); }

  /// The frame just drawn (call before swapping buffers), RGBA, top row first.
  Image ReadPixels() const;

  const RenderStats& Stats() const { return stats_; }
  const Font& GetFont() const { return *font_; }
  /// The multisampling in use (0 when drawing without).
  int MsaaSamples() const { return target_.Samples(); }
  const std::string& MsaaFallbackReason() const { return target_.FallbackReason(); }
  GlslDialect Dialect() const { return dialect_; }
  /// GPU copies currently held (tests watch them come and go).
  size_t CachedMeshCount() const { return cache_.MeshCount(); }
  size_t CachedTextureCount() const { return cache_.TextureCount(); }
  /// Frees GPU copies of meshes and images that no longer exist (done every 120 frames anyway).
  void ReleaseUnusedResources() { cache_.EvictExpired(); }

 private:
  explicit Renderer(const RendererOptions& options);
  bool Init(std::string* error);
  void WarmUpShaders();
  void UploadFrameUniforms(const RenderFrame& frame);
  void DrawSky(const RenderFrame& frame, glm::ivec2 sceneSize);
  void DrawScene(const RenderFrame& frame, glm::ivec2 sceneSize);

  // One draw of the transparent queue: what it is, which one, how far from the camera.
  enum class QueuedKind : uint8_t { Mesh, Particles, Label };
  struct Queued {
    float depth;
    QueuedKind kind;
    size_t index;
    const GpuMesh* mesh;
  };

  GlslDialect dialect_ = GlslDialect::Glsl330Core;
  std::shared_ptr<const Font> font_;
  FrameTarget target_;
  GpuCache cache_;
  std::unique_ptr<GpuTexture> atlas_;
  std::unique_ptr<GpuTexture> blank_;  // one white texel, bound where a draw has no texture
  GLuint frameUbo_ = 0;
  GLuint emptyVao_ = 0;
  GlShader sky_;
  GLint skyTopLoc_ = -1, skyBottomLoc_ = -1;
  MeshPass meshPass_;
  WaterPass waterPass_;
  BlobShadowPass shadowPass_;
  ParticlePass particlePass_;
  LabelPass labelPass_;
  OverlayPass overlayPass_;
  PassTimer passTimer_;
  RenderStats stats_;
  float renderScale_ = 1.0f;
  bool warmUp_ = true;
  glm::ivec2 lastSize_{0};
  uint64_t frameCount_ = 0;
  bool warnedSpotLights_ = false;
  std::vector<Queued> opaque_;
  std::vector<Queued> transparent_;
};

}  // namespace engine
