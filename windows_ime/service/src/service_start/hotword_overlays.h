// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine-load hook of the word packs and hot words: after every successful load it hands the
// language's enabled word packs and its hot-word list to the new engine as named overlays, then
// starts "tavn-hotwords", which fetches the hot-word list at most every six hours, or takes it out
// of the engine when the user has switched hot words off.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "data_files/wall_clock.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/thread_starter.h"
#include "language/language.h"
#include "log/log_sink.h"
#include "offline/hotword_refresh.h"
#include "offline/wordpack_client.h"
#include "offline/wordpack_overlay.h"

namespace tavn {

class SettingsStore;
struct NativeEngine;

inline constexpr std::string_view kHotwordThread = "tavn-hotwords";
inline constexpr std::string_view kOverlaysLoadedLine = "{} 叠加词表装载 {} 个包";

// What the hook runs on; tests put their own in.
struct HotwordOverlayEnv {
  ThreadStarter start_thread = service_thread_starter();
  std::function<std::uint64_t()> now_ms = [] { return unix_time_ms(); };
};

// The provider the engine manager calls after each load, with the installed-packs folder and the
// settings store bound.
EngineLoadedObserver hotword_overlay_provider(std::filesystem::path packs_dir, std::shared_ptr<SettingsStore> store,
                                              HotwordOverlayEnv env = {});

// Puts each enabled pack's file, then (hot words on) the hot-word file, into owner; logs how many
// it handed over, then starts the refresh thread (a refused thread is skipped). Files that cannot be
// read as UTF-8 text are skipped without a line.
void hotword_overlay_loader(const std::filesystem::path& packs_dir, const std::shared_ptr<SettingsStore>& store,
                            Language language, const std::shared_ptr<NativeEngine>& owner,
                            const HotwordOverlayEnv& env = {});


struct HotwordRefresh {
  std::filesystem::path packs_dir;
  WordPackClient client;  // of the API base current at the load
  Language language = Language::Zh;
  // The engine the loader was given; none once it is gone.
  std::function<std::shared_ptr<NativeEngine>()> owner;
  // The hotwords_enabled setting, read anew at each call.
  std::function<bool()> hotwords_on;
  std::function<std::uint64_t()> now_ms;
  LogSink& log;  // the store's
};

// The body of "tavn-hotwords": hot words off, the "hotwords" overlay is removed and nothing is
// fetched; otherwise a stale or missing list is fetched (with the stored etag), stored, and put.
// Failures of the fetch end the task silently.
void hotword_refresh_task(const HotwordRefresh& task);


}  // namespace tavn
