// [Nav][Content] The navigation components as content writes them: an arena template in JSON with
// a surface, its geometry and a bot's agent, loaded by the content loader and copied into a scene.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/nav/NavMeshData.h"
#include "tests/engine/nav/NavSceneFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes an arena template as JSON into a temporary folder, loads it through Resources, copies it
// into the scene with Instantiate, then builds the mesh and walks the bot across it. The folder is
// made afresh before each test and removed afterwards. Order matters in the test: the bot's agent
// is disabled in the JSON, the mesh is built, and enabling the agent afterwards is what puts it on
// the mesh.
class NavContentTest : public navtest::NavSceneTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("brawl-nav-content-" + std::to_string(::getpid()));
    // Clears what a run that ended before TearDown may have left under the same id; a missing
    // folder is not an error.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Arenas");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(NavContentTest, ArenaTemplateLoadsBuildsAndRunsItsBot) {
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before Resources reads it.
  std::ofstream(root_ / "Arenas" / "Test.json") << R"({
      "kind": "Template",
      "root": {
        "name": "Arena",
        "components": [{"type": "NavMeshSurface", "fields": {
          "buildSettings": {"agentRadius": 0.4, "agentHeight": 1.8, "agentMaxClimb": 0.3, "agentMaxSlope": 40,
                            "cellSize": 0.2, "cellHeight": 0.1, "minRegionArea": 0.5, "maxEdgeLength": 10,
                            "maxEdgeError": 0.2},
          "layerMask": -1, "walkableMask": -1,
          "crowdSettings": {"maxAgents": 8, "maxAgentRadius": 0.8, "arrivalTolerance": 0.2}}}],
        "children": [
          {"name": "Floor", "components": [{"type": "NavMeshGeometry", "fields": {
            "shape": "Disc", "radius": 9, "segments": 32, "walkable": true}}]},
          {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "NavMeshGeometry", "fields": {
            "shape": "Box", "size": [4, 2, 4], "walkable": false}}]},
          {"name": "Bot", "position": [-6, 0, 0], "components": [{"type": "NavMeshAgent", "enabled": false,
            "fields": {"speed": 2.5, "acceleration": 12, "angularSpeed": 200, "stoppingDistance": 0.3,
                       "radius": 0.45, "height": 1.8, "autoBraking": false, "baseOffset": 0,
                       "updatePosition": true}}]}
        ]
      }})";
  Resources resources(root_);
  // The name is relative to the root folder and leaves out the .json ending.
  GameObject* arenaTemplate = resources.LoadTemplate("Arenas/Test");
  ASSERT_NE(arenaTemplate, nullptr);

  GameObject* arena = Instantiate(*arenaTemplate);
  auto* surface = arena->GetComponent<NavMeshSurface>();
  auto* agent = arena->GetComponentInChildren<NavMeshAgent>(true);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(agent, nullptr);
  // Exact comparison: a number from the JSON has to reach the component without any conversion
  // that alters it.
  EXPECT_EQ(surface->buildSettings.agentRadius, 0.4f);
  EXPECT_EQ(surface->buildSettings.agentMaxClimb, 0.3f);
  EXPECT_EQ(surface->buildSettings.maxEdgeError, 0.2f);
  EXPECT_EQ(surface->crowdSettings.maxAgents, 8);
  EXPECT_EQ(surface->crowdSettings.arrivalTolerance, 0.2f);
  EXPECT_EQ(agent->speed(), 2.5f);
  EXPECT_EQ(agent->acceleration(), 12.0f);
  EXPECT_EQ(agent->angularSpeed(), 200.0f);
  EXPECT_EQ(agent->stoppingDistance(), 0.3f);
  EXPECT_EQ(agent->radius(), 0.45f);
  EXPECT_EQ(agent->height(), 1.8f);
  EXPECT_FALSE(agent->autoBraking());

  ASSERT_EQ(surface->BuildNavMesh(), NavBuildStatus::Ok);
  EXPECT_EQ(surface->CollectSources().obstacleBoxes.size(), 1u) << "the crate is a solid box";
  EXPECT_FALSE(agent->isOnNavMesh()) << "disabled in the template";
  agent->SetEnabled(true);
  ASSERT_TRUE(agent->isOnNavMesh());
  NavPath path;
  ASSERT_TRUE(agent->CalculatePath(glm::vec3(6.0f, 0.0f, 0.0f), path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // The straight line is 12 m. Rounding a 4 m box with 0.4 m of clearance takes about 13.4 m, so a
  // length above 12.5 m rules out a path through the crate.
  EXPECT_GT(path.GetLength(), 12.5f) << "around the crate";
  ASSERT_TRUE(agent->SetPath(path));
  // At 2.5 m/s the walk of about 13.4 m needs some 5.4 s, well inside the limit.
  const float took = RunUntil([&] { return !agent->pathPending() && !agent->hasPath(); }, 10.0f);
  EXPECT_LT(took, 10.0f);
  // The stopping distance of 0.3 m plus 0.15 m of slack.
  EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(6.0f, 0.0f, 0.0f)), 0.3f + 0.15f);
}

}  // namespace
}  // namespace engine
