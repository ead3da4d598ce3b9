// [Render][Mesh][Content] Hand-written low-poly meshes in JSON, and the errors bad files get.

#include "engine/render/MeshFromJson.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace engine {
namespace {

// A tetrahedron with its faces wound outward, one colour a face in each accepted spelling.
constexpr const char* kTetrahedron = R"({
  "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1], [0, 1, 0]],
  "triangles": [[0, 1, 2], [0, 3, 1], [0, 2, 3], [1, 3, 2]],
  "faceColors": [[1, 0, 0], [0, 1, 0, 0.5], "#0000ff", "#ffffff80"]
})";

// Four faces with three corners each give 12 vertices, stored face by face, so face k starts at
// vertex 3k. That is why colours are sampled at 0, 3, 6 and 9: one sample for each spelling in
// faceColors.
TEST(MeshFromJsonTest, BuildsAFacetedColouredMesh) {
  const MeshJsonResult result = MeshFromJsonText(kTetrahedron, "tetra.json");
  // A fatal assertion, because the next line dereferences the mesh, which a failed parse would not
  // supply.
  ASSERT_TRUE(result) << result.error;
  const Mesh& mesh = *result.mesh;
  EXPECT_EQ(mesh.Validate(), "");
  EXPECT_EQ(mesh.TriangleCount(), 4u);
  EXPECT_EQ(mesh.VertexCount(), 12u);  // faceted: three vertices of its own per face
  // Fatal as well: the lines below index up to colors[9].
  ASSERT_EQ(mesh.colors.size(), 12u);
  EXPECT_EQ(mesh.colors[0], glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(mesh.colors[3], glm::vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(mesh.colors[6], glm::vec4(0, 0, 1, 1));
  // The last face's alpha byte is 0x80, which is 128 of 255, about 0.502, so it needs a tolerance.
  // The channels compared exactly above are 0, 1 or 0.5, which floats hold without rounding.
  EXPECT_NEAR(mesh.colors[9].a, 128.0f / 255.0f, 1e-6f);
  // The first face lies in the y = 0 plane and is wound to face down, out of the solid.
  for (int k = 0; k < 3; ++k) {
    // Corners 0, 1, 2 give edges (1,0,0) and (0,0,1), whose cross product is (0,-1,0). Reversed
    // winding would give +1 here.
    EXPECT_NEAR(mesh.normals[static_cast<size_t>(k)].y, -1.0f, 1e-6f);
  }
  for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

// The same solid as the faceted case, but with "smooth" set: the four listed vertices stay four
// instead of being split into twelve, and without faceColors the mesh carries no colours.
TEST(MeshFromJsonTest, SmoothSharesNormalsBetweenFaces) {
  const MeshJsonResult result = MeshFromJsonText(
      R"({"vertices": [[0,0,0],[1,0,0],[0,0,1],[0,1,0]], "triangles": [[0,1,2],[0,3,1],[0,2,3],[1,3,2]], "smooth": true})",
      "smooth.json");
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.mesh->VertexCount(), 4u);
  EXPECT_FALSE(result.mesh->HasColors());
  // Vertex 0 sits on three faces; its normal points away from the solid, between them.
  const glm::vec3 n = result.mesh->normals[0];
  // The three faces meeting at vertex 0 have normals -Y, -Z and -X, and the fourth face does not
  // touch it. Any blend with positive weights is therefore negative on all three axes, so the
  // checks hold however the faces are weighted.
  EXPECT_LT(n.x, 0.0f);
  EXPECT_LT(n.y, 0.0f);
  EXPECT_LT(n.z, 0.0f);
}

// Pointers count from zero: /triangles/1/2 is the third corner of the second triangle, where index
// 3 is refused because three vertices allow only 0 to 2.
TEST(MeshFromJsonTest, ErrorsNameTheSourcePointerAndProblem) {
  const struct {
    const char* json;
    const char* expected;
  } cases[] = {
      {"[1, 2]", "m.json: (root): the mesh must be a JSON object"},
      {R"({"triangles": [[0,1,2]]})", "m.json: (root): missing \"vertices\""},
      {R"({"vertices": [[0,0,0],[1,0,0]], "triangles": [[0,1,1]]})", "m.json: /vertices: a mesh needs at least 3"},
      {R"({"vertices": [[0,0,0],[1,0],[0,1,0]], "triangles": [[0,1,2]]})",
       "m.json: /vertices/1: a vertex is [x, y, z]"},
      {R"({"vertices": [[0,0,0],[1,0,"a"],[0,1,0]], "triangles": [[0,1,2]]})",
       "m.json: /vertices/1/2: expected a number"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]]})", "m.json: (root): missing \"triangles\""},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2],[0,1,3]]})",
       "m.json: /triangles/1/2: index 3 is out of range (3 vertices)"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1.5,2]]})",
       "m.json: /triangles/0/1: a vertex index is a whole number"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,2,2]]})",
       "m.json: /triangles/0: the triangle uses the same vertex twice"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2]], "faceColors": []})",
       "m.json: /faceColors: 0 colours for 1 triangles"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2]], "faceColors": [[2,0,0]]})",
       "m.json: /faceColors/0/0: colour components are between 0 and 1"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2]], "faceColors": ["#12345z"]})",
       "m.json: /faceColors/0: \"#12345z\" is not a hexadecimal colour"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2]], "facecolors": []})",
       "m.json: /facecolors: unknown key"},
      {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2]], "smooth": 1})",
       "m.json: /smooth: expected true or false"},
      {R"({"vertices": [[0,0,0],)", "m.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    const MeshJsonResult result = MeshFromJsonText(c.json, "m.json");
    EXPECT_FALSE(result) << c.json;
    // With a start position of 0, rfind matches only at the beginning, so the message must open
    // with the expected text but may continue with further detail.
    EXPECT_EQ(result.error.rfind(c.expected, 0), 0u) << "got: " << result.error << "\nfor: " << c.json;
  }
}

TEST(MeshFromJsonTest, ReadsFilesAndReportsMissingOnes) {
  const std::string path = ::testing::TempDir() + "mesh_from_json_test.json";
  {
    // The inner scope closes the stream, so the text is flushed to disk before the file is read.
    std::ofstream out(path);
    out << kTetrahedron;
  }
  const MeshJsonResult loaded = MeshFromJsonFile(path);
  EXPECT_TRUE(loaded) << loaded.error;
  // Removal is also the setup for the second half: the same path now names a file that does not
  // exist. The check above is non-fatal, so this runs even when loading failed.
  std::remove(path.c_str());
  const MeshJsonResult missing = MeshFromJsonFile(path);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, path + ": cannot open the file");
}

}  // namespace
}  // namespace engine
