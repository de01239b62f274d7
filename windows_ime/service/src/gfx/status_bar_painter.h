// SPDX-License-Identifier: Apache-2.0
#pragma once
// The floating status bar's picture: the language label and the tool buttons laid out in a
// rounded bar (over the skin's backdrop when it has one), with the rectangles the window hit-tests.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "settings/settings_values.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

enum class StatusItemKind : std::uint8_t {
  Label = 0,
  LanguageMenu = 1,
  Punctuation = 2,
  Emoji = 3,
  Phrases = 4,
  Voice = 5,
  ScreenOcr = 6,
  DocumentOcr = 7,
  Translate = 8,
  Settings = 9,
};
inline constexpr std::uint8_t kNoStatusItem = 255;

enum class StatusBarVoice : std::uint8_t { Idle = 0, Recording = 1, Finishing = 2 };

// In this order: background, border, foreground, pill fill, pill text, handle, hover fill, pressed fill.
using StatusBarColors = std::array<Color, 8>;

// The bar's eight colours out of the tool-window colour set.
StatusBarColors status_bar_colors(const ToolWindowColors& tool);

struct StatusBarInput {
  UiTables strings;
  std::uint32_t dpi = 96;
  StatusBarColors colors{};
  bool dark = false;
  Backdrop backdrop = Backdrop::None;
  std::uint8_t hover_kind = kNoStatusItem;
  std::uint8_t pressed_kind = kNoStatusItem;
  std::uint8_t language = 5;  // a Language
  StatusBarVoice voice = StatusBarVoice::Idle;
  bool show_emoji = false;
  bool latin_mode = false;
  bool chinese_punct = false;
};

struct StatusItem {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  StatusItemKind kind = StatusItemKind::Label;
  friend bool operator==(const StatusItem&, const StatusItem&) = default;
};

struct StatusBarPaint {
  Pixmap picture;
  std::vector<StatusItem> items;  // in layout order
  float handle_left = 0.0F;
  float handle_top = 0.0F;
  float handle_right = 0.0F;
  float handle_bottom = 0.0F;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Nothing when the bar cannot be laid out. `collapsed` shows the label alone; `mirrored` lays the
// bar out from right to left.
std::optional<StatusBarPaint> paint_status_bar(const StatusBarInput& input, FontStore& store, bool collapsed,
                                               bool mirrored);

// The language a caption is drawn in, from its first character outside ASCII that decides.
Language caption_language(std::string_view caption);

}  // namespace tavn
