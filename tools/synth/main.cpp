// brawl-synth <recipes dir> <output content dir>: makes the game's sound clips at build time.
// See tools/synth/README.md for the recipe format.

#include <iostream>

#include "tools/synth/SynthTool.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr
        << "usage: brawl-synth <recipes dir> <output content dir>\n"
           "  writes <output content dir>/Sounds/<Folder>/<Name>.wav for every <recipes dir>/<Folder>/<Name>.json\n";
    return 2;
  }
  return synth::SynthTool::Run(argv[1], argv[2], std::cout, std::cerr);
}
