// content_fuzz_seeds CONTENT_DIR OUT_DIR: writes the content fuzzer's seed corpus from the shipped
// content, one bundle (ContentBundle.h) per JSON file: the file, then the files it refers to, as far
// as kMaxSeedBytes allows (nearest first), so that every seed loads as it does in the game. A few
// hand-made seeds add what the shipped content never does: links, a start scene, a clip and the
// skeleton that plays it.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/ContentBundle.h"

namespace fs = std::filesystem;

namespace {

/// The fuzzer runs with -max_len=65536; seeds stay below it.
constexpr size_t kMaxSeedBytes = 60000;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

/// Every string in the document that names another JSON file of the content folder.
void CollectReferences(const nlohmann::json& value, const fs::path& content, std::vector<std::string>& out) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    std::error_code ec;
    if (!s.empty() && s.size() < 200 && s.front() != '/' && s.find("..") == std::string::npos &&
        fs::is_regular_file(content / (s + ".json"), ec))
      out.push_back(s + ".json");
  } else if (value.is_structured()) {
    for (const auto& item : value) CollectReferences(item, content, out);
  }
}

std::vector<brawlfuzz::BundleFile> SeedFor(const std::string& start, const fs::path& content) {
  std::vector<brawlfuzz::BundleFile> files;
  std::set<std::string> taken;
  std::deque<std::string> queue{start};
  size_t bytes = 0;
  while (!queue.empty()) {
    std::string path = queue.front();
    queue.pop_front();
    if (!taken.insert(path).second) continue;
    std::string text = ReadText(content / path);
    if (!files.empty() && bytes + text.size() > kMaxSeedBytes) continue;
    bytes += text.size();
    files.push_back({path, text, {}});
    std::vector<std::string> references;
    CollectReferences(nlohmann::json::parse(text, nullptr, false), content, references);
    for (const std::string& r : references) queue.push_back(r);
  }
  return files;
}

const char* kHandMade[] = {
    // A start scene whose template comes through a link inside the folder, and a link that leaves it.
    "{\"kind\": \"Scene\", \"objects\": [{\"template\": \"Props/Alias\"}, {\"template\": \"Props/Away\"}]}\n"
    "@@ Props/Box.json\n{\"kind\": \"Template\", \"root\": {\"name\": \"Box\", \"scale\": [1, 2, 1]}}\n"
    "@@ Props/Alias.json -> Box.json\n"
    "@@ Props/Away.json -> ../../outside/Outside.json\n",
    // A skeleton with an animator, its controller and clips, one naming a bone it lacks.
    "{\"kind\": \"Scene\", \"objects\": [{\"template\": \"Rig\"}]}\n"
    "@@ Rig.json\n{\"kind\": \"Template\", \"root\": {\"name\": \"Rig\", \"components\": [{\"type\": \"Animator\", "
    "\"fields\": {\"controller\": {\"asset\": \"Anims/Rig\"}}}], \"children\": [{\"name\": \"Hips\", \"children\": "
    "[{\"name\": \"Spine\"}]}]}}\n"
    "@@ Anims/Rig.json\n{\"kind\": \"AnimatorController\", \"parameters\": [{\"name\": \"Go\", \"type\": \"trigger\"}], "
    "\"layers\": [{\"name\": \"Base\", \"states\": [{\"name\": \"Idle\", \"clip\": \"Anims/Idle\"}, {\"name\": "
    "\"Hit\", \"slot\": \"Attack\"}], \"transitions\": [{\"from\": \"*\", \"to\": \"Hit\", \"conditions\": "
    "[{\"parameter\": \"Go\"}]}]}]}\n"
    "@@ Anims/Idle.json\n{\"kind\": \"AnimationClip\", \"length\": 1, \"loop\": true, \"tracks\": [{\"bone\": "
    "\"Spine\", \"rotations\": [{\"time\": 0, \"value\": [0, 0, 0]}, {\"time\": 1, \"value\": [0, 90, 0]}]}], "
    "\"events\": [{\"time\": 0.5, \"operation\": \"Step\", \"int\": 2}]}\n"
    "@@ Anims/Swing.json\n{\"kind\": \"AnimationClip\", \"length\": 0.5, \"tracks\": [{\"bone\": \"Tail\", "
    "\"positions\": [{\"time\": 0, \"value\": [0, 1, 0]}]}]}\n",
    // Templates nesting templates, with overrides and references across the tree.
    "{\"kind\": \"Scene\", \"objects\": [{\"template\": \"Cart\", \"id\": \"c\"}, {\"name\": \"Driver\", "
    "\"components\": [{\"type\": \"Transform\"}]}]}\n"
    "@@ Cart.json\n{\"kind\": \"Template\", \"root\": {\"name\": \"Cart\", \"children\": [{\"template\": "
    "\"Wheel\", \"name\": \"Front\", \"overrides\": [{\"path\": \"Hub\", \"active\": false}]}, {\"template\": "
    "\"Wheel\", \"name\": \"Back\", \"id\": \"back\"}]}}\n"
    "@@ Wheel.json\n{\"kind\": \"Template\", \"root\": {\"name\": \"Wheel\", \"children\": [{\"name\": \"Hub\", "
    "\"layer\": \"Ground\", \"tag\": \"Hub\"}]}}\n",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: content_fuzz_seeds CONTENT_DIR OUT_DIR\n";
    return 2;
  }
  fs::path content = argv[1];
  fs::path out = argv[2];
  fs::create_directories(out);
  std::vector<std::string> starts;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string relative = entry.path().lexically_relative(content).generic_string();
    if (relative.rfind("Sounds/recipes/", 0) == 0) continue;  // build-time inputs, not loaded
    starts.push_back(relative);
  }
  std::sort(starts.begin(), starts.end());
  int written = 0;
  for (const std::string& start : starts) {
    std::string name = start;
    std::replace(name.begin(), name.end(), '/', '_');
    std::ofstream(out / ("shipped_" + name)) << brawlfuzz::WriteBundle(SeedFor(start, content));
    ++written;
  }
  for (size_t i = 0; i < std::size(kHandMade); ++i) {
    std::ofstream(out / ("handmade_" + std::to_string(i))) << kHandMade[i];
    ++written;
  }
  std::cout << "content_fuzz_seeds: " << written << " seeds in " << out.string() << "\n";
  return 0;
}
