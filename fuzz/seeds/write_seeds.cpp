// SPDX-License-Identifier: Apache-2.0
// tavn_fuzz_seeds FOLDER [TARGET...]: writes the registered seeds of every target (or of the named
// ones) into FOLDER/<target>/seed-<name>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "seeds/seed_registry.h"

namespace tavn::fuzz {

// The list is created on the first call, so code that runs before main in another file can add to
// it whatever the order of initialisation.
std::vector<SeedSet>& seed_sets() {
  static std::vector<SeedSet> sets;
  return sets;
}

}  // namespace tavn::fuzz

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tavn_fuzz_seeds FOLDER [TARGET...]\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  int written = 0;
  for (const auto& set : tavn::fuzz::seed_sets()) {
    // With no names given each set is wanted; otherwise a name must equal the target exactly.
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || set.target == argv[i];
    if (!wanted) continue;
    const auto folder = root / set.target;
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : set.make()) {
      // Binary mode keeps line ends and zero bytes as they are on Windows too. A seed file of the
      // same name is replaced.
      std::ofstream out(folder / ("seed-" + name), std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Also catches a file that did not open, since the stream is then already in a failed state.
      // Seeds written earlier stay on disk.
      if (!out) {
        std::fprintf(stderr, "could not write seed %s of %s\n", name.c_str(), set.target.c_str());
        return 1;
      }
      ++written;
    }
  }
  std::printf("wrote %d seeds\n", written);
  return 0;
}
