#include "net/lexicon_import.h"

#include <string>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_slot.h"
#include "engine_mgr/engine_texts.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn {

namespace {

constexpr std::uint32_t kDurableCommit = 1;

}  // namespace

Result<bool> import_lexicon_snapshot(EngineManager& manager, Language language, std::string_view snapshot, bool merge) {
  const auto index = static_cast<std::size_t>(language);
  if (index >= manager.lexicon_locks.size()) return fail(std::string(kNoPersonalLexicon));
  const std::optional<EngineState> state = loaded_engine(manager, language);
  if (!state || state->kind != EngineStateKind::Loaded || !state->engine) return fail(std::string(kNoPersonalLexicon));
  auto held = manager.lexicon_locks[index].lock();
  if (!held) return fail(std::string(kPersonalLexiconResetting));

  auto text = to_c_string(snapshot);
  if (!text) return std::unexpected(std::move(text.error()));
  WriterShared& writer = *state->engine->writer.shared;
  auto reply = model_transaction(writer, [&](EngineOwner* owner, std::uint64_t* ticket) {
    return import_user_model_call(owner, text->c_str(), merge ? 1 : 0, ticket);
  });
  if (!reply) return std::unexpected(std::move(reply.error()));
  NullLogSink none;
  if (auto failed = model_transaction_error_text(*reply, writer.log ? *writer.log : static_cast<LogSink&>(none));
      !failed) {
    return std::unexpected(std::move(failed.error()));
  }
  if (reply->durability == kDurableCommit) return true;
  if (reply->durability == kDurabilityUnconfirmed) return false;
  return fail(std::string(kPersonalLexiconNotCommitted));
}

}  // namespace tavn
