// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the translation window does with messages, commands, the mouse and the timer: its window
// procedure, the two subclass procedures of its native children, and one handler per command.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/translation_window_state.h"

namespace tavn {

std::intptr_t translation_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam);
std::intptr_t result_view_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam);
std::intptr_t history_list_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam);
std::intptr_t control_hover_subclass(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam, std::uintptr_t id, std::uintptr_t ref_data);
std::intptr_t input_edit_subclass(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam, std::uintptr_t id, std::uintptr_t ref_data);

// A child with no text at (0, 0), 1 × 1, WS_CHILD | WS_VISIBLE added; a BUTTON is owner-drawn.
std::optional<WindowHandle> create_child_control(WindowHandle parent, std::uintptr_t instance, std::string_view class_name,
                                                 std::uintptr_t id, std::uint32_t style);

void on_input_changed(TranslationWindowState& state);
void set_ai_mode(TranslationWindowState& state, bool ai);
void set_input_mode(TranslationWindowState& state, TranslationInputMode mode);
void select_ai_action(TranslationWindowState& state, std::uint64_t index);
void run_ai_action(TranslationWindowState& state, std::uint64_t index);
void swap_languages(TranslationWindowState& state);
void clear_input_text(TranslationWindowState& state);
void clear_recents(TranslationWindowState& state);
void cancel_clear_recents(TranslationWindowState& state);
void copy_translation(TranslationWindowState& state);
void insert_translation(TranslationWindowState& state);
void apply_language_choice(TranslationWindowState& state, bool is_source, std::uint64_t index);
void open_language_menu(TranslationWindowState& state, bool is_source);
void on_auto_translate_timer(TranslationWindowState& state);
// x, y: client pixels.
bool caption_hit_test(std::int32_t x, std::int32_t y, const TranslationLayout& layout);
void invalidate_input_box(TranslationWindowState& state);
void apply_window_frame(WindowHandle window);
void begin_input_scroll_drag(TranslationWindowState& state, std::int32_t x, std::int32_t y);
void drag_input_scroll(TranslationWindowState& state, std::int32_t y);

}  // namespace tavn
