// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/language_load.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <utility>

#include "data_files/read_data_file.h"
#include "engine_mgr/engine_options.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine/model_creation.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/owner_error.h"
#include "ime_core/inline_mix/inline_mix.h"
#include "ime_core/model_storage/model_file_load.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "pack_install/install_ledger.h"
#include "pack_install/pack_install.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool plain_file(const fs::path& path) {
  auto info = link_info(path);
  return info && *info && (**info).kind == FileKind::Regular;
}

std::string utc_stamp(std::chrono::system_clock::time_point now) {
  return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::chrono::system_clock::to_time_t(now)));
}

// Moves a legacy record that lost to an existing model aside under a name no later load reads.
Result<fs::path> set_conflicting_record_aside(const fs::path& record) {
  const std::string base = record.string() + ".conflict-" + utc_stamp(std::chrono::system_clock::now());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    fs::path target = attempt == 0 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, attempt));
    auto moved = rename_no_replace(record, target);
    if (moved) return target;
    if (moved.error() != EEXIST) return fail(os_error_text(moved.error()));
  }
  return fail(os_error_text(EEXIST));
}

Result<EngineHandle> load_user_model(EngineHandle engine, const fs::path& packs_dir, Language language,
                                     LogSink& log) {
  const std::string code(language_code(language));
  const fs::path model_path = user_model_path(packs_dir, code);
  if (auto made = create_dirs(model_path.parent_path(), 0700); !made) {
    return fail(fmt::format("{} 无法创建学习记录目录：{}", code, os_error_text(made.error())));
  }
  const fs::path block_list = packs_dir / code / (code + "_block.tsv");
  std::optional<fs::path> block;
  if (plain_file(block_list)) block = block_list;
  std::shared_ptr<UserModel> model_template = create_user_model(code, block, false, language == Language::MnCyrl);
  std::error_code error;
  fs::path destination = fs::absolute(model_path, error);
  if (error) return fail(fmt::format("{} 用户模型装载失败，原文件保持不变：{}", code, error.message()));
  model_template->attachment = ModelAttachment{std::move(destination), 0};
  auto loaded = load_model_file(
      *model_template, [&log](std::string_view line) { log.write(LogLevel::Warn, line); },
      [] { return std::chrono::system_clock::now(); });
  if (!loaded) {
    return fail(fmt::format("{} 用户模型装载失败，原文件保持不变：{}", code, render_model_error(loaded.error())));
  }
  engine.user_model = std::move(loaded->model);
  return engine;
}

// The pack folder as installed and current, under its exclusive lock.
Result<void> pack_phase(const PackDirs& dirs, Language language, LogSink& log) {
  const std::string code(language_code(language));
  auto lock = lock_language_pack_dir(dirs, code);
  if (!lock) return fail(std::move(lock.error()));
  Result<void> done = migrate_legacy_user_record(dirs.installed_root, language, log);
  if (done) {
    if (auto settled = settle_language_pack(dirs, code, log); !settled) done = fail(settled.error());
  }
  release_dir_lock(std::move(*lock));
  return done;
}

// The Chinese input assets of a new zh engine: the shipped set when it passes its check, or the set
// derived from the lexicon.
std::optional<InputAssetsPtr> chinese_assets_for(const EngineHandle& engine, const fs::path& pack_dir, LogSink& log) {
  const fs::path shipped = pack_dir / kZhInputPreviewName;
  if (plain_file(shipped)) {
    ChineseInputAssetHandle* loaded = nullptr;
    if (load_chinese_input_assets(shipped.c_str(), &loaded) == 0) return InputAssetsPtr(loaded);
    log.write(LogLevel::Warn, fmt::format("zh 输入资产文件未采用，改为派生：{}", take_engine_last_error()));
  }
  auto derived = install_chinese_input_assets(*engine.engine);
  if (!derived) {
    set_engine_last_error(derived.error());
    log.write(LogLevel::Warn, fmt::format("zh 输入资产派生失败：{}", take_engine_last_error()));
    return std::nullopt;
  }
  return InputAssetsPtr(new ChineseInputAssetHandle{std::move(*derived)});
}

std::unexpected<LoadFailure> failed(std::string text) { return std::unexpected(LoadFailure{std::move(text), true}); }
std::unexpected<LoadFailure> quiet_failure(std::string text) {
  return std::unexpected(LoadFailure{std::move(text), false});
}

}  // namespace

std::expected<BuiltEngine, LoadFailure> build_language_engine(const PackDirs& dirs, Language language, LogSink& log,
                                                              const MonotonicClock& clock) {
  const std::string code(language_code(language));
  const auto pack_started = clock();
  if (auto packed = pack_phase(dirs, language, log); !packed) return failed(std::move(packed.error()));
  BuiltEngine built;
  built.pack_dir = dirs.language_dir(code);
  const fs::path& pack_dir = built.pack_dir;
  auto shared_lock = pack_dir_lock(pack_dir, false);
  if (!shared_lock) return failed(std::move(shared_lock.error()));
  built.shared_lock.emplace(std::move(*shared_lock));

  auto ledger = load_install_ledger(dirs.installed_root, code);
  if (!ledger) return failed("安装台账缺少已认证落盘清单");
  if (!quick_check_installed(dirs.installed_root, code, *ledger)) return failed("安装词包不完整");
  auto identity = file_identity(pack_dir);
  if (!identity) return failed(std::move(identity.error()));
  built.started = clock();
  built.pack_time = built.started - pack_started;

  EngineLoadOptions options;
  options.write_caches = true;
  auto loaded = load_engine_assets(lexicon_path(pack_dir, language), options);
  if (!loaded) return failed(fmt::format("{} 引擎装载失败：{}", code, loaded.error()));
  built.engine = std::move(*loaded);

  if (language == Language::Zh) {
    if (auto assets = chinese_assets_for(built.engine, pack_dir, log)) {
      auto generation = next_input_generation();
      if (!generation) return failed("input generation exhausted");
      auto input = std::make_shared<ChineseInputHandle>();
      input->pack_dir = pack_dir;
      input->identity = *identity;
      input->input_generation = *generation;
      input->ledger = *ledger;
      input->assets = std::move(*assets);
      {
        // Either failure ends the load without a line of its own.
        std::lock_guard guard(input->assets_mutex);
        auto now = file_identity(pack_dir);
        if (!input->assets || !now || *now != input->identity) {
          return quiet_failure(std::string(kInputGenerationChanged));
        }
        if (install_chinese_assets(input->assets.get(), &built.engine) != 1) {
          return quiet_failure(take_engine_last_error());
        }
      }
      built.chinese_input = std::move(input);
    }
  }
  built.engine_time = clock() - built.started;
  return built;
}

namespace {

// The engine with its model and writer, under the pack folder's shared lock.
std::expected<std::shared_ptr<NativeEngine>, LoadFailure> engine_phase(const std::shared_ptr<EngineManager>& manager,
                                                                       Language language,
                                                                       const std::shared_ptr<EngineSlot>& slot) {
  EngineManager& m = *manager;
  LogSink& log = *m.env.log;
  const std::string code(language_code(language));
  auto built = build_language_engine(m.pack_dirs, language, log, m.env.clock);
  if (!built) return std::unexpected(std::move(built.error()));
  EngineHandle engine = std::move(built->engine);
  const auto started = built->started;
  std::shared_ptr<ChineseInputHandle> input = std::move(built->chinese_input);
  if (input) {
    if (slot_is_current(m, language, *slot)) {
      if (auto published = publish_input_state(*slot, InputState{InputStateKind::Ready, input}); !published) {
        return failed(std::move(published.error()));
      }
    } else {
      release_input_assets(*input);
      input.reset();
    }
  }

  auto with_model = load_user_model(std::move(engine), m.pack_dirs.installed_root, language, log);
  if (!with_model) return failed(std::move(with_model.error()));
  engine = std::move(*with_model);

  auto config = m.candidate_config.read();
  if (!config) return failed(std::string(kCandidateConfigLockBroken));
  set_engine_options(engine, (*config)->recall_mask, (*config)->phrase_in_complete, (*config)->incognito);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m.env.clock() - started);
  log.write(LogLevel::Info,
            fmt::format("{} 引擎装载完成，耗时 {} ms（召回掩码 {:#x}）", code, elapsed.count(), (*config)->recall_mask));
  if (language == Language::Zh) (void)inline_tables();

  auto owner_identity = next_owner_identity();
  if (!owner_identity) return failed("engine owner identity exhausted");
  WriterSetup setup;
  setup.calls = m.env.writer_calls;
  setup.start_thread = m.env.start_thread;
  setup.log = m.env.log;
  // A writer that stops on its own takes its engine out of the slot, so a later bind loads anew.
  setup.on_writer_gone = [weak = std::weak_ptr<EngineSlot>(slot), clock = m.env.clock] {
    auto held = weak.lock();
    if (!held) return;
    bool loaded = false;
    if (auto state = held->engine_state.lock()) loaded = (*state)->kind == EngineStateKind::Loaded;
    if (loaded) (void)mark_slot_failed(*held, clock());
  };
  auto link = model_writer_loop_spawn(std::move(engine), (m.pack_dirs.installed_root / ".local-installation").string(),
                                      std::move(setup));
  if (!link) return failed(std::move(link.error()));
  auto native = std::make_shared<NativeEngine>(*owner_identity, input, std::move(*link), (*config)->learning_enabled,
                                               language);

  std::shared_ptr<const EngineLoadedObserver> observer;
  if (auto held = m.observer.read()) observer = **held;
  if (observer && *observer) (*observer)(language, native);
  return native;
}

// Publishes the engine, or the failure, in the slot and releases its waiters.
void publish_load(EngineManager& manager, Language language, EngineSlot& slot, std::shared_ptr<NativeEngine> engine) {
  LogSink& log = *manager.env.log;
  const std::string code(language_code(language));
  if (engine && !slot_is_current(manager, language, slot)) engine.reset();
  if (engine && engine->chinese_input && !input_generation_current(*engine->chinese_input)) engine.reset();

  bool input_pending = false;
  if (auto input = slot.input_state.lock()) input_pending = (*input)->kind == InputStateKind::Pending;
  if (input_pending) {
    if (auto done = publish_input_state(slot, InputState{InputStateKind::Failed, nullptr}); !done) {
      report_error(log, done.error());
    }
  }

  std::shared_ptr<NativeEngine> dropped;
  {
    auto waiters = slot.engine_waiters.lock();
    if (!waiters) report_error(log, kSlotLockBroken);
    auto config = manager.candidate_config.read();
    if (engine && waiters) {
      Result<void> applied = config ? Result<void>() : fail(std::string(kCandidateConfigLockBroken));
      if (applied) {
        auto guard = lock_candidate_config(engine->candidate_config);
        applied = guard ? apply_learning_settings(*engine->writer.shared, **guard, (*config)->recall_mask,
                                                  (*config)->phrase_in_complete, (*config)->incognito)
                        : fail(std::move(guard.error()));
      }
      if (applied && engine->writer.shared->ended_abnormally.load()) applied = fail(std::string(kWriterGone));
      if (!applied) {
        log.write(LogLevel::Warn, fmt::format("{} 发布加载策略失败：{}", code, applied.error()));
        dropped = std::exchange(engine, nullptr);
      } else {
        engine->learning_enabled.store((*config)->learning_enabled);
        if (auto state = slot.engine_state.lock()) {
          (*state)->kind = EngineStateKind::Loaded;
          (*state)->engine = engine;
        } else {
          report_error(log, kSlotLockBroken);
          dropped = std::exchange(engine, nullptr);
        }
      }
    } else {
      dropped = std::exchange(engine, nullptr);
    }
  }
  // Closing an engine waits for its writer: never under the slot's locks.
  dropped.reset();
  if (!engine) {
    if (auto failed = mark_slot_failed(slot, manager.env.clock()); !failed) report_error(log, failed.error());
  }
  if (auto finished = finish_slot(slot); !finished) report_error(log, finished.error());
}

}  // namespace

fs::path lexicon_path(const fs::path& pack_dir, Language language) {
  return pack_dir / fmt::format("{}.imlx", language_code(language));
}

bool installation_verified(const fs::path& packs_dir, Language language) {
  const std::string code(language_code(language));
  auto ledger = load_install_ledger(packs_dir, code);
  return ledger && quick_check_installed(packs_dir, code, *ledger);
}

namespace {

Result<FileLock> open_pack_dir_lock(const fs::path& pack_dir) {
  if (!pack_dir.has_parent_path() || !pack_dir.has_filename()) return fail("词包目录没有父路径");
  const fs::path lock_dir = pack_dir.parent_path() / ".locks";
  if (auto made = create_dirs(lock_dir, 0700); !made) {
    return fail(fmt::format("创建词包锁目录失败：{}", os_error_text(made.error())));
  }
  const std::string name = pack_dir.filename().string();
  if (!is_valid_utf8(name)) return fail("词包目录不是合法UTF-8");
  auto lock = FileLock::open(lock_dir / (name + ".lock"));
  if (!lock) return fail(fmt::format("打开词包锁失败：{}", lock.error()));
  return lock;
}

}  // namespace

Result<FileLock> pack_dir_lock(const fs::path& pack_dir, bool exclusive) {
  auto lock = open_pack_dir_lock(pack_dir);
  if (!lock) return lock;
  auto locked = exclusive ? lock->lock_exclusive() : lock->lock_shared();
  if (!locked) return fail(fmt::format("锁定词包失败：{}", locked.error()));
  return lock;
}

Result<std::optional<FileLock>> try_pack_dir_lock(const fs::path& pack_dir) {
  auto lock = open_pack_dir_lock(pack_dir);
  if (!lock) return fail(std::move(lock.error()));
  auto locked = lock->try_lock_exclusive();
  if (!locked) return fail(fmt::format("锁定词包失败：{}", locked.error()));
  if (!*locked) return std::optional<FileLock>();
  return std::optional<FileLock>(std::move(*lock));
}

Result<void> migrate_legacy_user_record(const fs::path& packs_dir, Language language, LogSink& log) {
  const std::string code(language_code(language));
  const fs::path record = packs_dir / (code + "_user.bin");
  if (!plain_file(record)) return {};
  auto read = read_data_file(record);
  if (!read) return fail(fmt::format("读取旧学习记录失败：{}", read.error()));
  if (!*read) return {};  // gone since it was seen
  const std::optional<std::string>& text = *read;
  auto store = user_model_dir(packs_dir, code, false, log);
  if (!store) return fail(std::move(store.error()));
  if (text->find('\0') != std::string::npos) return fail("模型参数包含 NUL");
  char* committed = nullptr;
  const int code_of_import = model_store_conditional_import(store->get(), text->c_str(), &committed);
  free_extern_string(committed);
  if (code_of_import == kStoreModelExists) {
    log.write(LogLevel::Warn, fmt::format("{} 学习记录目录冲突，原数据已保留", code));
    if (auto aside = set_conflicting_record_aside(record); !aside) {
      log.write(LogLevel::Warn, fmt::format("{} 旧学习记录改名失败：{}", code, aside.error()));
    }
    return {};
  }
  if (auto reported = report_model_commit(code_of_import, log); !reported) return reported;
  std::error_code error;
  if (!fs::remove(record, error) && error) return fail(legacy_copy_not_removed(error.message()));
  return {};
}

void load_language_engines(const std::shared_ptr<EngineManager>& manager, Language language,
                           const std::shared_ptr<EngineSlot>& slot) {
  EngineManager& m = *manager;
  LogSink& log = *m.env.log;
  std::shared_ptr<NativeEngine> engine;
  {
    auto load_lock = m.load_locks[static_cast<std::size_t>(language)].lock();
    if (!load_lock) {
      report_error(log, kLoadLockBroken);
    } else if (slot_is_current(m, language, *slot)) {
      if (auto built = engine_phase(manager, language, slot); built) {
        engine = std::move(*built);
      } else if (built.error().report) {
        report_error(log, built.error().text);
      }
    }
    publish_load(m, language, *slot, std::move(engine));
  }
}

}  // namespace tavn
