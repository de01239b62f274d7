// SPDX-License-Identifier: Apache-2.0
#include "render/confirm_pictures.h"

#include <array>

#include "layout/frame_layout.h"
#include "window/confirm_dialog.h"
#include "window/confirm_dialog_paint.h"
#include "window/frame_overlays.h"

namespace tavn::settings_render {
namespace {

// Finds a confirmation question by the name of its action in a constant table and draws its dialog
// over a picture that already holds the page. The table stores catalog keys instead of words, so
// the dialog follows the interface language of the context it is drawn with.
constexpr std::array<ConfirmQuestion, 2> kQuestions = {{
    {"reset_defaults", "dlg.reset_defaults.title", "dlg.reset_defaults.body", "ui.ok", true},
    {"enable_clipboard_sync", "dlg.sync_clip.title", "dlg.sync_clip.body", "ui.ok", false},
}};

}  // namespace

std::optional<ConfirmQuestion> confirm_question(std::string_view kind) {
  for (const ConfirmQuestion& question : kQuestions) {
    // The copy's string views point at literals, so the question stays valid however long the
    // caller keeps it.
    if (question.kind == kind) return question;
  }
  return std::nullopt;
}

// pages, page, scroll and size must be those the picture was drawn with: the layout is worked out
// again here, not taken from the picture.
void compose_confirm_dialog(RenderContext& context, Pixmap& picture,
                            std::span<const settings_model::SettingsPage> pages, std::size_t page, float scroll,
                            const PictureSize& size, const ConfirmQuestion& question) {
  // The page's own layout, for its caption buttons and text direction.
  const settings_layout::PageLayout layout = settings_layout::layout_frame_clamped(
      pages, page, static_cast<float>(size.width), static_cast<float>(size.height), scroll, size.scale, context.fonts,
      static_cast<std::uint8_t>(context.settings.backdrop), context.rtl);
  // Title and body go in as looked-up text, the confirming button as its catalog key.
  const settings_window::ConfirmDialog dialog = settings_window::make_confirm_dialog(
      context.strings, ui_text(context.strings, question.title_key), ui_text(context.strings, question.body_key),
      question.confirm_key, question.danger, 0);
  settings_window::paint_confirm_dialog(picture, dialog, layout, settings_window::caption_state_word(false, false, {}),
                                        size.scale, context.colours, context.fonts);
}

}  // namespace tavn::settings_render
