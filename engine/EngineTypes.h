#pragma once
// RegisterEngineTypes: makes every reflected class and asset kind of the engine known to the
// content loader, and connects the modules that meet only here (the colliders' geometry for
// navigation meshes). The one call the app and every test fixture make at start-up, before loading
// any content; the game then adds its own (RegisterGameTypes). Calling it again changes nothing.
//
// Each module keeps its own Register...Types function (CoreTypes.h, PhysicsRegistration.h, ...),
// called from here; code outside the engine calls this one instead, so a module's types can never
// be left out by a list written out somewhere else.

namespace engine {

void RegisterEngineTypes();

}  // namespace engine
