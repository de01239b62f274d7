// SPDX-License-Identifier: Apache-2.0
#pragma once
// The body of a language's load thread: the pack installed and current under the pack folder's
// exclusive lock, then, under its shared lock, the engine built from the installed files with the
// Chinese input assets, the user model and the model writer, and the result published in the slot.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "engine_mgr/engine_manager.h"
#include "ime_core/base/result.h"
#include "ime_core/platform/file_lock.h"
#include "language/language.h"
#include "log/log_sink.h"

namespace tavn {

// Why a load ended without an engine; report is false for the failures that log nothing.
struct LoadFailure {
  std::string text;
  bool report = true;
};

// A language's engine as built from its installed pack, before a model or owner is attached.
struct BuiltEngine {
  std::filesystem::path pack_dir;
  // The pack folder's shared lock: no installation replaces the files while it is held.
  std::optional<FileLock> shared_lock;
  EngineHandle engine;
  std::shared_ptr<ChineseInputHandle> chinese_input;  // zh, when its assets could be had
  std::chrono::steady_clock::time_point started;      // of the engine's own load
  std::chrono::steady_clock::duration pack_time{};    // installing or checking the pack
  std::chrono::steady_clock::duration engine_time{};
};

// The pack installed and current (under the exclusive lock), then the engine built from the
// installed files under the shared lock, for zh with the shipped input assets when they pass their
// check and derived ones otherwise. The load thread and the programs that use the shipped packs
// directly both load this way.
std::expected<BuiltEngine, LoadFailure> build_language_engine(const PackDirs& dirs, Language language, LogSink& log,
                                                              const MonotonicClock& clock);

// Runs on the load thread only; returns when the slot's state is final.
void load_language_engines(const std::shared_ptr<EngineManager>& manager, Language language,
                           const std::shared_ptr<EngineSlot>& slot);

// The lock on <parent>/.locks/<name>.lock of a pack folder, exclusive or shared, waited for.
Result<FileLock> pack_dir_lock(const std::filesystem::path& pack_dir, bool exclusive);

// The exclusive lock of pack_dir_lock, not waited for: none while anyone else holds the lock.
Result<std::optional<FileLock>> try_pack_dir_lock(const std::filesystem::path& pack_dir);

// The installed pack of the language passes the ledger and file checks; any read failure is false.
bool installation_verified(const std::filesystem::path& packs_dir, Language language);

// <pack dir>/<code>.imlx
std::filesystem::path lexicon_path(const std::filesystem::path& pack_dir, Language language);

// Imports <packs>/<code>_user.bin into the language's model store when the store has no model yet
// and removes it. Beside an existing model it is renamed "<code>_user.bin.conflict-<UTC time>"
// with a warning, so that it neither blocks the load nor is lost.
Result<void> migrate_legacy_user_record(const std::filesystem::path& packs_dir, Language language, LogSink& log);

}  // namespace tavn
