#include "service_start/hotword_overlays.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "data_files/read_data_file.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/utf8.h"
#include "offline/wordpack_overlay.h"
#include "offline/wordpack_store.h"
#include "service_start/hotword_settings.h"

namespace tavn {
namespace {

// The thread holds the engine only while it works on it, so that an engine unloaded meanwhile is
// closed by its last session and not kept for the length of a download.
std::function<std::shared_ptr<NativeEngine>()> owner_while_alive(const std::shared_ptr<NativeEngine>& owner) {
  return [weak = std::weak_ptr<NativeEngine>(owner)] { return weak.lock(); };
}

void start_refresh(const std::filesystem::path& packs_dir, const std::shared_ptr<SettingsStore>& store,
                   Language language, const std::shared_ptr<NativeEngine>& owner, const std::string& api_base_url,
                   const HotwordOverlayEnv& env) {
  auto body = [packs_dir, store, language, owner = owner_while_alive(owner),
               client = wordpack_client_agent(api_base_url), now_ms = env.now_ms] {
    hotword_refresh_task(HotwordRefresh{
        .packs_dir = packs_dir,
        .client = client,
        .language = language,
        .owner = owner,
        .hotwords_on = [store] { return hotword_settings(*store).hotwords_enabled; },
        .now_ms = now_ms,
        .log = settings_store_log(*store),
    });
  };
  (void)env.start_thread(std::string(kHotwordThread), std::move(body));
}

}  // namespace

bool put_overlay_file(NativeEngine& engine, std::string_view name, const std::filesystem::path& path) {
  const std::optional<std::string> text = read_data_file_or_none(path);
  if (!text || !is_valid_utf8(*text)) return false;
  put_overlay_and_wait(engine, name, *text);
  return true;
}

EngineLoadedObserver hotword_overlay_provider(std::filesystem::path packs_dir, std::shared_ptr<SettingsStore> store,
                                              HotwordOverlayEnv env) {
  return [packs_dir = std::move(packs_dir), store = std::move(store), env = std::move(env)](
             Language language, const std::shared_ptr<NativeEngine>& owner) {
    hotword_overlay_loader(packs_dir, store, language, owner, env);
  };
}

void hotword_overlay_loader(const std::filesystem::path& packs_dir, const std::shared_ptr<SettingsStore>& store,
                            Language language, const std::shared_ptr<NativeEngine>& owner,
                            const HotwordOverlayEnv& env) {
  const HotwordSettings settings = hotword_settings(*store);
  LogSink& log = settings_store_log(*store);
  const std::string_view code = language_code(language);
  std::size_t count = 0;
  for (const WordPackInstalled& pack : list_wordpacks(packs_dir, code, log)) {
    if (pack.enabled) count += put_overlay_file(*owner, pack.id, wordpack_tsv_path(packs_dir, code, pack.id, log)) ? 1 : 0;
  }
  if (settings.hotwords_enabled) {
    count += put_overlay_file(*owner, kHotwordsOverlay, hotwords_file_path(packs_dir, code, log)) ? 1 : 0;
  }
  if (count > 0) log.write(LogLevel::Info, fmt::format(fmt::runtime(kOverlaysLoadedLine), code, count));
  // Started with hot words off too: the task then takes the list out.
  start_refresh(packs_dir, store, language, owner, settings.api_base_url, env);
}

bool hotwords_fresh(std::uint64_t refreshed_at, std::uint64_t now) {
  const std::uint64_t elapsed = now > refreshed_at ? now - refreshed_at : 0;
  return elapsed < kHotwordRefreshIntervalMs;
}

void hotword_refresh_task(const HotwordRefresh& task) {
  const std::string code(language_code(task.language));
  if (!task.hotwords_on()) {
    if (std::shared_ptr<NativeEngine> owner = task.owner()) remove_overlay(*owner, kHotwordsOverlay);
    return;
  }
  const std::optional<HotState> state = read_hotword_state(task.packs_dir, code, task.log);
  const std::uint64_t now = task.now_ms();
  if (state && hotwords_fresh(state->refreshed_at, now)) return;
  std::optional<std::string_view> etag;
  if (state) etag = state->etag;
  const auto fetched = download_wordpack(task.client, std::string(kHotwordsPathPrefix) + code, etag);
  if (!fetched) return;
  if (const auto* unchanged = std::get_if<WordPackNotModified>(&*fetched)) {
    save_hotwords(task.packs_dir, code, std::nullopt, unchanged->etag, now, task.log);
    return;
  }
  const WordPackFetched& list = std::get<WordPackFetched>(*fetched);
  save_hotwords(task.packs_dir, code, list.body, list.etag, now, task.log);
  // Put from the file, so that a failed write loads the list still on disk.
  if (std::shared_ptr<NativeEngine> owner = task.owner()) {
    (void)put_overlay_file(*owner, kHotwordsOverlay, hotwords_file_path(task.packs_dir, code, task.log));
  }
}

}  // namespace tavn
