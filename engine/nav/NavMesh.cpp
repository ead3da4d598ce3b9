/*
 * Finds the nearest mesh point by asking the mesh of each surface the navigation system lists and
 * keeping the closest answer.
 */
#include "engine/nav/NavMesh.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, NavMeshHit& hit) {
  hit = NavMeshHit{};
  hit.position = point;
  Scene* scene = Scene::ActiveOrNull();
  const NavigationSystem* system = scene ? scene->GetSystem<NavigationSystem>() : nullptr;
  if (!system) return false;
  for (const NavMeshSurface* surface : system->GetSurfaces()) {
    const NavMeshData* mesh = surface->navMeshData().get();
    if (!mesh) continue;
    const auto found = mesh->SamplePosition(point, maxDistance);
    if (!found) continue;
    const float distance = glm::distance(*found, point);
    // The default distance is infinity, so the first point found is taken. With points at 0.4, 0.2
    // and 0.2 the second wins: a tie keeps the earlier surface.
    if (distance < hit.distance) {
      hit.position = *found;
      hit.distance = distance;
      hit.hit = true;
    }
  }
  return hit.hit;
}

}  // namespace engine
