#pragma once
// The body of a language's load thread: the pack installed and current under the pack folder's
// exclusive lock, then, under its shared lock, the engine built from the installed files with the
// Chinese input assets, the user model and the model writer, and the result published in the slot.
#include <filesystem>
#include <memory>
#include <string>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language.h"
#include "ime_core/base/result.h"
#include "ime_core/platform/file_lock.h"
#include "log/log_sink.h"

namespace tavn {

// Runs on the load thread only; returns when the slot's state is final.
void load_language_engines(const std::shared_ptr<EngineManager>& manager, Language language,
                           const std::shared_ptr<EngineSlot>& slot);

// The lock on <parent>/.locks/<name>.lock of a pack folder, exclusive or shared, waited for.
Result<FileLock> pack_dir_lock(const std::filesystem::path& pack_dir, bool exclusive);

// The installed pack of the language passes the ledger and file checks; any read failure is false.
bool installation_verified(const std::filesystem::path& packs_dir, Language language);

// <pack dir>/<code>.imlx
std::filesystem::path lexicon_path(const std::filesystem::path& pack_dir, Language language);

// Imports <packs>/<code>_user.bin into the language's model store when the store has no model yet
// and removes it. Beside an existing model it is renamed "<code>_user.bin.conflict-<UTC time>"
// with a warning, so that it neither blocks the load nor is lost.
Result<void> migrate_legacy_user_record(const std::filesystem::path& packs_dir, Language language, LogSink& log);

}  // namespace tavn
