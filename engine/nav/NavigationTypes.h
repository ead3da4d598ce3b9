#pragma once
// Makes the navigation components (NavMeshSurface, NavMeshAgent, NavMeshGeometry) known to the
// content loader by name, and registers NavMeshGeometry's geometry collector. Call once at start-up,
// after RegisterCoreTypes; calling it again changes nothing.
namespace engine {
void RegisterNavigationTypes();
}
