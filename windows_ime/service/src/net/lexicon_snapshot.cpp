#include "net/lexicon_snapshot.h"

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/user_model_store.h"

namespace tavn {

Result<std::optional<std::string>> export_lexicon_snapshot(EngineManager& manager, Language language) {
  const std::optional<EngineState> state = loaded_engine(manager, language);
  if (!state || state->kind != EngineStateKind::Loaded) return std::optional<std::string>();
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, *manager.env.log);
  if (!store) return std::unexpected(std::move(store.error()));
  return export_model_snapshot(store->get());
}

}  // namespace tavn
