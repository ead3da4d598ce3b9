#pragma once
// Makes the core's reflected classes known to the content loader by name.
namespace engine {
void RegisterCoreTypes();
}
