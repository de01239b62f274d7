#include "engine_mgr/engine_manager.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/user_model_store.h"
#include "net/backup_upload.h"

namespace tavn {

std::optional<std::string> apply_lexicon_snapshot(EngineManager& manager, Language language) {
  const std::optional<EngineState> state = loaded_engine(manager, language);
  if (!state || state->kind != EngineStateKind::Loaded) return std::nullopt;
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, *manager.env.log);
  if (!store) return std::nullopt;
  auto snapshot = export_model_snapshot(store->get());
  if (!snapshot) return std::nullopt;
  return std::move(*snapshot);
}

}  // namespace tavn
