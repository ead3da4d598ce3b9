#pragma once

namespace engine {

template <class T>
class TypeBuilder;

/// Capacity and tuning of a NavCrowd.
struct NavCrowdSettings {
  /// Most agents the crowd holds, enabled or not. DetourCrowd is made for a few dozen.
  /// [Limit: 1..256]
  int maxAgents = 32;
  /// Largest agent radius accepted; sizes the crowd's neighbour search. [Units: m] [Limit: > 0]
  float maxAgentRadius = 1.0f;
  /// DetourCrowd slows an agent down within two radii of its path's end and would creep towards
  /// it for seconds; the agent counts as arrived once within max(stoppingDistance, this) of the
  /// end. [Units: m] [Limit: >= 0]
  float arrivalTolerance = 0.1f;

  /// Declares the fields above for content (the surface that holds the settings defines it, in
  /// NavMeshSurface.cpp; this library never calls it).
  static void Reflect(TypeBuilder<NavCrowdSettings>& t);
};

}  // namespace engine
