// SPDX-License-Identifier: Apache-2.0
// Candidate texts come from packs, phrases and the network: any bytes, in any script, layout,
// DPI and viewport, paint or give none, and a viewport stays within its content.
#include <filesystem>
#include <string>
#include <vector>

#include "render/candidate_painter.h"
#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "log/log_sink.h"
#include "support/fuzz_input.h"

namespace {

tavn::FontStore& fonts() {
  static tavn::NullLogSink log;
  // The system folder is the same folder: no system font lookup, which keeps the run to what it reads.
  static tavn::FontStore store(TAVN_BUILD_FONTS_DIR, std::filesystem::path(TAVN_BUILD_FONTS_DIR), log);
  return store;
}

}  // namespace

// Byte 0: script (low 3 bits), layout (bits 4-5), emoji (bit 6), dark (bit 7); byte 1: the DPI
// over 4; byte 2: the skin; byte 3: selection, hover and paging; byte 4: the viewport's height
// over 4 (0: none); then the candidates, separated by U+001F.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  if (size < 5) return 0;
  CandidateView view;
  view.script = static_cast<Language>(data[0] % 7);
  view.layout = static_cast<CandidateArrangement>((data[0] >> 4) % 3);
  view.emoji_font = (data[0] & 0x40) != 0;
  view.dpi = std::uint32_t{data[1]} * 4;
  constexpr int kSkinCount = static_cast<int>(Skin::BerryBubble) + 1;
  view.skin = resolve_skin_palette(static_cast<Skin>(data[2] % kSkinCount), (data[0] & 0x80) != 0);
  const std::vector<std::string_view> texts = fuzz::split_input(fuzz::as_text(data + 5, size - 5), "\x1F", 40);
  for (const std::string_view text : texts) {
    CandidateEntry entry{std::string(text), std::nullopt, 0, 0, 0};
    entry.marker = static_cast<std::uint8_t>(text.size() % 2);
    view.candidates.push_back(std::move(entry));
  }
  if (!view.candidates.empty() && (data[3] & 0x80) != 0) {
    view.candidates.front().kind = kNumberedCandidateKind;
    view.candidates.front().number = data[3];
  }
  view.selected = (data[3] & 0x40) != 0 ? kNoCandidateSelected : data[3] % 16;
  if ((data[3] & 0x20) != 0) view.hovered = data[3] % 8;
  view.page_count = (data[3] & 0x10) != 0 ? 2 : 1;
  view.button_hover = data[3] & 1;

  CandidateViewport viewport;
  std::optional<CandidateViewportArgument> argument;
  if (data[4] != 0) argument = CandidateViewportArgument{&viewport, std::uint32_t{data[4]} * 4, (data[3] & 2) != 0};
  const auto painted = paint_candidate_window(view, fonts(), argument);
  if (!painted) return 0;
  if (painted->cells.size() != view.candidates.size()) fuzz::rule_broken(__FILE__, __LINE__, "a cell per candidate");
  if (argument && (viewport.visible > viewport.full || viewport.offset + viewport.visible > viewport.full)) {
    fuzz::rule_broken(__FILE__, __LINE__, "the viewport stays within its content");
  }
  if (argument && painted->pixmap.height() != std::max(viewport.visible, 1U)) {
    fuzz::rule_broken(__FILE__, __LINE__, "the picture is as tall as the window");
  }
  return 0;
}
