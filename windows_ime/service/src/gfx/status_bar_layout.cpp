// SPDX-License-Identifier: Apache-2.0
#include "gfx/status_bar_layout.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/backdrop_catalog.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

// Turns the bar's input into pixel positions. The DPI becomes a set of scaled metrics, shaped text
// widths become item widths, and items are placed left to right after the drag handle, then
// flipped if the bar is mirrored. The painter calls the same label and caption functions when it
// draws, so a change to a text, its font language or its weight must reach both the measuring and
// the drawing, or texts no longer fit their items.
float caption_width(FontStore& store, std::string_view caption, float size) {
  const Language language = caption_language(caption);
  return shaped_text_width(store, language, caption, size, written_right_to_left(language), 1);
}

}  // namespace

// Malformed UTF-8 decodes to a negative value and is skipped along with ASCII by the `c < 0x80`
// test. Characters outside the four ranges don't end the scan either, so "PDF" and a Chinese
// caption both run to the end and give Zh. The length is clamped because the index is 32 bits
// wide.
Language caption_language(std::string_view caption) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(caption.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(caption.size(), INT32_MAX));
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0x80) continue;
    if (c >= 0x0600 && c <= 0x06FF) return Language::Ug;
    if (c >= 0x0F00 && c <= 0x0FFF) return Language::Bo;
    if (c >= 0x1800 && c <= 0x18AF) return Language::Mvf;
    if (c >= 0x0400 && c <= 0x04FF) return Language::MnCyrl;
  }
  return Language::Zh;
}

// Boxes and gaps are rounded to whole pixels, while the text size keeps its fraction: 144 DPI
// gives a scale of 1.5 and a text size of 19.5. A DPI under 48, zero included, counts as 48, so
// the scale never falls below 0.5.
StatusBarMetrics status_bar_metrics(std::uint32_t dpi) {
  const StatusBarSpec& bar = backdrop_catalog().status_bar;
  StatusBarMetrics m;
  m.s = static_cast<float>(std::max<std::uint32_t>(dpi, 48)) / 96.0F;
  m.height = std::round(bar.height * m.s);
  m.pad = std::round(bar.horizontal_padding * m.s);
  m.gap = std::round(bar.gap * m.s);
  m.icon_width = std::round(bar.icon_button_width * m.s);
  m.drag = std::round(bar.drag_handle_width * m.s);
  m.text_size = 13.0F * m.s;
  return m;
}

StatusBarLabel status_bar_label(const StatusBarInput& input) {
  // Indexed by the language number, so the order must follow the Language values. A number past
  // the end falls back to "En", as Latin mode does.
  static constexpr std::array<std::string_view, 7> kLabels{"BO", "MO", "MN", "UG", "KK", "中", "En"};
  if (input.latin_mode || input.language >= kLabels.size()) return {"En", Language::Latin};
  const std::string_view label = kLabels[input.language];
  return {std::string(label), label == "中" ? Language::Zh : Language::Latin};
}

std::string status_caption(const StatusBarInput& input, StatusItemKind kind) {
  switch (kind) {
    case StatusItemKind::Voice:
      if (input.voice == StatusBarVoice::Recording) return std::string(ui_text(input.strings, "toolbar.voice_stop"));
      if (input.voice == StatusBarVoice::Finishing) return std::string(ui_text(input.strings, "toolbar.voice_finishing"));
      return std::string(ui_text(input.strings, "toolbar.voice"));
    case StatusItemKind::ScreenOcr: return std::string(ui_text(input.strings, "toolbar.ocr"));
    case StatusItemKind::DocumentOcr: return "PDF";
    case StatusItemKind::Translate: return std::string(ui_text(input.strings, "item.tr.translate"));
    case StatusItemKind::Settings: return std::string(ui_text(input.strings, "tray.settings"));
    default: return {};
  }
}

std::optional<StatusBarLayout> lay_out_status_bar(const StatusBarInput& input, FontStore& store, bool collapsed,
                                                  bool mirrored) {
  StatusBarLayout layout;
  const StatusBarSpec& bar = backdrop_catalog().status_bar;
  const StatusBarMetrics m = status_bar_metrics(input.dpi);
  layout.metrics = m;
  const float s = m.s;
  const float t = m.text_size;
  // x is the left edge of the next item. `place` leaves it one gap past the item just added.
  float x = m.pad + m.drag + m.gap;
  const auto place = [&](StatusItemKind kind, float width) {
    layout.items.push_back({x, 0.0F, width, m.height, kind});
    x += width + m.gap;
  };
  const StatusBarLabel label = status_bar_label(input);
  const float label_text = shaped_text_width(store, label.chain, label.text, t, false, 2);
  place(StatusItemKind::Label, std::round(std::max(label_text + 14.0F * s, bar.icon_button_width * s)));
  if (!collapsed) {
    // Latin mode is not looked at here, so the punctuation button stays in a Chinese bar while the
    // label reads "En".
    const bool chinese = input.language == static_cast<std::uint8_t>(Language::Zh);
    place(StatusItemKind::LanguageMenu, m.icon_width);
    if (chinese) {
      // Always the Chinese pair, so the item keeps its width when the punctuation changes.
      const float pair = shaped_text_width(store, Language::Zh, "，。", 1.1F * t, false, 0);
      place(StatusItemKind::Punctuation, std::round(std::max(12.0F * s + pair, bar.punct_min_width * s)));
    }
    if (input.show_emoji) place(StatusItemKind::Emoji, m.icon_width);
    place(StatusItemKind::Phrases, m.icon_width);
    for (const StatusItemKind kind : {StatusItemKind::ScreenOcr, StatusItemKind::DocumentOcr, StatusItemKind::Translate,
                                      StatusItemKind::Voice, StatusItemKind::Settings}) {
      float caption = 0.0F;
      if (kind == StatusItemKind::Voice) {
        // Reserves the widest of the three voice captions, so the buttons don't shift when
        // recording starts or ends.
        for (const StatusBarVoice state : {StatusBarVoice::Idle, StatusBarVoice::Recording, StatusBarVoice::Finishing}) {
          StatusBarInput as = input;
          as.voice = state;
          caption = std::max(caption, caption_width(store, status_caption(as, kind), t));
        }
      } else {
        caption = caption_width(store, status_caption(input, kind), t);
      }
      // The 38 units are 10 before the icon, 20 for the icon, 4 between icon and caption and 4
      // after the caption. The painter uses the same offsets.
      place(kind, std::round(std::max(caption + 38.0F * s, m.icon_width)));
    }
  }
  // Takes back the gap that followed the last item before adding the right padding.
  layout.width = std::ceil(x - m.gap + m.pad);
  layout.handle_left = m.pad;
  layout.handle_right = m.pad + m.drag;
  // The metrics come from the catalogue's numbers, so values that are not finite or are out of
  // range end the layout before a picture size is made from them.
  if (!std::isfinite(m.pad) || !std::isfinite(layout.handle_right) || !std::isfinite(m.height) ||
      layout.handle_right < m.pad || m.height < 0.0F || m.height > static_cast<float>(kMaxPixmapWidth)) {
    return std::nullopt;
  }
  if (mirrored) {
    layout.handle_left = layout.width - m.pad - m.drag;
    layout.handle_right = layout.width - m.pad;
    // Written as a negation so that a NaN edge is refused too.
    if (!(layout.handle_left <= layout.handle_right)) return std::nullopt;
    // Flips each box about the bar's middle: in a bar 400 wide, an item at 30 with width 50 moves
    // to 320. The vector keeps its order, so the label stays first although it now lies rightmost.
    for (StatusItem& item : layout.items) item.x = layout.width - item.x - item.width;
  }
  const auto picture = picture_size_at_least_one(layout.width, m.height);
  if (!picture) return std::nullopt;
  layout.picture = *picture;
  return layout;
}

}  // namespace tavn
