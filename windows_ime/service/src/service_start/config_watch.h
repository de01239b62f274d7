// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings watcher, thread "tavn-config-watch": every period it re-reads the data files other
// programs change and asks the UI thread for one redraw per change it saw.
#include <chrono>
#include <memory>
#include <string_view>

namespace tavn {

class SettingsStore;
struct UiHandle;

inline constexpr std::string_view kConfigWatchThread = "tavn-config-watch";
inline constexpr std::chrono::milliseconds kConfigWatchPeriod{500};

// Sleeps a period, reloads, and requests a redraw when the configuration version moved, until the
// store's watcher_stop is set. A change seen while the UI host has no window is only remembered:
// it is never posted, not later either.
void config_watch_loop(std::shared_ptr<SettingsStore> store, std::shared_ptr<UiHandle> ui,
                       std::chrono::milliseconds period = kConfigWatchPeriod);

// Starts config_watch_loop on its named thread; false when the system refused the thread.
bool start_config_watch(std::shared_ptr<SettingsStore> store, std::shared_ptr<UiHandle> ui,
                        std::chrono::milliseconds period = kConfigWatchPeriod);

}  // namespace tavn
