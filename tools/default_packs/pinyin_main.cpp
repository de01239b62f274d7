// SPDX-License-Identifier: Apache-2.0
// tavn-pinyin: installs and loads the default Chinese pack and prints the realtime candidates of
// each pinyin string given on the command line, until the service and the text input processor
// exist to do it for real.
#include <fmt/core.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "default_packs/default_packs.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace {

using namespace tavn;

int usage() {
  fmt::print(stderr,
             "usage: tavn-pinyin [--count N] [--traditional] PINYIN...\n"
             "Prints the first N (default 9) candidates of each pinyin string, e.g. tavn-pinyin nihao "
             "womenyiqizou\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 9;
  bool traditional = false;
  std::vector<std::string_view> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--count" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (ec != std::errc() || end != value.data() + value.size() || count == 0) return usage();
    } else if (arg == "--traditional") {
      traditional = true;
    } else if (arg.starts_with("-")) {
      return usage();
    } else {
      inputs.push_back(arg);
    }
  }
  if (inputs.empty()) return usage();

  StderrLogSink log;
  const PackDirs dirs = default_pack_dirs();
  auto loaded = load_installed_language(dirs, "zh", log);
  if (!loaded) {
    fmt::print(stderr, "cannot load the Chinese engine: {}\n", loaded.error());
    return 1;
  }
  fmt::print("zh engine: installed in {:.0f} ms, loaded in {:.0f} ms from {}\n", loaded->install_ms,
             loaded->load_ms, loaded->folder.string());

  for (std::string_view keys : inputs) {
    RealtimeQuery query;
    query.keys = keys;
    query.desired_count = count;
    query.traditional = traditional;
    auto product = realtime_query(loaded->handle, query);
    if (!product) {
      fmt::print("{}: {}\n", keys, product.error());
      continue;
    }
    std::string line = fmt::format("{}:", keys);
    std::uint64_t shown = 0;
    for (const PublishedCandidate& candidate : product->candidates) {
      if (shown++ == count) break;
      line += fmt::format(" {}.{}", shown, candidate.text);
    }
    fmt::print("{}\n", line);
  }
  return 0;
}
