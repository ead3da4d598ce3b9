/*
 * Builds two small scenes that between them use the mesh materials, water, shadow, particles,
 * labels and overlay items, so that drawing them readies the shaders before they are needed. The
 * result is only data: nothing is drawn here, and the caller has to render both frames. The second
 * is the first plus a spot light.
 */
#include "engine/render/ShaderWarmUp.h"

#include "engine/render/MeshPrimitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace engine {

namespace {

MeshDraw Box(const std::shared_ptr<const Mesh>& mesh, glm::vec3 at, float scale = 0.3f) {
  MeshDraw draw;
  draw.mesh = mesh;
  draw.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(scale));
  return draw;
}

}  // namespace

std::vector<RenderFrame> ShaderWarmUpFrames(glm::ivec2 screenSize) {
  const auto mesh = std::make_shared<const Mesh>(MeshPrimitives::Box(glm::vec3(1.0f)));
  const auto image = std::make_shared<const Image>(Image::Solid(2, 2, {200, 120, 80, 255}));

  RenderFrame frame;
  frame.camera.screenSize = screenSize;
  frame.camera.position = {0.0f, 3.0f, -6.0f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  frame.fog.amount = 0.3f;

  // Meshes: lit and unlit, opaque and transparent, textured, double-sided, mirrored.
  frame.meshes.push_back(Box(mesh, {-1.0f, 0.0f, 0.0f}));
  MeshDraw unlit = Box(mesh, {-0.5f, 0.0f, 0.0f});
  unlit.material.lit = false;
  frame.meshes.push_back(unlit);
  MeshDraw glowing = Box(mesh, {0.0f, 0.0f, 0.0f});
  glowing.material.emissive = true;
  frame.meshes.push_back(glowing);
  MeshDraw textured = Box(mesh, {0.5f, 0.0f, 0.0f});
  textured.material.texture = image;
  frame.meshes.push_back(textured);
  MeshDraw twoSided = Box(mesh, {1.0f, 0.0f, 0.0f});
  twoSided.material.doubleSided = true;
  frame.meshes.push_back(twoSided);
  MeshDraw mirrored = Box(mesh, {1.5f, 0.0f, 0.0f});
  // One negative axis reverses the triangles' winding, which calls for the opposite front face.
  mirrored.model = glm::scale(mirrored.model, glm::vec3(-1.0f, 1.0f, 1.0f));
  frame.meshes.push_back(mirrored);
  // Runs over a copy, because push_back would otherwise lengthen and perhaps reallocate the list
  // being walked. The six boxes become twelve.
  for (const MeshDraw& opaque : std::vector<MeshDraw>(frame.meshes)) {
    MeshDraw see = opaque;
    see.material.opacity = 0.5f;
    // Multiplied from the left, the shift is a full unit in world space; from the right, the box's
    // own scale would shrink it to 0.3.
    see.model = glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}) * see.model;
    frame.meshes.push_back(see);
  }

  frame.water.enabled = true;
  frame.water.innerRadius = 4.0f;
  frame.water.outerRadius = 6.0f;
  frame.shadows.push_back(BlobShadow{});

  // Particles: both blends, drawn with a shape and with a texture.
  for (ParticleBlend blend : {ParticleBlend::Alpha, ParticleBlend::Additive}) {
    for (bool withTexture : {false, true}) {
      ParticleBatch batch;
      batch.blend = blend;
      if (withTexture) batch.texture = image;
      batch.particles.push_back(Particle{{0.0f, 0.5f, -1.0f}, 0.2f, {1.0f, 1.0f, 1.0f, 0.5f}, 0.0f});
      frame.particles.push_back(std::move(batch));
    }
  }

  TextLabel label;
  label.text = "Ag";
  label.position = {0.0f, 1.0f, 0.0f};
  label.size = 0.3f;
  label.outlineWidth = 0.1f;
  frame.labels.push_back(label);
  label.depthTest = false;
  frame.labels.push_back(label);

  // The UI: every shape, a fill, an image, text.
  for (OverlayShape shape :
       {OverlayShape::Rect, OverlayShape::RoundedRect, OverlayShape::Circle, OverlayShape::Arrow}) {
    OverlayQuad quad;
    quad.center = {20.0f, 20.0f};
    quad.size = {16.0f, 16.0f};
    quad.shape = shape;
    quad.cornerRadius = 4.0f;
    quad.borderWidth = 1.0f;
    frame.overlay.Add(quad);
  }
  OverlayQuad picture;
  picture.center = {40.0f, 20.0f};
  picture.size = {16.0f, 16.0f};
  picture.texture = image;
  picture.fill = OverlayFill::Radial;
  // A half fill is needed to reach the radial code, which the overlay shader skips at 1.
  picture.fillAmount = 0.5f;
  frame.overlay.Add(picture);
  OverlayText text;
  text.text = "Ag";
  text.position = {60.0f, 20.0f};
  text.size = 16.0f;
  text.outlineWidth = 0.1f;
  frame.overlay.Add(text);

  // Copied last, so the whole scene is repeated under the light: SPOT_LIGHTS is a compile-time
  // switch, and shaders with and without it are separate programs.
  RenderFrame withSpot = frame;
  SpotLight spot;
  spot.position = {0.0f, 3.0f, 0.0f};
  withSpot.spotLights.push_back(spot);
  return {frame, withSpot};
}

}  // namespace engine
