#pragma once

namespace engine {

/// What an agent of a NavCrowd is like. Defaults are those of a human-sized agent.
struct NavAgentParams {
  /// Radius of the agent's footprint, for avoiding other agents. [Units: m]
  /// [Limit: > 0, <= NavCrowdSettings::maxAgentRadius]
  float radius = 0.5f;
  /// Height, for telling agents on different floors apart. [Units: m] [Limit: > 0]
  float height = 2.0f;
  /// Top speed along the path. Negative values are stored as 0. [Units: m/s] [Limit: >= 0]
  float speed = 3.5f;
  /// Largest change of velocity per second, for starting, turning and braking. [Units: m/s²]
  /// [Limit: >= 0]
  float acceleration = 8.0f;
  /// The agent stops and drops its path once the remaining distance along the path is at most
  /// this. [Units: m] [Limit: >= 0]
  float stoppingDistance = 0.0f;
};

}  // namespace engine
