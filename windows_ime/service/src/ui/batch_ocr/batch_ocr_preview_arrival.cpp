// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_preview_arrival.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gfx/png.h"
#include "platform/window_system/window_painting.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Takes a rendered page picture from the window's channel and turns it into what the result pane
// shows: either an image or an error text. The request id decides whether the message still
// belongs to the wanted preview, and the channel is given up after one message in either case.
std::string window_text_of(const BatchOcrWindow& window, std::string_view key) {
  return window.context ? current_ui_text(*window.context, key) : std::string(key);
}

void show_arrived(BatchOcrWindow& window, PagePreview& preview) {
  if (const auto* key = std::get_if<std::string>(&preview.result)) {
    // A string result is a catalog key for the error, so it is translated here.
    window.preview_error_text = window_text_of(window, *key);
    window.preview_image.reset();  // the pane shows a picture before any text
    return;
  }
  Result<Pixmap> image = decode_png(std::get<std::vector<std::uint8_t>>(preview.result));
  if (!image) {
    ui_log().write(LogLevel::Warn, "批量识字预览：" + image.error());
    window.preview_error_text = window_text_of(window, "batch_ocr.file_error");
    window.preview_image.reset();
    return;
  }
  window.preview_image = std::move(*image);
  // An error left from an earlier page goes once a picture has decoded.
  window.preview_error_text.clear();
}

}  // namespace

void take_arrived_preview(BatchOcrWindow& window) {
  if (!window.preview_channel) return;
  std::optional<PagePreview> preview = window.preview_channel->try_receive();
  if (!preview) return;
  // With no preview_key, or another page's, the message is taken but changes nothing on screen.
  if (window.preview_key && *window.preview_key == preview->request_id) {
    show_arrived(window, *preview);
    if (const auto pane = batch_ocr_child(window, kBatchResultPaneId)) (void)invalidate_rect(*pane, std::nullopt, false);
  }
  window.preview_channel.reset();
}

}  // namespace tavn
