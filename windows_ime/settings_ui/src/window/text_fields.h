// SPDX-License-Identifier: Apache-2.0
#pragma once
// The native EDIT children laid over the text-field items of the page or sheet shown: kept in
// step with the layout after every event that may change it, cheaply when nothing changed
// (existing fields are only moved, clipped, shown or hidden), and the texts they hold.
#include <cstdint>
#include <optional>
#include <string_view>

#include "layout/page_layout.h"
#include "platform/window_system/message_loop.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The rows whose text the window keeps itself, in text_values.
inline constexpr std::string_view kTextRowPrefix = "ux.txt.";
// A field's control id is this plus its row index.
inline constexpr std::uint32_t kTextFieldIdBase = 0x2000;
// EM_LIMITTEXT of the translation input, and of every other field.
inline constexpr std::size_t kTranslationInputLimit = 5000;
inline constexpr std::size_t kTextFieldLimit = 500;
// The subclass id every field's procedure is installed under.
inline constexpr std::uintptr_t kTextFieldSubclassId = 1;

// The field's box inside its item, in client pixels.
struct FieldBox {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 1;
  std::int32_t height = 1;
  friend bool operator==(const FieldBox&, const FieldBox&) = default;
};
FieldBox text_field_box(const settings_layout::Rect& item, float scale, bool multiline);

// The part of a shown field inside the viewport, as a window region in field coordinates
// (0, top, width, bottom); none when the whole field is inside.
struct FieldClip {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const FieldClip&, const FieldClip&) = default;
};
std::optional<FieldClip> text_field_clip(const FieldBox& box, float viewport_top, float viewport_height);

// Whether the item reaches into the viewport vertically: a field is shown only then.
bool text_field_in_view(const settings_layout::Rect& item, const settings_layout::Rect& viewport);

// The field font's CreateFontW height at the scale: −R(13 × scale).
std::int32_t text_field_font_height(float scale);

// Creates, places and destroys the fields for the current layout; gives a field the focus that
// asked for it once it exists. Releases the state around every call that sends messages.
void create_text_fields(WindowHandle main_window);

// EN_CHANGE of a field: its text becomes the row's text. Ids below the base, and a field still
// waiting for its first text, are ignored.
// EN_SETFOCUS: the field's row becomes the focused item; another window changes nothing.
void on_text_field_focus(SettingsWindowState& state, WindowHandle edit);
// True when the translation input changed (its pause before translating starts again).
bool on_text_field_changed(SettingsWindowState& state, std::uint32_t control_id, WindowHandle edit);

// The created field of a row, if any.
const TextField* text_field_of_row(const SettingsWindowState& state, std::uint64_t row);
// The created field whose window this is, if any.
const TextField* text_field_of_window(const SettingsWindowState& state, WindowHandle window);
// Whether the window is one of the created fields.
bool is_text_field_window(const SettingsWindowState& state, WindowHandle window);

// Every field leaves the list; the windows of those that have one wait for the next creation pass
// to be destroyed, and the next page or sheet gets fields of its own.
void retire_text_fields(SettingsWindowState& state);

// Ends an open sheet: its fields queued for destruction, its typed texts forgotten, the page,
// scroll and focus beneath restored, the toast cleared and the page data read again (the sheet may
// have changed its files). False without a sheet. The caller
// then runs create_text_fields and repaints.
bool close_sheet(SettingsWindowState& state);

// The subclass procedure of every field: the row's hint while empty, wheel scrolling of
// multi-line fields, a repaint on focus changes.
std::intptr_t text_field_subclass_proc(WindowHandle field, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam, std::uintptr_t id, std::uintptr_t ref_data);

// The lines a multi-line field scrolls for a wheel turn: R(−3 × delta / 120), at least one in the
// turn's direction; 0 only for no turn at all.
std::int32_t text_field_wheel_lines(std::int32_t wheel_delta);

}  // namespace tavn::settings_window
