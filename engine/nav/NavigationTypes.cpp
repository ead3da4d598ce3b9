/*
 * Registers the navigation components and gives NavMeshGeometry its collector.
 */
#include "engine/nav/NavigationTypes.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavigationTypes() {
  TypeRegistry::Register<NavMeshSurface>();
  TypeRegistry::Register<NavMeshAgent>();
  TypeRegistry::Register<NavMeshGeometry>();
  // The static_cast is valid because collectors are looked up by type: this one serves
  // NavMeshGeometry and types derived from it.
  NavMeshSurface::RegisterGeometryCollector(
      NavMeshGeometry::StaticType(),
      [](Component& component, NavMeshSource& source) { static_cast<NavMeshGeometry&>(component).Collect(source); });
}

}  // namespace engine
