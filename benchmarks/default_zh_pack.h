// SPDX-License-Identifier: Apache-2.0
#pragma once
// The default zh pack that tools/build-data made, installed into a data folder of the caller's and
// loaded, for the benchmarks that run on real data.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "default_packs/default_packs.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

namespace tavn::bench {

// Runs the first start (installation, index builds, caches written) in a child process, so that
// the caller's peak memory is that of a later start; the error text, or nothing when it succeeded.
inline std::optional<std::string> first_start_in_child(const PackDirs& dirs) {
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    NullLogSink log;
    _exit(load_installed_language(dirs, "zh", log) ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the first start of the default zh pack failed in the child process";
  }
  return std::nullopt;
}

enum class PackStart { cold, warm };

// The loaded pack, or the reason there is none (no packs built, or the load failed).
inline Result<LoadedLanguage> load_default_zh(const std::filesystem::path& data, PackStart start) {
  const std::filesystem::path packs = TAVN_DEFAULT_PACK_DIR;
  if (!std::filesystem::exists(packs / "zh.imp")) {
    return fail("no default packs in " + packs.string() + ": run tools/build-data");
  }
  const PackDirs dirs{packs, data / "packs"};
  if (start == PackStart::warm) {
    if (auto failed = first_start_in_child(dirs)) return fail(std::move(*failed));
  }
  NullLogSink log;
  return load_installed_language(dirs, "zh", log);
}

// The default zh pack loaded once per program (warm), for every benchmark in it; `zh` is empty
// and `error` says why when there is no pack.
struct LoadedZh {
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
  std::string error;
};

inline const LoadedZh& default_zh_once() {
  static LoadedZh pack;
  static const bool once = [] {
    auto loaded = load_default_zh(pack.data.path(), PackStart::warm);
    if (loaded) {
      pack.zh = std::move(*loaded);
    } else {
      pack.error = loaded.error();
    }
    return true;
  }();
  (void)once;
  return pack;
}

// The default zh pack as a prediction request sees it: the engine view and the static index,
// built once per program; `error` says why there is none.
struct ZhPrediction {
  const LoadedLanguage* zh = nullptr;
  EngineView view;
  StaticIndexRef index;
  std::string error;
};

inline const ZhPrediction& default_zh_prediction_once() {
  static ZhPrediction prediction;
  static const bool once = [] {
    const LoadedZh& pack = default_zh_once();
    if (!pack.zh) {
      prediction.error = pack.error;
      return true;
    }
    prediction.zh = &*pack.zh;
    prediction.view = engine_view(pack.zh->handle);
    auto index = build_static_index(*pack.zh->handle.engine, nullptr);
    if (!index) {
      prediction.error = std::string(index.error().code());
      return true;
    }
    prediction.index = *index;
    return true;
  }();
  (void)once;
  return prediction;
}

}  // namespace tavn::bench
