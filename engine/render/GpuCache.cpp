/*
 * Looks up GPU copies by the address of the CPU object and uploads on a miss or when the entry
 * found is stale. Failed uploads are stored as entries with a null GPU pointer, which is what
 * keeps an error from being logged again on the next draw.
 */
#include "engine/render/GpuCache.h"

#include <spdlog/spdlog.h>

namespace engine {

namespace {

template <typename Map>
void EvictFrom(Map& map) {
  for (auto it = map.begin(); it != map.end();) {
    // erase returns the following iterator; advancing an erased one would be undefined.
    it = it->second.source.expired() ? map.erase(it) : std::next(it);
  }
}

}  // namespace

const GpuMesh* GpuCache::GetMesh(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && !it->second.source.expired()) return it->second.gpu.get();
  Entry<Mesh, GpuMesh> entry;
  entry.source = mesh;
  if (const std::string problem = mesh->Validate(); !problem.empty()) {
    // A valid mesh without indices passes both branches and is cached as null, with no error.
    spdlog::error("Renderer: a mesh is not drawn: {}", problem);
  } else if (!mesh->indices.empty()) {
    entry.gpu = GpuMesh::Upload(*mesh);
  }
  const GpuMesh* result = entry.gpu.get();
  // Moving the entry hands over ownership but leaves the GPU object where it is, so result stays
  // valid. Assigning over a stale entry frees its old GPU copy.
  meshes_[mesh.get()] = std::move(entry);
  return result;
}

const GpuTexture* GpuCache::GetTexture(const std::shared_ptr<const Image>& image) {
  if (!image) return nullptr;
  auto it = textures_.find(image.get());
  if (it != textures_.end() && !it->second.source.expired()) return it->second.gpu.get();
  Entry<Image, GpuTexture> entry;
  entry.source = image;
  entry.gpu = GpuTexture::Upload(*image);
  if (!entry.gpu)
    spdlog::error("Renderer: a {}x{} image with {} channels cannot be used as a texture", image->width, image->height,
                  image->channels);
  const GpuTexture* result = entry.gpu.get();
  textures_[image.get()] = std::move(entry);
  return result;
}

void GpuCache::EvictExpired() {
  EvictFrom(meshes_);
  EvictFrom(textures_);
}

void GpuCache::Clear() {
  meshes_.clear();
  textures_.clear();
}

}  // namespace engine
