#pragma once

#include <cstdint>

namespace engine {

/// Names one agent of a NavCrowd. Ids are never reused within a crowd, so an id kept after its
/// agent was removed stays harmless: every call with it does nothing and every query answers the
/// "no agent" default. The default id names no agent.
struct NavAgentId {
  std::uint32_t value = 0;

  bool IsValid() const { return value != 0; }
  friend bool operator==(NavAgentId, NavAgentId) = default;
};

}  // namespace engine
