// SPDX-License-Identifier: Apache-2.0
#pragma once
// The real run of --render-page: with TAVN_RENDER_API_BASE set, the sync and account pages are
// drawn from the data root's files and what the page's own jobs bring back from that API (a
// developer's fake one), instead of from the samples; the word-pack and offline pages from what
// the running service answers their jobs.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/page_data.h"
#include "render/render_context.h"
#include "settings/settings.h"

namespace tavn::settings_render {

inline constexpr std::string_view kRenderApiBaseVariable = "TAVN_RENDER_API_BASE";
inline constexpr std::chrono::milliseconds kLiveJobsWait{10'000};

// The API base of a real run: the variable when set and not empty.
std::optional<std::string> render_api_base();

// The pages a real run draws from their jobs.
bool drawn_live(std::string_view page_id);

// The settings the window of a real run holds: settings.json as the window reads it (the offline
// languages the download takes, among others), with the run's look and API base over it.
Settings live_settings(const Settings& look, const std::filesystem::path& settings_json, std::string api_base);

// start (the sample state of the page) with its account data reloaded from the data root, then the
// page's jobs started against api_base and their events applied as they arrive (also those of jobs
// the events start), until none runs or waits, or wait has passed: what is there by then is drawn.
settings_model::PageData live_page_data(const RenderContext& context, std::string_view page_id, std::string api_base,
                                        settings_model::PageData start, std::chrono::milliseconds wait = kLiveJobsWait);

}  // namespace tavn::settings_render
