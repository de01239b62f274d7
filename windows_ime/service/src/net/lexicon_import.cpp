// SPDX-License-Identifier: Apache-2.0
#include "net/lexicon_import.h"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_slot.h"
#include "engine_mgr/engine_texts.h"
#include "engine_mgr/native_engine.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/writer_work.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn {

namespace {

constexpr std::uint32_t kDurableCommit = 1;

std::shared_ptr<NativeEngine> engine_if_loaded(EngineManager& manager, Language language) {
  const std::optional<EngineState> state = loaded_engine(manager, language);
  if (!state || state->kind != EngineStateKind::Loaded) return nullptr;
  return state->engine;
}

Result<bool> import_through_writer(NativeEngine& engine, std::string_view snapshot, bool merge) {
  auto text = to_c_string(snapshot);
  if (!text) return std::unexpected(std::move(text.error()));
  WriterShared& writer = *engine.writer.shared;
  auto reply = model_transaction(writer, [&](EngineOwner* owner, std::uint64_t* ticket) {
    return import_user_model_call(owner, text->c_str(), merge ? 1 : 0, ticket);
  });
  if (!reply) return std::unexpected(std::move(reply.error()));
  NullLogSink none;
  if (auto failed = model_transaction_error_text(*reply, writer.log ? *writer.log : static_cast<LogSink&>(none));
      !failed) {
    return std::unexpected(std::move(failed.error()));
  }
  // A publication answered as committed that no store commit confirmed: it changed the model in
  // memory only, and a restart would lose it.
  const bool publication = (reply->flags & kResultPublication) != 0;
  const bool confirmed = (reply->flags & kResultConfirmed) != 0;
  if (reply->durability == kDurableCommit && publication && !confirmed) {
    return fail(std::string(kPersonalLexiconNotOnDisk));
  }
  if (reply->durability == kDurableCommit) return true;
  if (reply->durability == kDurabilityUnconfirmed) return false;
  return fail(std::string(kPersonalLexiconNotCommitted));
}

Result<bool> import_into_store(EngineManager& manager, Language language, std::string_view snapshot, bool merge) {
  LogSink& log = *manager.env.log;
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, log);
  if (!store) return std::unexpected(std::move(store.error()));
  auto text = to_c_string(snapshot);
  if (!text) return std::unexpected(std::move(text.error()));
  const int code = manager.env.store_import(store->get(), text->c_str(), merge ? 1 : 0);
  if (code == kStoreDone) return true;
  if (code == kStoreCommittedWarning) {
    log.write(LogLevel::Warn, fmt::format("用户模型已提交，耐久性待确认：{}", take_engine_last_error()));
    return false;
  }
  return fail(take_engine_last_error());
}

}  // namespace

Result<bool> import_personal_lexicon(EngineManager& manager, Language language, std::string_view text, bool merge) {
  const auto index = static_cast<std::size_t>(language);
  if (index >= manager.lexicon_locks.size()) return fail(std::string(kNoPersonalLexicon));
  std::shared_ptr<NativeEngine> engine = engine_if_loaded(manager, language);
  // Without an engine the store is written directly, under the load lock so that no load reads the
  // store or publishes an engine meanwhile. It comes before the lexicon lock, as for clearing.
  std::optional<PoisonMutex<std::monostate>::Guard> load_lock;
  if (!engine) {
    auto taken = manager.load_locks[index].lock();
    if (!taken) return fail(std::string(kLoadLockBroken));
    load_lock.emplace(std::move(*taken));
  }
  auto held = manager.lexicon_locks[index].lock();
  if (!held) return fail(std::string(kPersonalLexiconResetting));
  // A load that ended before the load lock was taken owns the model now: only its writer may write.
  if (load_lock) engine = engine_if_loaded(manager, language);
  if (engine) return import_through_writer(*engine, text, merge);
  return import_into_store(manager, language, text, merge);
}

}  // namespace tavn
