/*
 * Builds a complete animated frame from nothing but a time and a drawable size. The constructor
 * makes the meshes once; after that Fill clears the frame, sets camera, light and water, and
 * appends props, fighters, labels, a spot light and particles before FillOverlay adds the UI. All
 * motion is computed from the time passed in and no state is kept between calls, so the same time
 * and size give the same frame. World lengths are in scene units with the ground at y = 0, while
 * overlay positions are in pixels counted up from the bottom edge.
 */
#include "engine/render/demo/DemoScene.h"

#include "engine/render/MeshPrimitives.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iterator>
#include <tuple>

namespace engine {

namespace {

std::shared_ptr<const Mesh> Share(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

Mesh Flat(Mesh mesh) {
  mesh.MakeFlatShaded();
  return mesh;
}

// The arena floor: rings of tiles alternating between two close greens, more tiles on the longer
// outer rings so they stay near square; faceted. Every ring shares one angular grid of 84 cells
// (the tile counts divide it), so neighbouring rings meet without cracks.
Mesh TiledDisc(float radius, const glm::vec4& a, const glm::vec4& b) {
  // A new ring's tile count must divide 84, or the integer division below leaves a narrower tile
  // at the end of the ring.
  constexpr int kCells = 84;
  const int tilesPerRing[] = {4, 12, 14, 21, 28, 42, 42};
  const int rings = static_cast<int>(std::size(tilesPerRing));
  Mesh mesh;
  auto point = [&](int ring, int cell) {
    const float r = radius * static_cast<float>(ring) / static_cast<float>(rings);
    const float angle = static_cast<float>(cell) / kCells * glm::two_pi<float>();
    return glm::vec3(r * std::sin(angle), 0.0f, r * std::cos(angle));
  };
  for (int ring = 0; ring < rings; ++ring) {
    const int cellsPerTile = kCells / tilesPerRing[ring];
    for (int cell = 0; cell < kCells; ++cell) {
      // In ring 1 a tile is 84 / 12 = 7 cells wide: cells 0 to 6 give 1 + 0, odd, so colour b;
      // cell 7 gives 1 + 1, even, so colour a.
      const glm::vec4 colour = ((ring + cell / cellsPerTile) % 2 == 0) ? a : b;
      const glm::vec3 p00 = point(ring, cell), p01 = point(ring, cell + 1), p10 = point(ring + 1, cell),
                      p11 = point(ring + 1, cell + 1);
      // Every cell gets four vertices of its own. Sharing them with its neighbours would blend the
      // two greens across tile edges.
      const auto base = static_cast<uint32_t>(mesh.positions.size());
      for (const glm::vec3& p : {p00, p10, p11, p01}) {
        mesh.positions.push_back(p);
        mesh.normals.emplace_back(0.0f, 1.0f, 0.0f);
        mesh.colors.push_back(colour);
      }
      // At the centre p00 and p01 are the same point, so the cell is a single triangle; the second
      // one would have no area and no usable face normal.
      if (ring == 0) {
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
      } else {
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
    }
  }
  return mesh;
}

// Applies the scale first, then the heading about +Y, then the move. A heading of 90 degrees turns
// local +Z to world +X.
glm::mat4 Place(glm::vec3 position, float headingDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(headingDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::scale(m, scale);
}

}  // namespace

// Meshes are made once here and shared by every draw that uses them: all four trees use the same
// trunk_ and leaves_. Body, head and eyes skip Flat, which keeps the normals they were made with.
DemoScene::DemoScene() {
  arenaTop_ = Share(Flat(TiledDisc(9.0f, {0.53f, 0.82f, 0.37f, 1.0f}, {0.47f, 0.77f, 0.34f, 1.0f})));
  beach_ = Share(Flat(MeshPrimitives::Cylinder(9.6f, 0.5f, 84)));
  cliff_ = Share(Flat(MeshPrimitives::Cone(10.5f, 3.0f, 42)));
  box_ = Share(MeshPrimitives::Box(glm::vec3(1.0f)));
  trunk_ = Share(Flat(MeshPrimitives::Cylinder(0.18f, 1.2f, 7)));
  leaves_ = Share(Flat(MeshPrimitives::Cone(0.9f, 2.0f, 7)));
  rock_ = Share(Flat(MeshPrimitives::Sphere(0.6f, 7, 4)));
  body_ = Share(MeshPrimitives::Capsule(0.32f, 1.1f, 14, 4));
  head_ = Share(MeshPrimitives::Sphere(0.3f, 14, 8));
  eye_ = Share(MeshPrimitives::Sphere(0.06f, 8, 4));
  cone_ = Share(Flat(MeshPrimitives::Cone(0.25f, 0.5f, 8)));
  pedestal_ = Share(Flat(MeshPrimitives::Cylinder(0.55f, 0.35f, 10)));
  spear_ = Share(Flat(MeshPrimitives::Cylinder(0.05f, 1.6f, 6)));
}

void DemoScene::AddProp(RenderFrame& frame, const std::shared_ptr<const Mesh>& mesh, const glm::vec4& color,
                        const glm::mat4& model, float shadowRadius) const {
  MeshDraw draw;
  draw.mesh = mesh;
  draw.material.color = color;
  draw.model = model;
  frame.meshes.push_back(draw);
  // A radius of 0 means no shadow. Otherwise it lies on the ground at y = 0 under the model's
  // origin, however high the model is, because model[3] is the matrix's translation column.
  if (shadowRadius > 0.0f) {
    BlobShadow shadow;
    shadow.position = glm::vec3(model[3].x, 0.0f, model[3].z);
    shadow.radius = shadowRadius;
    frame.shadows.push_back(shadow);
  }
}

void DemoScene::AddFighter(RenderFrame& frame, glm::vec3 position, float heading, const glm::vec4& color,
                           float time) const {
  // The absolute value turns the sine into hops: up to 0.08 high, one about every 0.52 seconds (pi
  // / 6).
  const float bob = std::abs(std::sin(time * 6.0f)) * 0.08f;
  const glm::mat4 root = Place(position + glm::vec3(0.0f, bob, 0.0f), heading);
  // The parts are offset in the fighter's own space, so root must stay on the left. Each passes a
  // shadow radius of 0, as one shadow for the whole figure follows below.
  AddProp(frame, body_, color, root * glm::translate(glm::mat4(1.0f), {0.0f, 0.55f, 0.0f}), 0.0f);
  AddProp(frame, head_, {0.98f, 0.86f, 0.72f, 1.0f}, root * glm::translate(glm::mat4(1.0f), {0.0f, 1.32f, 0.0f}), 0.0f);
  for (float side : {-1.0f, 1.0f}) {
    // Local +Z is the front. The eye's centre is about 0.285 from the head's centre, so with its
    // radius of 0.06 it stands out of the 0.3 head.
    AddProp(frame, eye_, {0.12f, 0.12f, 0.16f, 1.0f},
            root * glm::translate(glm::mat4(1.0f), {side * 0.11f, 1.36f, 0.26f}), 0.0f);
  }
  BlobShadow shadow;
  // Uses the position without the hop, so the shadow stays on the ground. It shrinks from 0.62 to
  // 0.54 as the fighter rises.
  shadow.position = glm::vec3(position.x, 0.0f, position.z);
  shadow.radius = 0.62f - bob;
  shadow.opacity = 0.5f;
  frame.shadows.push_back(shadow);
}

void DemoScene::Fill(RenderFrame& frame, float time, glm::ivec2 size) const {
  // Everything below appends to the frame's lists, so a reused frame would keep the previous
  // moment's draws without this.
  frame.Clear();
  frame.time = time;

  CameraView& cam = frame.camera;
  cam.screenSize = size;
  cam.fieldOfView = 60.0f;
  cam.position = {0.0f, 23.0f, -18.5f};
  // LookAt receives only the target, so the camera position has to be set before it.
  cam.LookAt({0.0f, 0.0f, 2.2f});
  cam.nearClip = 0.5f;
  cam.farClip = 200.0f;

  frame.sky.top = {0.36f, 0.66f, 0.95f};
  frame.sky.bottom = {0.78f, 0.92f, 1.0f};
  frame.sun.direction = {-0.45f, -1.0f, 0.55f};
  frame.sun.intensity = 1.05f;
  frame.sun.wrap = 0.6f;
  frame.ambient.skyColor = {0.66f, 0.78f, 0.98f};
  frame.ambient.groundColor = {0.52f, 0.46f, 0.38f};
  frame.ambient.intensity = 0.55f;
  // The fog has the same colour as the bottom of the sky, so distant water fades into the horizon;
  // change both together.
  frame.fog = {{0.78f, 0.92f, 1.0f}, 30.0f, 110.0f, 0.85f};

  // The island: faceted beach and cliff under a checkered lawn.
  AddProp(frame, arenaTop_, {1.0f, 1.0f, 1.0f, 1.0f}, Place({0.0f, 0.0f, 0.0f}), 0.0f);
  AddProp(frame, beach_, {0.97f, 0.86f, 0.60f, 1.0f}, Place({0.0f, -0.27f, 0.0f}), 0.0f);
  // The Y scale of -1 turns the cone over so that it narrows downwards. Such a mirroring also
  // reverses the winding of its triangles.
  AddProp(frame, cliff_, {0.80f, 0.66f, 0.48f, 1.0f}, Place({0.0f, -2.0f, 0.0f}, 0.0f, {1.0f, -1.0f, 1.0f}), 0.0f);

  frame.water.enabled = true;
  frame.water.height = -0.42f;
  // Smaller than the beach's radius of 9.6, so the inner edge of the water is hidden under the
  // island, while the shore radius of 9.7 lies just outside the beach.
  frame.water.innerRadius = 7.0f;
  frame.water.outerRadius = 120.0f;
  frame.water.shoreRadius = 9.7f;

  // Crates, a pedestal with a spear, trees and rocks.
  const struct {
    glm::vec3 pos;
    float heading;
    float size;
    glm::vec4 color;
  } crates[] = {
      {{-3.6f, 0.0f, 3.2f}, 20.0f, 1.3f, {0.96f, 0.55f, 0.20f, 1.0f}},
      {{-2.5f, 0.0f, 4.3f}, -12.0f, 0.9f, {0.98f, 0.80f, 0.22f, 1.0f}},
      {{3.8f, 0.0f, -1.5f}, 35.0f, 1.2f, {0.35f, 0.60f, 0.95f, 1.0f}},
      {{2.0f, 0.0f, 5.6f}, 5.0f, 1.0f, {0.90f, 0.32f, 0.38f, 1.0f}},
  };
  for (const auto& c : crates) {
    // Lifts the centre by half the scale to stand the crate on the ground: the 1.3 crate is
    // centred at y = 0.65.
    AddProp(frame, box_, c.color, Place(c.pos + glm::vec3(0.0f, c.size * 0.5f, 0.0f), c.heading, glm::vec3(c.size)),
            c.size * 0.95f);
  }
  AddProp(frame, pedestal_, {0.85f, 0.85f, 0.92f, 1.0f}, Place({0.0f, 0.17f, 0.5f}), 0.7f);
  // The tilt is applied before the spin about the vertical, so the leaning shaft sweeps round, one
  // turn every 4 seconds.
  AddProp(frame, spear_, {0.55f, 0.36f, 0.22f, 1.0f},
          Place({0.0f, 1.4f + std::sin(time * 2.0f) * 0.12f, 0.5f}, time * 90.0f) *
              glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), glm::vec3(1, 0, 0)),
          0.0f);
  // Repeats the shaft's bob, spin and tilt; a change to one has to be made in the other, or head
  // and shaft drift apart.
  AddProp(frame, cone_, {0.80f, 0.84f, 0.90f, 1.0f},
          Place({0.0f, 2.4f + std::sin(time * 2.0f) * 0.12f, 0.5f}, time * 90.0f) *
              glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), glm::vec3(1, 0, 0)) *
              glm::translate(glm::mat4(1.0f), {0.0f, 0.05f, 0.0f}),
          0.0f);

  const glm::vec3 trees[] = {{-6.5f, 0.0f, -2.0f}, {6.3f, 0.0f, 3.5f}, {-5.0f, 0.0f, 6.2f}, {4.8f, 0.0f, 6.8f}};
  for (const glm::vec3& t : trees) {
    AddProp(frame, trunk_, {0.55f, 0.36f, 0.22f, 1.0f}, Place(t + glm::vec3(0.0f, 0.6f, 0.0f)), 0.9f);
    // Deriving the heading from x turns each treetop differently, from -65 to 63 degrees.
    AddProp(frame, leaves_, {0.20f, 0.58f, 0.34f, 1.0f}, Place(t + glm::vec3(0.0f, 2.0f, 0.0f), t.x * 10.0f), 0.0f);
  }
  AddProp(frame, rock_, {0.62f, 0.64f, 0.70f, 1.0f}, Place({-7.4f, 0.1f, 2.2f}, 30.0f, {1.3f, 0.8f, 1.1f}), 0.7f);
  AddProp(frame, rock_, {0.58f, 0.60f, 0.66f, 1.0f}, Place({7.5f, 0.05f, -0.8f}, 70.0f, {0.9f, 0.6f, 1.0f}), 0.5f);

  // Two fighters circling the pedestal, with their names above them.
  const float a = time * 0.8f;
  // On this circle the direction of travel is the angle plus 90 degrees. At a = 0 the fighter
  // stands at z = 3.1 and moves along +X, which is where a heading of 90 faces.
  const glm::vec3 you(std::sin(a) * 2.6f, 0.0f, 0.5f + std::cos(a) * 2.6f);
  const glm::vec3 rival(std::sin(a + 2.6f) * 3.2f, 0.0f, 0.5f + std::cos(a + 2.6f) * 3.2f);
  AddFighter(frame, you, glm::degrees(a) + 90.0f, {0.25f, 0.55f, 1.0f, 1.0f}, time);
  // Both fighters turn at the same rate, so the gap of 2.6 radians never closes. The extra 0.3
  // seconds only puts the rival's hops out of step.
  AddFighter(frame, rival, glm::degrees(a + 2.6f) + 90.0f, {1.0f, 0.35f, 0.45f, 1.0f}, time + 0.3f);
  for (const auto& [pos, name, colour] :
       {std::tuple{you, "You", glm::vec4(1.0f)}, std::tuple{rival, "Razor", glm::vec4(1.0f, 0.85f, 0.85f, 1.0f)}}) {
    TextLabel label;
    label.text = name;
    // Measured from the ground position, so the name holds its height while the fighter hops.
    label.position = pos + glm::vec3(0.0f, 2.2f, 0.0f);
    label.size = 0.75f;
    label.color = colour;
    label.outlineWidth = 0.12f;
    label.outlineColor = {0.10f, 0.12f, 0.25f, 1.0f};
    frame.labels.push_back(label);
  }

  // A hazard warning: a pulsing orange spot light on the lawn.
  SpotLight spot;
  spot.position = {2.8f, 7.0f, 2.4f};
  spot.direction = {0.0f, -1.0f, 0.0f};
  spot.color = {1.0f, 0.30f, 0.12f};
  // Swings between 2 and 4, so the light never goes out.
  spot.intensity = 3.0f + 1.0f * std::sin(time * 5.0f);
  spot.angle = 26.0f;
  spot.range = 12.0f;
  spot.softness = 0.2f;
  frame.spotLights.push_back(spot);

  // A dust puff by the orange crate and a few additive sparks over the spear.
  ParticleBatch dust;
  dust.blend = ParticleBlend::Alpha;
  for (int i = 0; i < 14; ++i) {
    // Each particle's age runs from 0 to 1 in about 1.43 seconds and starts again, with the 14
    // spread evenly over that span. This needs a time of 0 or more, since fmod keeps the sign of
    // its input.
    const float phase = std::fmod(time * 0.7f + static_cast<float>(i) / 14.0f, 1.0f);
    // 2.4 radians is close to the golden angle, so successive particles spread round the circle
    // without lining up.
    const float angle = static_cast<float>(i) * 2.4f;
    Particle p;
    p.position = glm::vec3(-3.2f, 0.2f, 2.2f) +
                 glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * (0.3f + phase * 1.2f) +
                 glm::vec3(0.0f, phase * 1.3f, 0.0f);
    p.size = 0.45f + phase * 0.7f;
    // Alpha reaches 0 at the end of the age, which hides the jump back to the start.
    p.color = {0.98f, 0.95f, 0.88f, 0.75f * (1.0f - phase)};
    dust.particles.push_back(p);
  }
  frame.particles.push_back(dust);
  ParticleBatch sparks;
  sparks.blend = ParticleBlend::Additive;
  for (int i = 0; i < 10; ++i) {
    const float phase = std::fmod(time * 0.9f + static_cast<float>(i) * 0.1f, 1.0f);
    // Ten steps of 0.63 make almost exactly one full turn, so the sparks are evenly spaced; adding
    // the time turns the whole ring.
    const float angle = static_cast<float>(i) * 0.63f + time;
    Particle p;
    p.position = glm::vec3(std::cos(angle) * 0.8f, 0.8f + phase * 2.2f, 0.5f + std::sin(angle) * 0.8f);
    p.size = 0.22f * (1.0f - phase) + 0.05f;
    p.color = {1.0f, 0.85f, 0.35f, 1.0f - phase};
    sparks.particles.push_back(p);
  }
  frame.particles.push_back(sparks);

  FillOverlay(frame, time, size);
}

void DemoScene::FillOverlay(RenderFrame& frame, float time, glm::ivec2 size) const {
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  // Widths scale with the height too, which keeps shapes in proportion; w only anchors items to
  // the centre or the right. At h = 1344 a unit is half a pixel and the coin is 46 pixels across.
  const float unit = h / 2688.0f;  // the UI's reference layout is 2688 units tall
  OverlayList& ui = frame.overlay;

  // The top row: the coin counter on the left, the level with its progress bar in the middle.
  const float row = h - 150.0f * unit;
  OverlayQuad coin;
  coin.center = {100.0f * unit, row};
  coin.size = glm::vec2(92.0f * unit);
  coin.shape = OverlayShape::Circle;
  coin.color = {1.0f, 0.80f, 0.20f, 1.0f};
  coin.borderWidth = 9.0f * unit;
  coin.borderColor = {0.85f, 0.52f, 0.08f, 1.0f};
  ui.Add(coin);
  OverlayText coins;
  coins.text = "125";
  coins.position = coin.center + glm::vec2(70.0f * unit, 0.0f);
  coins.size = 70.0f * unit;
  coins.align = TextAlign::Left;
  coins.outlineWidth = 0.1f;
  coins.outlineColor = {0.08f, 0.12f, 0.28f, 1.0f};
  ui.Add(coins);

  OverlayText level;
  level.text = "LEVEL 3";
  level.position = {w * 0.5f, row + 10.0f * unit};
  level.size = 76.0f * unit;
  level.outlineWidth = 0.1f;
  level.outlineColor = {0.08f, 0.12f, 0.28f, 1.0f};
  ui.Add(level);
  const glm::vec2 barCenter(w * 0.5f, row - 95.0f * unit);
  const glm::vec2 barSize(560.0f * unit, 56.0f * unit);
  OverlayQuad bar;
  bar.center = barCenter;
  bar.size = barSize;
  bar.shape = OverlayShape::RoundedRect;
  // Half the height as radius makes the ends full half circles.
  bar.cornerRadius = barSize.y * 0.5f;
  bar.color = {0.10f, 0.16f, 0.32f, 0.55f};
  ui.Add(bar);
  // Copying the track keeps its centre and shape. Taking 12 units off both dimensions leaves a rim
  // of 6 on each side, and the radius is worked out again for the smaller height.
  OverlayQuad fill = bar;
  fill.size -= glm::vec2(12.0f * unit);
  fill.cornerRadius = fill.size.y * 0.5f;
  fill.color = {0.45f, 0.90f, 0.40f, 1.0f};
  fill.fill = OverlayFill::Horizontal;
  fill.fillAmount = 0.62f;
  ui.Add(fill);

  // A cooldown dial in the top-right corner.
  OverlayQuad dialBack;
  dialBack.center = {w - 110.0f * unit, row};
  dialBack.size = glm::vec2(110.0f * unit);
  dialBack.shape = OverlayShape::Circle;
  dialBack.color = {0.10f, 0.16f, 0.32f, 0.55f};
  ui.Add(dialBack);
  OverlayQuad dial = dialBack;
  dial.size -= glm::vec2(16.0f * unit);
  dial.color = {1.0f, 0.55f, 0.25f, 1.0f};
  dial.fill = OverlayFill::Radial;
  // Fills once every 4 seconds, then drops to empty: at time 3 it is 0.75, at time 4 it is 0.
  dial.fillAmount = std::fmod(time * 0.25f, 1.0f);
  ui.Add(dial);

  // An off-screen enemy arrow on the right border.
  OverlayQuad arrow;
  arrow.center = {w - 60.0f * unit, h * 0.55f};
  arrow.size = glm::vec2(90.0f * unit, 80.0f * unit);
  arrow.rotation = -20.0f + 10.0f * std::sin(time * 2.0f);
  arrow.shape = OverlayShape::Arrow;
  arrow.cornerRadius = 10.0f * unit;
  arrow.color = {1.0f, 0.35f, 0.45f, 1.0f};
  arrow.borderWidth = 6.0f * unit;
  arrow.borderColor = {1.0f, 1.0f, 1.0f, 1.0f};
  ui.Add(arrow);

  // The play button: a soft drop shadow, the body with a light border, the label.
  const glm::vec2 buttonCenter(w * 0.5f, 330.0f * unit);
  const glm::vec2 buttonSize(640.0f * unit, 190.0f * unit);
  // Scales by 0.97 to 1.03 about the button's fixed centre. Shadow, body and label share it, so
  // they grow together.
  const float pulse = 1.0f + 0.03f * std::sin(time * 4.0f);
  OverlayQuad shadow;
  shadow.center = buttonCenter + glm::vec2(0.0f, -14.0f * unit);
  // The 10 units are added after the pulse, so the shadow's margin stays at 5 per side throughout.
  shadow.size = buttonSize * pulse + glm::vec2(10.0f * unit);
  shadow.shape = OverlayShape::RoundedRect;
  shadow.cornerRadius = 60.0f * unit;
  shadow.softness = 30.0f * unit;
  shadow.color = {0.05f, 0.10f, 0.25f, 0.45f};
  ui.Add(shadow);
  OverlayQuad button;
  button.center = buttonCenter;
  button.size = buttonSize * pulse;
  button.shape = OverlayShape::RoundedRect;
  button.cornerRadius = 56.0f * unit;
  button.color = {0.30f, 0.82f, 0.35f, 1.0f};
  button.borderWidth = 10.0f * unit;
  button.borderColor = {0.86f, 1.0f, 0.80f, 1.0f};
  ui.Add(button);
  OverlayText play;
  play.text = "PLAY";
  play.position = buttonCenter;
  play.size = 110.0f * unit * pulse;
  play.outlineWidth = 0.12f;
  play.outlineColor = {0.08f, 0.35f, 0.12f, 1.0f};
  ui.Add(play);
}

}  // namespace engine
