#pragma once
// The settings groups ("modules") of a ParticleSystem: emission, shape, colour and size over the
// particle's life, collision and render settings. Plain reflected data: in content each one is a
// nested object of the ParticleSystem's fields, e.g.
//   "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
//   "shape": {"shape": "Cone", "angle": 25, "radius": 0.1},
//   "collision": {"enabled": true, "collidesWith": 64, "bounce": 0.3, "sendCollisionMessages": true}
//
// Conventions: a shape is given in its object's frame (right-handed, Y up, forward +Z) and placed at
// the object's world position and rotation; scale is not applied to shapes or particles (size an
// effect through its fields). Angles are degrees, lengths metres, times seconds of game clock.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderFrame.h"

namespace engine {

/// Where live particles are kept: Local particles move with the object (their positions are in
/// its frame of position and rotation); World particles stay where they were born.
enum class ParticleSimulationSpace { Local, World };

/// How Stop ends a system: emission stops and the particles live out their lifetimes, or every
/// particle goes at once.
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

enum class ParticleShapeType {
  Cone,        ///< from a disc of `radius` on the local XY plane, outward along +Z within `angle`
  Sphere,      ///< from inside a ball of `radius`, straight out from its centre
  Hemisphere,  ///< as Sphere, the +Z half only
  Box,         ///< from inside a box of `boxSize` centred on the object, along +Z
};

template <>
struct EnumNames<ParticleSimulationSpace> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Local", 0}, {"World", 1}}; }
};
template <>
struct EnumNames<ParticleShapeType> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"Cone", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Box", 3}};
  }
};
// The render layer's enums, named for content (the render layer itself reflects nothing).
template <>
struct EnumNames<ParticleBlend> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Alpha", 0}, {"Additive", 1}}; }
};
template <>
struct EnumNames<ParticleShape> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"SoftDisc", 0}, {"Disc", 1}, {"Square", 2}}; }
};

/// `count` particles at once, `time` seconds into each cycle of the system. It fires when the
/// cycle's time passes `time` in [0, duration) (a non-looping system's cycle also at exactly
/// duration); a burst later than that never fires.
struct ParticleBurst {
  float time = 0.0f;  ///< [Units: s] [Limit: >= 0]
  int count = 0;      ///< [Limit: >= 0]

  static void Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
  }
};

struct ParticleEmission {
  /// A steady stream [Units: particles per second] [Limit: >= 0]. The k-th particle after Play is
  /// born k / rate seconds into the emission (k = 1, 2, ...; the stream runs on across the cycles
  /// of a looping system), so 10 per second over 1 s gives exactly 10.
  float rateOverTime = 10.0f;
  /// Particles per metre the object travels in the world (footprints, trails) [Units: 1/m]
  /// [Limit: >= 0]; spread evenly along the path of the frame.
  float rateOverDistance = 0.0f;
  std::vector<ParticleBurst> bursts;

  static void Reflect(TypeBuilder<ParticleEmission>& t) {
    t.Field("rateOverTime", &ParticleEmission::rateOverTime);
    t.Field("rateOverDistance", &ParticleEmission::rateOverDistance);
    t.Field("bursts", &ParticleEmission::bursts);
  }
};

/// Where particles are born and which way they start moving (at startSpeed).
struct ParticleShapeModule {
  /// When off, every particle starts at the object's position moving along its +Z.
  bool enabled = true;
  ParticleShapeType shape = ParticleShapeType::Cone;
  /// Cone: the widest angle between a particle's direction and +Z [Units: degrees]
  /// [Limit: 0..90). With radius > 0 a particle born at distance d from the axis leaves at
  /// angle * d / radius (the fan of a nozzle); with radius 0 directions are spread evenly
  /// over the cone.
  float angle = 25.0f;
  /// Cone base disc or sphere radius [Units: m] [Limit: >= 0].
  float radius = 1.0f;
  /// Box extents along the object's X, Y, Z [Units: m] [Limit: >= 0].
  glm::vec3 boxSize{1.0f, 1.0f, 1.0f};

  /// A birth point in the object's frame and a unit direction, drawn from the random service.
  struct Sample {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
  };
  Sample Draw() const;

  static void Reflect(TypeBuilder<ParticleShapeModule>& t) {
    t.Field("enabled", &ParticleShapeModule::enabled);
    t.Field("shape", &ParticleShapeModule::shape);
    t.Field("angle", &ParticleShapeModule::angle);
    t.Field("radius", &ParticleShapeModule::radius);
    t.Field("boxSize", &ParticleShapeModule::boxSize);
  }
};

/// Tints each particle from `start` at birth to `end` at death, blended linearly with its age and
/// multiplied channel by channel with its start colour. A fade out is an `end` with alpha 0.
struct ParticleColorOverLifetime {
  bool enabled = false;
  Color start = Color::White();
  Color end = Color::White();

  static void Reflect(TypeBuilder<ParticleColorOverLifetime>& t) {
    t.Field("enabled", &ParticleColorOverLifetime::enabled);
    t.Field("start", &ParticleColorOverLifetime::start);
    t.Field("end", &ParticleColorOverLifetime::end);
  }
};

/// Scales each particle's start size from `start` at birth to `end` at death, linearly with age.
struct ParticleSizeOverLifetime {
  bool enabled = false;
  float start = 1.0f;  ///< multiplier [Limit: >= 0]
  float end = 1.0f;    ///< multiplier [Limit: >= 0]

  static void Reflect(TypeBuilder<ParticleSizeOverLifetime>& t) {
    t.Field("enabled", &ParticleSizeOverLifetime::enabled);
    t.Field("start", &ParticleSizeOverLifetime::start);
    t.Field("end", &ParticleSizeOverLifetime::end);
  }
};

/// Particles against the physics world: each frame a particle's move is a ray cast from where it
/// was to where it goes, against non-trigger colliders on the layers of `collidesWith`. On a hit it
/// stops at the surface, its velocity is reflected about the surface normal and scaled by
/// `bounce`, and it loses `lifetimeLoss` of its start lifetime (1 kills it). Particles are points.
/// With `sendCollisionMessages`, the objects hit hear OnParticleCollision (ParticleSystemManager.h
/// has the delivery rules).
struct ParticleCollisionModule {
  bool enabled = false;
  /// Layer bits (bit n = layer n); -1 is every layer.
  int collidesWith = -1;
  /// Fraction of the speed kept by a bounce [Limit: >= 0]; 0 stops the particle on the surface.
  float bounce = 1.0f;
  /// Fraction of the start lifetime lost per hit [Limit: 0..1].
  float lifetimeLoss = 0.0f;
  bool sendCollisionMessages = false;

  static void Reflect(TypeBuilder<ParticleCollisionModule>& t) {
    t.Field("enabled", &ParticleCollisionModule::enabled);
    t.Field("collidesWith", &ParticleCollisionModule::collidesWith);
    t.Field("bounce", &ParticleCollisionModule::bounce);
    t.Field("lifetimeLoss", &ParticleCollisionModule::lifetimeLoss);
    t.Field("sendCollisionMessages", &ParticleCollisionModule::sendCollisionMessages);
  }
};

/// How FillBatch asks the renderer to draw the particles.
struct ParticleRendererSettings {
  bool enabled = true;
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleShape shape = ParticleShape::SoftDisc;

  static void Reflect(TypeBuilder<ParticleRendererSettings>& t) {
    t.Field("enabled", &ParticleRendererSettings::enabled);
    t.Field("blend", &ParticleRendererSettings::blend);
    t.Field("shape", &ParticleRendererSettings::shape);
  }
};

}  // namespace engine
