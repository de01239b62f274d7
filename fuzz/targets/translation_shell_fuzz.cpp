// SPDX-License-Identifier: Apache-2.0
// The translation window shows what the user typed or pasted, what a translation service answered
// and the recents file: any bytes (broken UTF-8 too) as input, result and recents texts, at any
// scroll of the input and the list, any selection and hover, in both modes, paint within their
// pictures or give none.
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "gfx/translation_shell/translation_layout.h"
#include "gfx/translation_shell/translation_shell.h"
#include "log/log_sink.h"
#include "support/fuzz_input.h"

namespace {

tavn::FontStore& fonts() {
  static tavn::NullLogSink log;
  // The system folder is the same folder: no system font lookup, which keeps the run to what it reads.
  static tavn::FontStore store(TAVN_BUILD_FONTS_DIR, std::filesystem::path(TAVN_BUILD_FONTS_DIR), log);
  return store;
}

std::optional<std::size_t> row_of(std::uint8_t byte) {
  if (byte == 0xFF) return std::nullopt;
  return byte % 64;
}

bool within(const tavn::PixelBox& box, float width, float height) {
  return box.x >= -0.5F && box.y >= -0.5F && box.x + box.width <= width + 0.5F && box.y + box.height <= height + 0.5F;
}

// Enough texts to lay every part out; the labels' own look is the button painter's concern.
tavn::TranslationStrings strings_with(std::string_view status) {
  tavn::TranslationStrings s;
  s.title = "Translate";
  s.ai_actions = {"Polish", "Correct", "Expand", "Shorten", "Continue", "Rewrite", "To Chinese", "Ask"};
  s.result_placeholder = "Nothing yet";
  s.recents_title = "Recent";
  s.status = std::string(status);
  return s;
}

}  // namespace

// Byte 0: the DPI over 2; byte 1: flags (AI mode 1, dark 2, rtl 4, vertical result 8, error 16,
// input focused 32, thumb dragged 64, recording 128); bytes 2 to 4: the input's first line, range
// and visible lines; byte 5: the list's scroll; bytes 6 and 7: the selected and hovered rows
// (0xFF none); the rest: fields split at 0x1F, the status, the input, the result, then sources and
// results of recents in pairs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  if (size < 8) return 0;
  const std::uint32_t dpi = std::uint32_t{data[0]} * 2;
  const std::uint8_t flags = data[1];
  const ToolWindowColors colors =
      tool_window_palette(resolve_skin_palette(Skin::Paper, (flags & 2) != 0), AppTheme::Paper);
  const std::vector<std::string_view> fields = fuzz::split_input(fuzz::as_text(data + 8, size - 8), "\x1F", 67);
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view{}; };

  ShellSnapshot snapshot;
  snapshot.dpi = dpi;
  snapshot.flags.ai_mode = (flags & 1) != 0;
  snapshot.flags.rtl = (flags & 4) != 0;
  snapshot.flags.voice_recording = (flags & 128) != 0;
  snapshot.flags.input_mode = static_cast<TranslationInputMode>(data[7] % 3);
  snapshot.flags.input_empty = field(1).empty();
  snapshot.flags.has_result = !field(2).empty();
  snapshot.ai_action = data[6] % 8;
  snapshot.input_text = field(1);
  snapshot.result_text = field(2);
  snapshot.result_vertical = (flags & 8) != 0;
  snapshot.status_is_error = (flags & 16) != 0;
  for (std::size_t i = 3; i + 1 < fields.size() || i == 3; i += 2) {
    snapshot.recents.push_back({std::string(field(i)), std::string(field(i + 1)), "cloud", "auto", "en"});
  }
  snapshot.recents_selected = row_of(data[6]);
  if ((flags & 32) != 0) snapshot.focused = TranslationElement{TranslationControl::input, 0, 0};
  snapshot.hovered = TranslationElement{TranslationControl::ai_action, 0, static_cast<std::uint64_t>(data[7] % 8)};

  const TranslationStrings strings = strings_with(field(0));
  const TranslationLayout layout = translation_text_layout(strings, snapshot.ai_action, dpi, snapshot.flags, fonts());
  const std::optional<Pixmap> shell = paint_translation_shell_layout(layout, snapshot, colors, fonts());
  CHECK(shell.has_value());
  CHECK(shell->width() == static_cast<std::uint32_t>(layout.width));
  CHECK(shell->height() == static_cast<std::uint32_t>(layout.height));

  // The live surface with the input scrolled anywhere.
  SurfacePaintState surface;
  surface.input_first_line = fuzz::scroll_byte(data[2], 1.0F);
  surface.input_range = fuzz::scroll_byte(data[3], 1.0F);
  surface.input_visible = fuzz::scroll_byte(data[4], 0.25F);
  surface.input_focused = (flags & 32) != 0;
  surface.input_thumb_dragged = (flags & 64) != 0;
  surface.status_is_error = snapshot.status_is_error;
  if (const std::optional<PixelBox> thumb = input_scroll_thumb(layout, surface)) {
    const TranslationRect& track = layout.input_scrollbar;
    CHECK(thumb->height <= static_cast<float>(track.h) + 0.001F);
    CHECK(thumb->y >= static_cast<float>(track.y) - 0.001F);
    CHECK(thumb->y + thumb->height <= static_cast<float>(track.y + track.h) + 0.001F);
  }
  std::optional<Pixmap> window = Pixmap::create(static_cast<std::uint32_t>(layout.width),
                                                static_cast<std::uint32_t>(layout.height));
  CHECK(window.has_value());
  paint_translation_surface(*window, layout, surface, colors, fonts());

  // The live recents list scrolled anywhere, its thumb inside the list.
  const float s = static_cast<float>(std::max(dpi, 96U)) / 96.0F;
  const std::vector<float> heights = recents_row_heights(snapshot.recents, dpi, fonts());
  const float list_width = 200.0F * s;
  const float list_height = 160.0F * s;
  RecentsRowsState rows;
  rows.scroll = fuzz::scroll_byte(data[5], 8.0F);
  rows.selected = snapshot.recents_selected;
  rows.hovered = row_of(data[7]);
  rows.focused = (flags & 32) != 0;
  rows.thumb_dragged = (flags & 64) != 0;
  rows.rtl = snapshot.flags.rtl;
  const RecentsListGeometry geometry = recents_list_geometry(heights, list_width, list_height, rows.scroll, s);
  if (geometry.thumb) CHECK(within(*geometry.thumb, list_width, list_height));
  std::optional<Pixmap> list = Pixmap::create(static_cast<std::uint32_t>(list_width), static_cast<std::uint32_t>(list_height));
  CHECK(list.has_value());
  paint_recents_rows(*list, snapshot.recents, heights, rows, s, colors, fonts());
  return 0;
}
