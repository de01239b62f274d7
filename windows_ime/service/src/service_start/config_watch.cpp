// SPDX-License-Identifier: Apache-2.0
#include "service_start/config_watch.h"

#include <cstdint>
#include <thread>
#include <utility>

#include "control/control_handlers.h"
#include "shared_state/ui_post.h"
#include "store/settings_store.h"
#include "threads/named_thread.h"

namespace tavn {

void config_watch_loop(std::shared_ptr<SettingsStore> store, std::shared_ptr<UiHandle> ui,
                       std::chrono::milliseconds period) {
  std::uint64_t seen = store->change_counter.load();
  while (!store->watcher_stop.load()) {
    std::this_thread::sleep_for(period);
    reload_settings(*store);
    const std::uint64_t version = store->change_counter.load();
    if (version == seen) continue;
    // Without a window this only drops the request: the change is taken as seen all the same.
    request_redraw(*ui);
    seen = version;
  }
}

bool start_config_watch(std::shared_ptr<SettingsStore> store, std::shared_ptr<UiHandle> ui,
                        std::chrono::milliseconds period) {
  return start_named_thread(std::string(kConfigWatchThread),
                            [store = std::move(store), ui = std::move(ui), period]() mutable {
                              config_watch_loop(std::move(store), std::move(ui), period);
                            });
}

}  // namespace tavn
