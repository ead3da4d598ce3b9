#pragma once
// GpuCache: the GPU copies of the meshes and images that draws refer to.
//
// Keyed by the CPU object's address, each entry also holds a weak_ptr to it: an entry whose CPU
// object is gone is stale (the address may even be reused by a new object) and is replaced or
// evicted. So a mesh is uploaded the first time it is drawn and freed on the GPU a little after the
// last shared_ptr to it goes. Invalid meshes are reported once and skipped.

#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <unordered_map>

namespace engine {

class GpuCache {
 public:
  /// The GPU mesh for `mesh`, uploading it when needed; null for a null or invalid mesh.
  const GpuMesh* GetMesh(const std::shared_ptr<const Mesh>& mesh);
  /// The GPU texture for `image`, uploading it when needed; null for a null or malformed image.
  const GpuTexture* GetTexture(const std::shared_ptr<const Image>& image);
  /// Frees the GPU copies whose CPU objects are gone.
  void EvictExpired();
  void Clear();

  size_t MeshCount() const { return meshes_.size(); }
  size_t TextureCount() const { return textures_.size(); }

 private:
  template <typename Cpu, typename Gpu>
  struct Entry {
    std::weak_ptr<const Cpu> source;
    std::unique_ptr<Gpu> gpu;  // null when the source was invalid
  };
  std::unordered_map<const Mesh*, Entry<Mesh, GpuMesh>> meshes_;
  std::unordered_map<const Image*, Entry<Image, GpuTexture>> textures_;
};

}  // namespace engine
