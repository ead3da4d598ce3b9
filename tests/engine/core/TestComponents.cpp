/*
 * Holds the one journal that all Recorders share, created on first use, and lists the fields and
 * operations that reflection reaches by name.
 */
#include "TestComponents.h"

namespace test {

std::vector<std::string>& Recorder::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::vector<std::string> TakeJournal() {
  std::vector<std::string> out;
  // The swap leaves the shared journal empty, so the next call returns only newer entries.
  out.swap(Recorder::Journal());
  return out;
}

ENGINE_REFLECT(Recorder) {
  t.Field("counter", &Recorder::counter);
  t.Operation("Tick", &Recorder::Tick);
  t.Operation("TickWith", &Recorder::TickWith);
}

ENGINE_REFLECT(Linker) {
  t.Field("target", &Linker::target);
  t.Field("recorder", &Linker::recorder);
  t.Field("many", &Linker::many);
  t.Field("speed", &Linker::speed);
  t.Field("label", &Linker::label);
}

}  // namespace test
