// SPDX-License-Identifier: Apache-2.0
#include "render/live_page_data.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "ime_core/platform/process.h"
#include "settings_file/client_config_offer.h"
#include "settings_file/data_file_paths.h"
#include "settings_file/settings_transaction.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/page_data_reload.h"
#include "window/page_jobs.h"
#include "window/window_jobs_setup.h"

namespace tavn::settings_render {
namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

// The page shown, as start_page_jobs finds it.
void show_page(const RenderContext& context, settings_window::SettingsWindowState& state, std::string_view page_id) {
  state.page_models = page_model(context, state.page_data);
  const auto found = std::ranges::find(state.page_models, page_id, &settings_model::SettingsPage::id);
  state.current_page = found == state.page_models.end() ? 0 : static_cast<std::size_t>(found - state.page_models.begin());
}

}  // namespace

std::optional<std::string> render_api_base() {
  std::optional<std::string> base = environment_value(kRenderApiBaseVariable);
  if (!base || base->empty()) return std::nullopt;
  return base;
}

bool drawn_live(std::string_view page_id) {
  return page_id == "sync" || page_id == "account" || page_id == "wordpacks" || page_id == "offline_ai";
}

Settings live_settings(const Settings& look, const std::filesystem::path& settings_json, std::string api_base) {
  Settings settings = with_look_of(settings_file::read_settings_locked(settings_json), look);
  settings.api_base_url = std::move(api_base);
  return settings;
}

settings_model::PageData live_page_data(const RenderContext& context, std::string_view page_id, std::string api_base,
                                        settings_model::PageData start, std::chrono::milliseconds wait) {
  // The window's own handling of the page jobs' results: the profile, the devices, the backups.
  settings_window::install_window_jobs(settings_file::settings_json_path());
  settings_window::SettingsWindowState state(
      FontStore(context.fonts.installation_fonts_dir(), context.fonts.system_fonts_dir(), context.fonts.log()));
  state.settings = context.settings;
  state.settings.api_base_url = std::move(api_base);
  // The data folder the window would read: the one its settings.json lies in.
  state.settings_path = settings_file::settings_json_path();
  state.data_dir = state.settings_path.parent_path();
  state.client_config_path = settings_file::client_config_json_path();
  state.page_data = std::move(start);
  // Reloaded while the page is shown, as the window's own reload finds it: the offline page stays
  // offered until its status comes, though client-config.json may not offer it.
  show_page(context, state, page_id);
  settings_window::reload_page_data(state);
  show_page(context, state, page_id);
  settings_window::start_page_jobs(state);

  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!settings_window::jobs_settled() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    for (settings_control::JobEvent& event : settings_window::take_job_results()) (void)settings_window::apply_job_event(state, event);
  }
  for (settings_control::JobEvent& event : settings_window::take_job_results()) (void)settings_window::apply_job_event(state, event);
  return std::move(state.page_data);
}

}  // namespace tavn::settings_render
