// SPDX-License-Identifier: Apache-2.0
#include "window/running_apps.h"

#include <algorithm>
#include <map>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/process.h"
#include "platform/process_image.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

namespace {

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool listed(const TopLevelWindowFacts& window, std::int64_t own_process) {
  return window.visible && !window.title.empty() && (window.ex_style & kWsExToolWindow) == 0 &&
         window.process != own_process;
}

}  // namespace

std::vector<RunningApp> collect_running_apps(const RunningWindowSource& source) {
  std::map<std::string, std::string> by_key;  // ordered by the keys' bytes
  for (const TopLevelWindowFacts& window : source.windows()) {
    if (!listed(window, source.own_process)) continue;
    const std::optional<std::filesystem::path> image = source.image_path(window.process);
    if (!image) continue;
    std::string name = image->filename().string();
    if (name.empty() || !is_valid_utf8(name)) continue;
    std::string key = ascii_lower(name);
    by_key.try_emplace(std::move(key), std::move(name));
  }
  std::vector<RunningApp> apps;
  apps.reserve(by_key.size());
  for (auto& [key, name] : by_key) apps.push_back(RunningApp{std::move(name), key});
  return apps;
}

RunningWindowSource window_system_source() {
  return RunningWindowSource{
      .windows =
          [] {
            std::vector<TopLevelWindowFacts> facts;
            for (WindowHandle window : top_level_windows()) {
              const std::optional<WindowThreadProcess> owner = window_thread_process(window);
              if (!owner) continue;
              facts.push_back(TopLevelWindowFacts{
                  .visible = is_window_visible(window),
                  .title = window_text(window),
                  .ex_style = static_cast<std::uint32_t>(get_window_long(window, WindowLong::ExStyle)),
                  .process = owner->process,
              });
            }
            return facts;
          },
      .image_path = [](std::int64_t process) { return settings_platform::process_image_path(process); },
      .own_process = current_process_id(),
  };
}

std::vector<RunningApp> list_running_apps() { return collect_running_apps(window_system_source()); }

}  // namespace tavn::settings_window
