// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where everything of the translation and AI window goes, computed from its texts and a few state
// flags: the window size, every child control's rectangle, the regions the painter fills, the
// wrapped status lines and the free text blocks. Pure: no window, no system call.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/translation_shell/translation_records.h"

namespace tavn {

// Pixels at the window's DPI.
struct TranslationRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  friend bool operator==(const TranslationRect&, const TranslationRect&) = default;
};

enum class TextAlign : std::uint8_t { start = 0, end = 1 };

struct TranslationTextBlock {
  std::string text;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  TextAlign align = TextAlign::start;
  friend bool operator==(const TranslationTextBlock&, const TranslationTextBlock&) = default;
};

// One control to show; a kind without an entry is hidden.
struct TranslationEntry {
  TranslationControl kind = TranslationControl::close;
  std::uint8_t sub = 0;
  std::uint64_t index = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  friend bool operator==(const TranslationEntry&, const TranslationEntry&) = default;
};

// The window's state that moves things.
struct TranslationLayoutFlags {
  bool ai_mode = false;
  bool has_target_session = false;  // a session to insert the result into
  bool rtl = false;                 // the UI language reads right to left
  bool input_empty = true;
  bool has_result = false;  // the result view has text
  bool signed_in = false;   // an account is signed in
  bool voice_recording = false;
  TranslationInputMode input_mode = TranslationInputMode::text;
};

// Regions that a mode does not have are empty (all zero).
struct TranslationLayout {
  std::vector<TranslationTextBlock> text_blocks;
  std::vector<std::string> status_lines;
  std::vector<TranslationEntry> entries;  // close first, then top to bottom as laid out
  TranslationStrings strings;
  std::uint8_t ai_action = 0;
  TranslationRect title_bar;
  TranslationRect title_text;
  TranslationRect segment_box;  // the tab pair (AI mode) or the input-mode segments
  TranslationRect divider;
  TranslationRect side_divider;
  TranslationRect main_panel;
  TranslationRect recents_panel;
  TranslationRect recents_title;
  TranslationRect input_box;
  TranslationRect input_scrollbar;
  bool has_voice_area = false;
  TranslationRect voice_area;
  bool has_status = false;
  TranslationRect status_box;
  float scale = 1.0F;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool rtl = false;
  bool ai_mode = false;
  bool voice_recording = false;
  TranslationInputMode input_mode = TranslationInputMode::text;
  friend bool operator==(const TranslationLayout&, const TranslationLayout&) = default;
};

// dpi below 96 counts as 96. Label widths are measured with store.
TranslationLayout translation_text_layout(const TranslationStrings& strings, std::uint8_t ai_action, std::uint32_t dpi,
                                          const TranslationLayoutFlags& flags, FontStore& store);

// Every entry, text block and non-empty region mirrored across the window (x becomes
// width − x − w), every text block's alignment flipped. Twice gives the layout back.
void mirror_translation_layout(TranslationLayout& layout);

// The height of each recents row: source, a gap, and translation. A text holding traditional
// Mongolian is as tall as its widest column.
std::vector<float> recents_row_heights(const std::vector<Recent>& recents, std::uint32_t dpi, FontStore& store);

}  // namespace tavn
