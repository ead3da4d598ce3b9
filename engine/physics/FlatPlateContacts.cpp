/*
 * Gives boxes, spheres and capsules plane contacts against a mesh that carries a FlatPlate, in
 * place of Bullet's triangle tests. Create functions registered for both body orders look for a
 * plate when a pair's algorithm is made, and leave meshes without one to the configuration's own
 * algorithm. For a plate, the pair's algorithm chooses anew on each call between its own manifold
 * and a nested mesh algorithm, dropping one before using the other so that a touch is not reported
 * twice. The dispatcher holds plain pointers to the create functions, so FlatPlateContacts must
 * live as long as the dispatcher may create algorithms.
 */
#include "engine/physics/FlatPlateContacts.h"

#include <algorithm>
#include <array>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine::physics_detail {

namespace {

// Marks a FlatPlateMeshShape in btCollisionShape's second user index (the first one and the
// user pointer belong to the physics world).
constexpr int kFlatPlateTag = 0x506c7465;

// The deepest points of a convex body against the plane y = 0 of the plate's frame, given the
// body's pose in that frame: at most four, each with its height above the plane (negative when
// below). Only the shapes the plate algorithm is registered for.
struct DeepestPoints {
  // Eight slots, because a box writes all its corners here before it is cut to the lowest four.
  std::array<btVector3, 8> points;
  int count = 0;
};

DeepestPoints DeepestPointsOf(const btCollisionShape& shape, const btTransform& pose) {
  DeepestPoints out;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
      out.points[out.count++] = pose.getOrigin() - btVector3(0, radius, 0);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      // Both sphere ends: a capsule lying down rests on two points at once.
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      // The half height leaves out the round ends. A capsule of radius 0.3 and half height 0.5
      // lying along X with its centre at y = 0.3 gives the points (0.5, 0, 0) and (-0.5, 0, 0).
      const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
      const btVector3 down(0, capsule.getRadius(), 0);
      out.points[out.count++] = pose.getOrigin() + axis - down;
      out.points[out.count++] = pose.getOrigin() - axis - down;
      break;
    }
    case BOX_SHAPE_PROXYTYPE: {
      // The box's corners (its margin is inside its half extents); the caller keeps the lowest.
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // The bits of i pick the signs: i = 5 is binary 101, so the corner is (+x, -y, +z).
      for (int i = 0; i < 8; ++i) {
        const btVector3 local((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                              (i & 4) ? half.z() : -half.z());
        out.points[out.count++] = pose(local);
      }
      std::sort(out.points.begin(), out.points.begin() + out.count,
                [](const btVector3& a, const btVector3& b) { return a.y() < b.y(); });
      out.count = 4;  // a manifold keeps four
      break;
    }
    default: {
      // The supporting vertex is asked for in the shape's own frame, so down is turned into it
      // first; a rotation's transpose is its inverse.
      const btVector3 down = pose.getBasis().transpose() * btVector3(0, -1, 0);
      out.points[out.count++] = pose(static_cast<const btConvexShape&>(shape).localGetSupportingVertex(down));
      break;
    }
  }
  return out;
}

// One body's pair with a plate: plane contacts while the body is over the plate, Bullet's
// triangle-mesh algorithm (made when first needed) while it is not.
class FlatPlateAlgorithm : public btCollisionAlgorithm {
 public:
  FlatPlateAlgorithm(const btCollisionAlgorithmConstructionInfo& info, bool swapped,
                     btCollisionConfiguration& configuration)
      : btCollisionAlgorithm(info), swapped_(swapped), configuration_(configuration) {}

  ~FlatPlateAlgorithm() override {
    DropManifold();
    DropMeshAlgorithm();
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    const btCollisionObjectWrapper* convex = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* mesh = swapped_ ? body0 : body1;
    const FlatPlate* plate = PlateOf(mesh->getCollisionShape());
    const btTransform plateInWorld = mesh->getWorldTransform() * plate->frame();
    const btTransform pose = plateInWorld.inverseTimes(convex->getWorldTransform());
    btVector3 min;
    btVector3 max;
    convex->getCollisionShape()->getAabb(pose, min, max);
    // The plane stands in for the mesh only where the body's whole footprint is over the polygon;
    // past an edge it would hold the body up on nothing. A body whose bounds do not rise above the
    // plane also goes to the mesh algorithm, since plane contacts push towards the plate's +Y.
    if (!(max.y() > 0 && plate->CoversFootprint(min, max))) {
      DropManifold();
      if (meshAlgorithm_ == nullptr) {
        btCollisionAlgorithmConstructionInfo made;
        made.m_dispatcher1 = m_dispatcher;
        made.m_manifold = nullptr;
        // Asks the configuration, not the dispatcher: the dispatcher's entry for this pair is the
        // create function below, which would make another FlatPlateAlgorithm and recurse.
        meshAlgorithm_ = configuration_
                             .getCollisionAlgorithmCreateFunc(body0->getCollisionShape()->getShapeType(),
                                                              body1->getCollisionShape()->getShapeType())
                             ->CreateCollisionAlgorithm(made, body0, body1);
      }
      meshAlgorithm_->processCollision(body0, body1, info, result);
      return;
    }
    DropMeshAlgorithm();
    // The convex body comes first in the manifold even when the pair is swapped. btManifoldResult
    // compares the manifold's first body with its own to detect the swap, so the normal, from mesh
    // to body, serves both orders.
    if (manifold_ == nullptr)
      manifold_ = m_dispatcher->getNewManifold(convex->getCollisionObject(), mesh->getCollisionObject());
    result->setPersistentManifold(manifold_);
    const btScalar reach = manifold_->getContactBreakingThreshold();
    // The bounds' lowest height is a cheap first test: if even that is out of reach, no point
    // needs working out.
    if (min.y() < reach) {
      const btVector3 normal = plateInWorld.getBasis().getColumn(1);
      const DeepestPoints deepest = DeepestPointsOf(*convex->getCollisionShape(), pose);
      for (int i = 0; i < deepest.count; ++i) {
        const btVector3& p = deepest.points[i];
        // The contact lies on the plate straight below or above the body's point, with the height
        // as its distance. A corner at (1, -0.01, 2) gives the contact (1, 0, 2) at distance
        // -0.01, a penetration. Points slightly above the plane count too, up to the breaking
        // threshold.
        if (p.y() < reach) result->addContactPoint(normal, plateInWorld(btVector3(p.x(), 0, p.z())), p.y());
      }
    }
    // Stays outside the height test so that a body that has lifted off sheds its old points, which
    // refreshing removes once they have moved too far apart.
    if (manifold_->getNumContacts() > 0) result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // no continuous collision against plates
  }

  // After a processCollision call exactly one of the two is set, so the solver sees one source of
  // contacts for the pair.
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ != nullptr) manifolds.push_back(manifold_);
    if (meshAlgorithm_ != nullptr) meshAlgorithm_->getAllContactManifolds(manifolds);
  }

 private:
  void DropManifold() {
    if (manifold_ == nullptr) return;
    m_dispatcher->releaseManifold(manifold_);
    manifold_ = nullptr;
  }
  // The nested algorithm sits in memory from the dispatcher, so it is destroyed by hand and then
  // given back; delete would be wrong here.
  void DropMeshAlgorithm() {
    if (meshAlgorithm_ == nullptr) return;
    meshAlgorithm_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(meshAlgorithm_);
    meshAlgorithm_ = nullptr;
  }

  bool swapped_;  // body0 is the mesh
  btCollisionConfiguration& configuration_;
  btPersistentManifold* manifold_ = nullptr;
  btCollisionAlgorithm* meshAlgorithm_ = nullptr;
};

// A type added here also needs a case in DeepestPointsOf: the default yields a single point, too
// few for a flat-faced body to rest on steadily.
constexpr int kConvexTypes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};

}  // namespace

FlatPlateMeshShape::FlatPlateMeshShape(btStridingMeshInterface* triangles, FlatPlate plate)
    : btBvhTriangleMeshShape(triangles, /*useQuantizedAabbCompression=*/true), plate_(std::move(plate)) {
  setUserIndex2(kFlatPlateTag);
}

// The tag is what makes the cast valid, so no other triangle-mesh shape may carry it. The plate
// returned lives inside the shape and goes with it.
const FlatPlate* PlateOf(const btCollisionShape* shape) {
  if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || shape->getUserIndex2() != kFlatPlateTag) {
    return nullptr;
  }
  return &static_cast<const FlatPlateMeshShape*>(shape)->plate();
}

struct FlatPlateContacts::CreateFunc : btCollisionAlgorithmCreateFunc {
  explicit CreateFunc(btCollisionConfiguration& configuration, bool swapped) : configuration(configuration) {
    m_swapped = swapped;
  }

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    const btCollisionObjectWrapper* mesh = m_swapped ? body0 : body1;
    if (PlateOf(mesh->getCollisionShape()) == nullptr) {
      return configuration
          .getCollisionAlgorithmCreateFunc(body0->getCollisionShape()->getShapeType(),
                                           body1->getCollisionShape()->getShapeType())
          ->CreateCollisionAlgorithm(info, body0, body1);
    }
    // The dispatcher's pool elements must be large enough for this class, which is why
    // AlgorithmSize() reports its size.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FlatPlateAlgorithm));
    return new (memory) FlatPlateAlgorithm(info, m_swapped, configuration);
  }

  btCollisionConfiguration& configuration;
};

FlatPlateContacts::FlatPlateContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration)
    : straight_(std::make_unique<CreateFunc>(configuration, false)),
      swapped_(std::make_unique<CreateFunc>(configuration, true)) {
  for (int type : kConvexTypes) {
    dispatcher.registerCollisionCreateFunc(type, TRIANGLE_MESH_SHAPE_PROXYTYPE, straight_.get());
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, type, swapped_.get());
  }
}

// Defined here, where CreateFunc is complete, as unique_ptr needs to delete it.
FlatPlateContacts::~FlatPlateContacts() = default;

int FlatPlateContacts::AlgorithmSize() { return static_cast<int>(sizeof(FlatPlateAlgorithm)); }

}  // namespace engine::physics_detail
