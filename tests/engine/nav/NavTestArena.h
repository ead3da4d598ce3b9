#pragma once

// Shared fixtures of the navigation tests: the arena disc, its obstacles and a few checks.

#include <cmath>
#include <memory>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"

namespace engine::navtest {

constexpr float kArenaRadius = 9.0f;

/// The 4 x 2 x 4 m box in the middle of the test arena: too tall to climb, wide enough for its top
/// to stay walkable.
inline NavObstacleBox CentreBox() {
  return NavObstacleBox{glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 1.0f, 2.0f), 0.0f};
}

/// A radius-9 floor disc at y = 0, plus the given box.
inline NavMeshSource DiscWithBox(const NavObstacleBox& box = CentreBox()) {
  NavMeshSource source;
  source.AddDisc(glm::vec3(0.0f), kArenaRadius, 48);
  source.AddObstacleBox(box);
  return source;
}

inline std::shared_ptr<NavMeshData> BuildMesh(const NavMeshSource& source, const NavMeshBuildSettings& settings = {}) {
  return NavMeshBuilder::Build(source, settings).mesh;
}

/// Whether `point` lies in the box's footprint grown by `margin` on every side (the vertical is
/// ignored).
inline bool InFootprint(const NavObstacleBox& box, glm::vec3 point, float margin = 0.0f) {
  const float yaw = glm::radians(box.yawDegrees);
  const glm::vec2 axisX(std::cos(yaw), -std::sin(yaw));
  const glm::vec2 axisZ(std::sin(yaw), std::cos(yaw));
  const glm::vec2 offset(point.x - box.center.x, point.z - box.center.z);
  return std::abs(glm::dot(offset, axisX)) <= box.halfExtents.x + margin &&
         std::abs(glm::dot(offset, axisZ)) <= box.halfExtents.z + margin;
}

/// Horizontal distance from `point` to the box's footprint (0 inside it).
inline float DistanceToFootprint(const NavObstacleBox& box, glm::vec3 point) {
  const float yaw = glm::radians(box.yawDegrees);
  const glm::vec2 axisX(std::cos(yaw), -std::sin(yaw));
  const glm::vec2 axisZ(std::sin(yaw), std::cos(yaw));
  const glm::vec2 offset(point.x - box.center.x, point.z - box.center.z);
  const glm::vec2 local(std::abs(glm::dot(offset, axisX)), std::abs(glm::dot(offset, axisZ)));
  return glm::length(glm::max(local - glm::vec2(box.halfExtents.x, box.halfExtents.z), glm::vec2(0.0f)));
}

/// Routes the default logger into a string for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
    sink->set_pattern("%v");
    auto logger = std::make_shared<spdlog::logger>("nav-test", sink);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const { return stream_.str(); }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream stream_;
};

}  // namespace engine::navtest
