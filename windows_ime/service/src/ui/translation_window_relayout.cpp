// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "gfx/tool_window/tool_canvas.h"
#include "gfx/translation_shell/translation_shell.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "render/text_language.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/current_session.h"
#include "ui/dpi.h"
#include "ui/text_edit.h"
#include "ui/translation_history_input.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"
#include "ui/ui_snapshots.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

// Rebuilds the window from its state: labels go onto the controls, a layout is measured from the
// same strings, the window and its children are moved to fit, and fonts, scroll numbers and result
// text follow. refresh_translation_layout picks the dpi and relayout_translation_window runs the
// steps in their required order. The smaller functions keep one part current between relayouts,
// such as the status, the input's scroll numbers or the result text. Text and emptiness are read
// from the native controls, not from copies in the state.
constexpr std::uint32_t kResize = kSwpNoActivate | kSwpNoZOrder | kSwpNoMove;
constexpr std::uint32_t kShowChild = kSwpShowWindow | kSwpNoActivate | kSwpNoZOrder;
constexpr std::uint32_t kBaseDpi = 96;

std::string input_text(const TranslationWindowState& state) { return window_text(state.input); }

bool ui_reads_right_to_left(const TranslationWindowState& state) {
  if (!state.app) return false;
  const UiTables tables = ui_string_tables(current_settings(*state.app)->ui_language);
  return tables.table != nullptr && tables.table->rtl;
}

void set_text_when_changed(WindowHandle window, const std::string& text) {
  // Compared first because setting the text repaints the control and makes an edit report a change
  // even when the text is the same.
  if (window_text(window) != text) set_window_text_utf8(window, text);
}

void apply_labels(const TranslationWindowState& state, const TranslationStrings& strings) {
  for (const TranslationControlHandle& c : state.controls) {
    const std::optional<std::string> label = translation_strings_pick(strings, c.kind, c.index);
    // An empty label keeps what the control shows (a hidden button keeps its last text).
    if (label && !label->empty()) set_text_when_changed(c.handle, *label);
  }
  set_text_when_changed(state.hwnd, strings.title);
}

// Input and result flags come from the controls' present text, so a caller has to set that text
// before it asks for a relayout.
TranslationLayoutFlags layout_flags(const TranslationWindowState& state) {
  TranslationLayoutFlags flags;
  flags.ai_mode = state.ai_mode;
  flags.has_target_session = state.target_session.has_value();
  flags.rtl = ui_reads_right_to_left(state);
  flags.input_empty = is_blank(input_text(state));
  flags.has_result = !window_text(state.result_view).empty();
  flags.signed_in = translation_signed_in(state);
  flags.voice_recording = translation_voice_recording(state);
  flags.input_mode = state.input_mode;
  return flags;
}

// Below the caret, kept inside the work area of the caret's monitor.
void place_window(TranslationWindowState& state, std::int32_t width, std::int32_t height) {
  const CaretPlacement caret = state.ui ? candidate_window_state_query(*state.ui).caret : CaretPlacement{};
  const WindowRect work = work_area_near(WindowPoint{caret.x, caret.y});
  // With a work area from 0 to 1920 and a width of 600, a caret at 1700 gives x 1320. The inner
  // max keeps the clamp's bounds in order when the window is wider than the work area; the left
  // edge then wins.
  const std::int32_t x = std::clamp(caret.x, work.left, std::max(work.left, work.right - width));
  // Near the bottom the window is pushed up: caret y 900, height 20, window 400 and work bottom
  // 1080 give 680 instead of 920.
  const std::int32_t y = std::clamp(caret.y + caret.h, work.top, std::max(work.top, work.bottom - height));
  // Set before the move, so a size_window call made from messages during it resizes rather than
  // placing the window again.
  state.placed = true;
  (void)set_window_pos(state.hwnd, ZPlace::Topmost, x, y, width, height, kSwpNoActivate);
}

void size_window(TranslationWindowState& state, std::int32_t width, std::int32_t height) {
  // The caret decides the position once per opening; afterwards only the size changes and the
  // window stays where the user moved it.
  if (!state.placed) {
    place_window(state, width, height);
    return;
  }
  const std::optional<WindowRect> now = get_window_rect(state.hwnd);
  if (now && now->width() == width && now->height() == height) return;
  (void)set_window_pos(state.hwnd, ZPlace::Keep, 0, 0, width, height, kResize);
}

const TranslationEntry* entry_for(const TranslationLayout& layout, const TranslationControlHandle& c) {
  for (const TranslationEntry& e : layout.entries) {
    // Several controls can share a kind, so the ordinal has to match too. No match means the
    // layout leaves the control out, and position_children hides it.
    if (e.kind == c.kind && entry_ordinal(e) == c.index) return &e;
  }
  return nullptr;
}

void position_children(const TranslationWindowState& state, const TranslationLayout& layout) {
  for (const TranslationControlHandle& c : state.controls) {
    const TranslationEntry* entry = entry_for(layout, c);
    // The recents list is hidden while it has no rows, even when the layout reserves a place for
    // it.
    const bool empty_recents = c.kind == TranslationControl::recents && state.recents.empty();
    if (entry == nullptr || empty_recents) {
      (void)show_window(c.handle, kSwHide);
      continue;
    }
    (void)set_window_pos(c.handle, ZPlace::Keep, entry->x, entry->y, entry->w, entry->h, kShowChild);
  }
}

void apply_border_colour(const TranslationWindowState& state) {
  if (!state.app) return;
  const std::uint32_t colour = color_to_rgba8(current_tool_window_colors(*state.app).border);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&colour);
  (void)dwm_set_window_attribute(state.hwnd, kDwmwaBorderColor, std::span(bytes, sizeof(colour)));
}

void clamp_recents(TranslationWindowState& state) {
  // Rows may have gone or the view may have grown since the last pass, so the scroll offset is
  // pulled back into range and a selection past the end is dropped.
  state.recents_scroll = std::clamp(state.recents_scroll, 0.0F, history_list_metrics(state).geometry.excess);
  if (state.recents_selected && *state.recents_selected >= state.recents.size()) state.recents_selected.reset();
}

void redraw_all(const TranslationWindowState& state) {
  (void)invalidate_rect(state.hwnd, std::nullopt, true);
  for (const TranslationControlHandle& c : state.controls) (void)invalidate_rect(c.handle, std::nullopt, true);
}

bool holds_mongolian(std::string_view text) {
  // take_code_point shortens the view it is given, which is what ends this loop.
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    if (c >= 0x1800 && c <= 0x18AF) return true;
  }
  return false;
}

bool is_latin_letter(char32_t c) {
  // The multiplication and division signs, 0xD7 and 0xF7, lie inside the accented letter range and
  // are left out.
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool is_han(char32_t c) {
  // The first range also spans kana, so language_of_first_run asks script_language before this
  // test.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// The script of the first character that tells one; digits, punctuation and spaces tell none.
Language language_of_first_run(std::string_view text) {
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    // In "123 abc" the digits and the space are skipped and the a gives Latin; "123" alone runs to
    // the end and gives Zh.
    if (const std::optional<Language> script = script_language(c)) return *script;
    if (is_latin_letter(c)) return Language::Latin;
    if (is_han(c)) return Language::Zh;
  }
  return Language::Zh;
}

Language source_language(const TranslationWindowState& state) {
  // Choice 0, or one past the table, means the language is judged from the typed text.
  if (state.source_choice == 0 || state.source_choice >= kSourceChoiceCount) {
    return language_of_first_run(input_text(state));
  }
  // Choices count from 1, as 0 is taken by detection, so choice 1 is the table's first entry.
  const std::string_view code = kTranslationLanguages[state.source_choice - 1].code;
  if (code == "en" || code == "ru") return Language::Latin;
  return language_from_code(code).value_or(Language::Zh);
}

}  // namespace

void relayout_translation_window(TranslationWindowState& state, std::uint32_t dpi) {
  state.dpi = std::max(dpi, kBaseDpi);
  const TranslationStrings strings = translation_strings(state);
  apply_labels(state, strings);
  // Without fonts nothing can be measured: the labels are already updated, but the previous layout
  // and positions stay.
  if (!state.fonts) return;
  TranslationLayout layout =
      translation_text_layout(strings, static_cast<std::uint8_t>(state.ai_action), state.dpi, layout_flags(state),
                              *state.fonts);
  size_window(state, layout.width, layout.height);
  position_children(state, layout);
  // Stored before the steps below, since update_input_scroll_info takes the box to repaint from
  // state.layout. The children already have their new size here, which the input and result steps
  // read back from the client rectangles.
  state.layout = std::move(layout);
  apply_border_colour(state);
  update_input_font(state);
  layout_result_text(state);
  clamp_recents(state);
  redraw_all(state);
}

void refresh_translation_layout(TranslationWindowState& state) {
  std::uint32_t dpi = kBaseDpi;
  if (state.placed) {
    const std::optional<WindowRect> rect = get_window_rect(state.hwnd);
    // A placed window follows the monitor under its centre, so one lying across two monitors takes
    // the dpi of the one holding its middle.
    if (rect) dpi = monitor_dpi_at_point(rect->left + rect->width() / 2, rect->top + rect->height() / 2);
  } else if (state.ui) {
    const CaretPlacement caret = candidate_window_state_query(*state.ui).caret;
    // Before placement the caret decides: a target session supplies its own dpi, otherwise the
    // monitor at the caret is asked.
    dpi = state.target_session ? caret.dpi : monitor_dpi_at_point(caret.x, caret.y);
  }
  // A dpi of 0, or any other value below 97, becomes 96.
  relayout_translation_window(state, dpi < 97 ? kBaseDpi : dpi);
}

void set_translation_status(TranslationWindowState& state, std::string_view text, bool is_error) {
  if (state.status == text && state.status_is_error == is_error) return;
  state.status = std::string(text);
  state.status_is_error = is_error;
  refresh_translation_layout(state);
  // The result view is named after the status only while it has no text, so only then can the name
  // have changed.
  if (window_text(state.result_view).empty()) update_result_accessible_name(state);
}

void clear_translation_result(TranslationWindowState& state) {
  state.result_all_selected = false;
  set_window_text_utf8(state.result_view, "");
  (void)enable_window(translation_child(state, TranslationControl::insert), false);
  enable_by_input(state, true, true);
}

void update_input_font(TranslationWindowState& state) {
  apply_native_edit_font(state.input_fonts, state.input, source_language(state), state.dpi);
  // The font is read back from the edit, so the line height matches what the control really uses;
  // if its metrics cannot be had, the earlier height stays.
  const auto font = static_cast<std::uint64_t>(send_message(state.input, kWmGetFont, 0, 0));
  if (const std::optional<FontMetrics> metrics = font_metrics(FontHandle{font})) {
    state.input_line_height = std::max(1.0F, static_cast<float>(metrics->height + metrics->external_leading));
  }
  // The number of visible lines depends on the line height, so it is worked out again after a font
  // change.
  update_input_scroll_info(state);
}

void update_input_scroll_info(TranslationWindowState& state) {
  const auto first = static_cast<float>(std::max<std::intptr_t>(0, send_message(state.input, kEmGetFirstVisibleLine, 0, 0)));
  const auto lines = static_cast<float>(std::max<std::intptr_t>(1, send_message(state.input, kEmGetLineCount, 0, 0)));
  const std::optional<WindowRect> client = get_client_rect(state.input);
  const float height = client ? static_cast<float>(client->height()) : 0.0F;
  // Only full lines count: a height of 130 with lines of 20 shows 6, and 10 lines of text then
  // leave 4 to scroll. The maxima keep the divisor and the result at 1 or more.
  const float visible = std::max(1.0F, std::floor(height / std::max(state.input_line_height, 1.0F)));
  const float scrollable = std::max(0.0F, lines - visible);
  // The values are whole numbers held as floats, so exact comparison works; leaving here spares a
  // repaint on keystrokes that move nothing.
  if (first == state.input_first_line && scrollable == state.input_scroll_lines && visible == state.input_visible_lines) {
    return;
  }
  state.input_first_line = first;
  state.input_scroll_lines = scrollable;
  state.input_visible_lines = visible;
  if (!state.layout) return;
  const TranslationRect& box = state.layout->input_box;
  (void)invalidate_rect(state.hwnd, WindowRect{box.x - 2, box.y - 2, box.x + box.w + 2, box.y + box.h + 2}, false);
}

void layout_result_text(TranslationWindowState& state) {
  const std::string text = window_text(state.result_view);
  const std::optional<WindowRect> client = get_client_rect(state.result_view);
  const float width = std::max(1.0F, client ? static_cast<float>(client->width()) : 1.0F);
  const float height = std::max(1.0F, client ? static_cast<float>(client->height()) : 1.0F);
  // Without fonts the earlier layout and scroll limits are kept.
  if (!state.fonts) return;
  // Text runs vertically for target choice 1 and also for any result holding a Mongolian
  // character, whatever target is chosen.
  const bool vertical = state.target_choice == 1 || holds_mongolian(text);
  TextBlockLayout lines = layout_text_block(text, vertical, width, height,
                                            static_cast<float>(state.dpi) / static_cast<float>(kBaseDpi), *state.fonts);
  state.result_scroll_max_x = std::max(0.0F, lines.width - width);
  state.result_scroll_max_y = std::max(0.0F, lines.height - height);
  // Content 500 wide in a view of 300 allows offsets up to 200, so an old offset of 250 becomes
  // 200 and a shorter result cannot be left scrolled out of view.
  state.result_scroll_x = std::clamp(state.result_scroll_x, 0.0F, state.result_scroll_max_x);
  state.result_scroll_y = std::clamp(state.result_scroll_y, 0.0F, state.result_scroll_max_y);
  state.result_layout = std::move(lines);
  (void)invalidate_rect(state.result_view, std::nullopt, false);
}

std::string ocr_language_code(const TranslationWindowState& state) {
  // An explicit source choice wins. Otherwise the current session's language is used, then the
  // input language from the settings, and Zh when there is no app.
  if (state.source_choice > 0 && state.source_choice < kSourceChoiceCount) {
    return std::string(kTranslationLanguages[state.source_choice - 1].code);
  }
  std::optional<Language> language;
  if (state.ui) {
    if (const std::optional<CurrentSessionInfo> session = current_session_info(*state.ui)) {
      // A Latin session is passed over, leaving the settings to decide; they may still yield
      // Latin, which is returned as "en".
      if (session->language != Language::Latin) language = session->language;
    }
  }
  if (!language) language = state.app ? current_input_language(*current_settings(*state.app)) : Language::Zh;
  return *language == Language::Latin ? "en" : std::string(language_code(*language));
}

}  // namespace tavn
