#include "engine/core/Trace.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"

namespace engine {

namespace {
std::FILE* out = nullptr;
bool ownsFile = false;
}  // namespace

bool Trace::Open(const std::string& file) {
  Close();
  if (file == "-") {
    out = stdout;
    ownsFile = false;
    return true;
  }
  out = std::fopen(file.c_str(), "w");
  if (!out) {
    spdlog::error("Trace::Open: cannot write the event log to '{}'", file);
    return false;
  }
  ownsFile = true;
  return true;
}

void Trace::Close() {
  if (out && ownsFile)
    std::fclose(out);
  else if (out)
    std::fflush(out);
  out = nullptr;
  ownsFile = false;
}

bool Trace::enabled() { return out != nullptr; }

Trace::Fields Trace::Vec(const glm::vec3& v) {
  auto mm = [](float x) { return std::round(static_cast<double>(x) * 1000.0) / 1000.0; };
  return Fields::array({mm(v.x), mm(v.y), mm(v.z)});
}

void Trace::Event(const std::string& name, const Fields& fields) {
  if (!out) return;
  Fields line = Fields::object();
  Scene* scene = Scene::ActiveOrNull();
  double t = scene ? scene->clock().timeAsDouble() : 0.0;
  line["t"] = std::round(t * 1000.0) / 1000.0;  // milliseconds are plenty and keep lines short
  line["ev"] = name;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  std::string text = line.dump();
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace engine
