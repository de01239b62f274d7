// SPDX-License-Identifier: Apache-2.0
// The HUD's label and message come from the service's catalog, language names and the network's
// notices, its levels from the microphone: any text, any levels (not a number and infinities
// too), in every mode at any DPI, paint within the picture or give none.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "gfx/font_store.h"
#include "gfx/hud_painter.h"
#include "log/log_sink.h"
#include "support/fuzz_input.h"

namespace {

tavn::FontStore& fonts() {
  static tavn::NullLogSink log;
  // The system folder is the same folder: no system font lookup, which keeps the run to what it reads.
  static tavn::FontStore store(TAVN_BUILD_FONTS_DIR, std::filesystem::path(TAVN_BUILD_FONTS_DIR), log);
  return store;
}

// A level byte: most are 0..1, a few the values a broken meter could give.
float level_of(std::uint8_t byte) {
  switch (byte) {
    case 0xFF: return std::numeric_limits<float>::quiet_NaN();
    case 0xFE: return std::numeric_limits<float>::infinity();
    case 0xFD: return -std::numeric_limits<float>::infinity();
    case 0xFC: return -1.0F;
    case 0xFB: return 1e30F;
    default: return static_cast<float>(byte) / 200.0F;
  }
}

bool within(const tavn::PixelBox& box, const tavn::Pixmap& picture) {
  return box.x >= 0 && box.y >= 0 && box.x + box.width <= static_cast<float>(picture.width()) + 0.5F &&
         box.y + box.height <= static_cast<float>(picture.height()) + 0.5F;
}

}  // namespace

// Byte 0: the mode (any value: above 4 is a message), byte 1: the DPI over 2, byte 2: dark (bit 0),
// still glyph (bit 1), stop hovered (bit 2), close hovered (bit 3), the number of levels (bits
// 4-7); then that many level bytes; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  if (size < 3) return 0;
  HudView view;
  view.mode = static_cast<HudMode>(data[0]);
  view.dpi = std::uint32_t{data[1]} * 2;
  view.dark = (data[2] & 1) != 0;
  view.still_glyph = (data[2] & 2) != 0;
  view.stop_hovered = (data[2] & 4) != 0;
  view.close_hovered = (data[2] & 8) != 0;
  const std::size_t levels = std::min<std::size_t>(data[2] >> 4, size - 3);
  for (std::size_t i = 0; i < levels; ++i) view.levels.push_back(level_of(data[3 + i]));
  view.text = std::string(fuzz::as_text(data + 3 + levels, size - 3 - levels));
  view.surface = view.dark ? Color{0.16F, 0.16F, 0.18F, 1.0F} : Color{1.0F, 1.0F, 1.0F, 1.0F};
  view.text_colour = view.dark ? Color{0.95F, 0.95F, 0.96F, 1.0F} : Color{0.1F, 0.1F, 0.12F, 1.0F};
  view.accent = {0.84F, 0.16F, 0.2F, 1.0F};
  view.on_accent = {1.0F, 1.0F, 1.0F, 1.0F};

  const HudFrame frame = paint_hud(view, fonts());
  const auto shown = static_cast<std::uint8_t>(view.mode);
  if (!frame.pixmap) {
    if (frame.stop_visible || frame.close_visible) fuzz::rule_broken(__FILE__, __LINE__, "no picture, no buttons");
    return 0;
  }
  if (frame.stop_visible != (shown == 3)) fuzz::rule_broken(__FILE__, __LINE__, "stop while recording only");
  if (frame.close_visible != (shown == 3 || shown == 4)) {
    fuzz::rule_broken(__FILE__, __LINE__, "close while recording or finishing only");
  }
  if ((frame.stop_visible && !within(frame.stop_rect, *frame.pixmap)) ||
      (frame.close_visible && !within(frame.close_rect, *frame.pixmap))) {
    fuzz::rule_broken(__FILE__, __LINE__, "the buttons lie in the picture");
  }
  return 0;
}
