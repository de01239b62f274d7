// SPDX-License-Identifier: Apache-2.0
// tavn-build-data: runs the language builders over the sources tools/build-data extracted, and
// writes each language's pack with its NOTICE.
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "build_data/build_data.h"
#include "build_data/pack_output.h"

namespace {

using namespace tavn::builddata;
namespace fs = std::filesystem;

// Ties a language name to its build function. The name is what --lang accepts and also names the
// language's stage folder.
struct Builder {
  std::string_view language;
  LanguageBuild (*build)(const BuildInputs&, const fs::path&);
};

// The order here is the order of building and reporting when --lang is not given.
constexpr Builder kBuilders[] = {{"zh", build_zh},   {"mn_cyrl", build_mn_cyrl}, {"bo", build_bo},
                                 {"ug", build_ug},   {"kk_arab", build_kk_arab}, {"mvf", build_mvf}};

struct Options {
  fs::path work;
  fs::path out;
  // Left empty unless --stage is given; main then uses "stage" inside the work folder.
  fs::path stage;
  fs::path root = "/";
  std::vector<std::string> languages;
  int zstd_level = 19;
  std::string zh_leave_out;
};

// Returns 2, the exit status for a wrong command line; failures while reading versions or building
// give 1.
int usage() {
  fmt::print(stderr,
             "usage: tavn-build-data --work DIR --out DIR [--stage DIR] [--root DIR] [--lang zh,mn_cyrl,...] "
             "[--zstd-level N] [--zh-leave-out SOURCE]\n"
             "Run through tools/build-data, which fills the work folder first.\n");
  return 2;
}

// Drops empty parts, so "zh,,bo," gives "zh" and "bo". Spaces are not trimmed and stay part of a
// name.
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const auto comma = text.find(',');
    if (comma != 0) parts.emplace_back(text.substr(0, comma));
    // Needed before the next line: npos + 1 wraps to 0, so nothing would be removed and the loop
    // would not end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown name.
const Builder* builder_of(std::string_view language) {
  for (const Builder& b : kBuilders) {
    if (b.language == language) return &b;
  }
  return nullptr;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Outcome {
  std::string summary;
};

// Runs on its own thread for each chosen language. Errors are left to propagate: the future
// carries them to main, which reports them.
Outcome run_language(const Builder& builder, const BuildInputs& inputs, const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  const fs::path folder = options.stage / builder.language;
  // Clears what an earlier run left, so the builder starts with an empty folder.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const LanguageBuild build = builder.build(inputs, folder);
  // Taken before packing starts, so the summary can split the time: 12.0 s in all with 9.5 s here
  // means 2.5 s of packing.
  const double built = seconds_since(start);
  const WrittenPack pack = write_language_pack(build, folder, options.out, options.zstd_level);
  std::uint64_t unpacked = 0;
  for (const MemberSize& m : pack.members) unpacked += m.bytes;
  return {fmt::format("{}: {} ({} bytes, {} bytes unpacked) built in {:.1f} s, packed in {:.1f} s", builder.language,
                      pack.pack.string(), pack.pack_bytes, unpacked, built, seconds_since(start) - built)};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Every option takes a value, so a last argument without one leads to the usage text, whatever
    // it is.
    if (i + 1 >= argc) return usage();
    const std::string_view value = argv[++i];
    if (arg == "--work") {
      options.work = value;
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg == "--stage") {
      options.stage = value;
    } else if (arg == "--root") {
      options.root = value;
    } else if (arg == "--lang") {
      options.languages = split_list(value);
    } else if (arg == "--zh-leave-out") {
      options.zh_leave_out = value;
    } else if (arg == "--zstd-level") {
      options.zstd_level = std::stoi(std::string(value));
    } else {
      return usage();
    }
  }
  // Only --work and --out are required; the checks wait until the loop ends, so options may come
  // in any order.
  if (options.work.empty() || options.out.empty()) return usage();
  if (options.stage.empty()) options.stage = options.work / "stage";
  // Also reached when --lang held nothing but commas, which then means every language in the
  // table.
  if (options.languages.empty()) {
    for (const Builder& b : kBuilders) options.languages.emplace_back(b.language);
  }

  // Names are resolved before any build starts, so a misspelled language ends the run before a
  // stage folder is touched.
  std::vector<const Builder*> chosen;
  for (const std::string& language : options.languages) {
    const Builder* b = builder_of(language);
    if (!b) {
      fmt::print(stderr, "unknown language: {}\n", language);
      return 2;
    }
    chosen.push_back(b);
  }

  // The option affects only the zh build, so giving it without zh is reported as a mistake rather
  // than ignored.
  if (!options.zh_leave_out.empty() &&
      std::find(options.languages.begin(), options.languages.end(), "zh") == options.languages.end()) {
    fmt::print(stderr, "tavn-build-data: --zh-leave-out needs zh among the languages built\n");
    return 2;
  }

  BuildInputs inputs;
  inputs.work = options.work;
  inputs.root = options.root;
  inputs.zh_leave_out = options.zh_leave_out;
  try {
    // Read once, before the threads start; from then on the builders share the inputs through a
    // const reference.
    inputs.versions = read_versions(options.work / "versions.tsv");
  } catch (const std::exception& e) {
    fmt::print(stderr, "tavn-build-data: {}\n", e.what());
    return 1;
  }

  // Languages build side by side: each writes only its own folder and pack.
  std::vector<std::future<Outcome>> runs;
  for (const Builder* b : chosen) {
    // The launch policy forces a separate thread instead of running the work later inside get. The
    // builder pointer is copied because the loop variable changes; inputs and options are captured
    // by reference and outlive the futures, which are declared after them.
    runs.push_back(std::async(std::launch::async, [b, &inputs, &options] { return run_language(*b, inputs, options); }));
  }
  int status = 0;
  // Results are collected in the order the languages were chosen, not the order they finish, so a
  // quick language may wait for a slow one before its line is printed.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    try {
      // get waits for the language and rethrows what its thread threw, so a failure is caught here
      // under the matching name in chosen.
      fmt::print("{}\n", runs[i].get().summary);
    } catch (const std::exception& e) {
      fmt::print(stderr, "{}: {}\n", chosen[i]->language, e.what());
      // One failed language does not stop the others: their packs are still written and reported,
      // but the run ends with status 1.
      status = 1;
    }
  }
  return status;
}
