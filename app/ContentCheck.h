#pragma once
// --check-content: what the check loads and how it reports.
//
// The check loads every file of the content folder (but the build-time inputs in
// kBuildInputFolders) and the scene the game starts with, so that a folder the game cannot start
// from never passes; then the whole-content checks run (ContentChecks.h). It prints one line per
// problem ("file: pointer: problem"), then a summary line.

#include <ostream>
#include <string>
#include <vector>

#include "engine/content/Resources.h"

/// Content folders that hold build-time inputs (sound recipes) rather than game content.
extern const std::vector<std::string> kBuildInputFolders;

/// Runs the check on `resources` with `startScene` as the scene the game starts with; prints to
/// `out` and returns the exit code: 0 when all is well, 1 on any problem.
int RunContentCheck(engine::Resources& resources, const std::string& startScene, std::ostream& out);
