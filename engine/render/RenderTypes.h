#pragma once
// Makes the render components known to the content loader by name (MeshRenderer, Camera, Light,
// TextMesh, BlobShadow, WaterSurface) and registers the "Mesh" JSON asset kind (MeshAsset.h).
// Call once at start-up, after RegisterCoreTypes; calling it again changes nothing.
namespace engine {
void RegisterRenderTypes();
}
