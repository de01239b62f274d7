// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "control/control_handlers.h"
#include "control/pack_languages.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language_load.h"
#include "pack_install/overlay_dirs.h"
#include "session/key_utils.h"
#include "session/session_engine.h"

namespace tavn {

namespace {

namespace fs = std::filesystem;

response::ControlAck refused(std::string message) { return response::ControlAck{false, std::move(message), {}}; }

struct SlotDrop {
  bool in_use = false;
  std::shared_ptr<NativeEngine> engine;  // taken out of the slot, to be closed outside its locks
};

// Under the table lock: takes the language's slot out of the table unless a loaded engine of it is
// held by anyone but the slot. No slot leaves nothing to drop; a slot whose load thread has not
// started yet stays, and its load installs the pack again for the session that asked for it.
Result<SlotDrop> drop_unused_slot(EngineManager& manager, Language language) {
  auto table = manager.slots.lock();
  if (!table) return fail(std::string(kManagerLockBroken));
  auto found = (*table)->find(language);
  if (found == (*table)->end()) return SlotDrop{};
  EngineSlot& slot = *found->second;
  SlotDrop drop;
  {
    auto state = slot.engine_state.lock();
    if (!state) return fail(std::string(kSlotLockBroken));
    if ((*state)->kind == EngineStateKind::Loading) return SlotDrop{};
    if ((*state)->kind == EngineStateKind::Loaded && (*state)->engine) {
      // Copies are made only under this lock (loaded_engine), so the count cannot grow meanwhile.
      if ((*state)->engine.use_count() > 1) return SlotDrop{true, nullptr};
      drop.engine = std::move((*state)->engine);
      (*state)->kind = EngineStateKind::Failed;
    }
  }
  {
    auto input = slot.input_state.lock();
    if (!input) return fail(std::string(kSlotLockBroken));
    if ((*input)->kind == InputStateKind::Ready && (*input)->handle) release_input_assets(*(*input)->handle);
  }
  (*table)->erase(found);
  return drop;
}

// With the pack folder's lock: the legacy record and overlays moved out, then the folder removed.
Result<void> remove_installed_pack(EngineManager& manager, Language language) {
  const std::string code(language_code(language));
  const fs::path pack_dir = manager.pack_dirs.language_dir(code);
  auto lock = try_pack_dir_lock(pack_dir);
  if (!lock) return fail(std::move(lock.error()));
  if (!*lock) return fail(std::string(kPackLockBusy));
  LogSink& log = *manager.env.log;
  if (auto migrated = migrate_legacy_user_record(manager.pack_dirs.installed_root, language, log); !migrated) {
    return migrated;
  }
  if (auto moved = migrate_overlays_dir(manager.pack_dirs.installed_root, code); !moved) return moved;
  std::error_code error;
  fs::remove_all(pack_dir, error);
  if (error) return fail(format_control_message(language, error.message()));
  return {};
}

}  // namespace

response::ControlAck remove_lexicon_files(ServiceContext& context, std::string_view lang) {
  const std::optional<Language> language = pack_language(lang);
  if (!language) return refused(fmt::format("未知语种码：{}", lang));
  EngineManager& manager = *context.engines->manager;
  // Held throughout, so that no load of this service reinstalls the pack halfway.
  auto load_lock = manager.load_locks[static_cast<std::size_t>(*language)].lock();
  if (!load_lock) {
    report_error(*manager.env.log, kLoadLockBroken);
    return refused(std::string(kLoadLockBroken));
  }
  auto drop = drop_unused_slot(manager, *language);
  if (!drop) {
    report_error(*manager.env.log, drop.error());
    return refused(std::move(drop.error()));
  }
  if (drop->in_use) return refused("词库正在使用，请关闭相关输入窗口后重试。");
  // Closing waits for the writer's last flush, before the files go.
  drop->engine.reset();
  if (auto removed = remove_installed_pack(manager, *language); !removed) return refused(std::move(removed.error()));
  return response::ControlAck{true, fmt::format("{} 词库已卸载", pack_display_name(*language)), {}};
}

}  // namespace tavn
