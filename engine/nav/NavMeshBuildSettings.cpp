/*
 * Checks the settings one field at a time and reports only the first that fails;
 * NavMeshBuilder::Build runs this before it looks at the geometry and turns a non-empty answer
 * into InvalidSettings.
 */
#include "engine/nav/NavMeshBuildSettings.h"

#include <cmath>

#include <spdlog/fmt/fmt.h>

namespace engine {

namespace {

bool IsFinite(float value) { return std::isfinite(value); }

}  // namespace

std::string NavMeshBuildSettings::Validate() const {
  // Each check is written so that NaN fails it.
  if (!(cellSize > 0.0f) || !IsFinite(cellSize))
    return fmt::format("cellSize is {}; it must be a length > 0 m", cellSize);
  // Must precede the agentHeight check, whose limit is computed from cellHeight.
  if (!(cellHeight > 0.0f) || !IsFinite(cellHeight))
    return fmt::format("cellHeight is {}; it must be a length > 0 m", cellHeight);
  if (!(agentRadius >= 0.0f) || !IsFinite(agentRadius))
    return fmt::format("agentRadius is {}; it must be >= 0 m", agentRadius);
  // With the default cellHeight of 0.1 the limit is about 0.3 m, so the default height of 2 m
  // passes.
  if (!(agentHeight >= 3.0f * cellHeight) || !IsFinite(agentHeight))
    return fmt::format("agentHeight is {}; it must be at least three cells high (>= {} m)", agentHeight,
                       3.0f * cellHeight);
  if (!(agentMaxClimb >= 0.0f) || !IsFinite(agentMaxClimb))
    return fmt::format("agentMaxClimb is {}; it must be >= 0 m", agentMaxClimb);
  // Needs no IsFinite call: the upper bound already rejects infinity.
  if (!(agentMaxSlope >= 0.0f && agentMaxSlope < 90.0f))
    return fmt::format("agentMaxSlope is {}; it must be in [0, 90) degrees", agentMaxSlope);
  if (!(minRegionArea >= 0.0f) || !IsFinite(minRegionArea))
    return fmt::format("minRegionArea is {}; it must be >= 0 m²", minRegionArea);
  if (!(maxEdgeLength >= 0.0f) || !IsFinite(maxEdgeLength))
    return fmt::format("maxEdgeLength is {}; it must be >= 0 m", maxEdgeLength);
  if (!(maxEdgeError >= 0.0f) || !IsFinite(maxEdgeError))
    return fmt::format("maxEdgeError is {}; it must be >= 0 m", maxEdgeError);
  // The empty string means success.
  return {};
}

}  // namespace engine
