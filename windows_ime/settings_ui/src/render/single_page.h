// SPDX-License-Identifier: Apache-2.0
#pragma once
// --render-page: one page of the sample states at the window's size (1000 × 720 DIP, the height
// from TAVN_RENDER_HEIGHT when set) and the DPI's scale, with the sign-in sheet and a confirmation
// dialog over it on request, or as a navigation target leaves the window shown at it. With
// TAVN_RENDER_API_BASE set, the sync, account, word-pack and offline pages are drawn from their own
// jobs against that API and the running service instead, the window holding settings.json with
// the run's look over it (render/live_page_data.h).
#include <expected>
#include <string>

#include "render_cli/render_page_options.h"

namespace tavn::settings_render {

struct SinglePageFailure {
  bool unknown_page = false;  // the text is then the page name as given
  std::string text;
};

std::expected<void, SinglePageFailure> render_single_page(const settings_shell::RenderPageOptions& options);

}  // namespace tavn::settings_render
