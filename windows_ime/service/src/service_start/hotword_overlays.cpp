// SPDX-License-Identifier: Apache-2.0
#include "service_start/hotword_overlays.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

#include "engine_mgr/native_engine.h"
#include "offline/wordpack_context.h"
#include "offline/wordpack_overlay.h"
#include "offline/wordpack_store.h"
#include "offline/hotword_settings.h"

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

void hotword_refresh_task(const HotwordRefresh& task) {
  const WordPackContext context{task.packs_dir, task.language, std::string(language_code(task.language)), task.client,
                                task.owner,     task.hotwords_on, task.now_ms, task.log};
  refresh_hotwords(context, HotwordFetch::when_stale);
}

}  // namespace tavn
