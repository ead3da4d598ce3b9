/*
 * Measures a path by adding up the straight distances between neighbouring corners.
 */
#include "engine/nav/NavPath.h"

#include <glm/geometric.hpp>

namespace engine {

float NavPath::GetLength() const {
  float length = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

}  // namespace engine
