// SPDX-License-Identifier: Apache-2.0
#pragma once
// The confirmation questions the page-rendering command can show over a page, by the name of the
// action that asks them, and the dialog composed over a page picture through the window's own
// dialog painter: with nothing hovered or pressed and the focus where the open dialog starts.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "gfx/pixmap.h"
#include "model/page_model.h"
#include "render/page_pictures.h"
#include "render/render_context.h"

namespace tavn::settings_render {

struct ConfirmQuestion {
  std::string_view kind;
  std::string_view title_key;
  std::string_view body_key;
  std::string_view confirm_key;
  bool danger = false;
};

// "reset_defaults" (dangerous, so Cancel has the focus) and "enable_clipboard_sync" (the
// confirming button has it); none for another name.
std::optional<ConfirmQuestion> confirm_question(std::string_view kind);

// page_picture's picture of that page, scroll and size with the question's dialog over it.
void compose_confirm_dialog(RenderContext& context, Pixmap& picture,
                            std::span<const settings_model::SettingsPage> pages, std::size_t page, float scroll,
                            const PictureSize& size, const ConfirmQuestion& question);

}  // namespace tavn::settings_render
