// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the translation window's input handling shares among its own files: the command
// dispatcher, the hover tooltip and the window calls several handlers make.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/translation_paint.h"
#include "ui/translation_window_state.h"

namespace tavn {

// WM_COMMAND: the control id and the notification code.
void on_translation_command(TranslationWindowState& state, std::uintptr_t id, std::uint32_t code);

// The label kinds (10, 20) show their text as a tooltip at the control; any other control hides it.
void show_control_tooltip(TranslationWindowState& state, WindowHandle control);

// The state of the main window a child belongs to; null when it has none.
TranslationWindowState* translation_parent_state(WindowHandle child);

// What the result view and the recents list answer alike: WM_PAINT and WM_PRINTCLIENT through
// their painter, WM_ERASEBKGND, and WM_GETDLGCODE (arrows and characters). None for any other
// message.
using TranslationChildPainter = void (*)(const TranslationPaintView&, DeviceContext);
std::optional<std::intptr_t> translation_child_paint_message(TranslationWindowState& state, WindowHandle window,
                                                             std::uint32_t message, std::uintptr_t wparam,
                                                             TranslationChildPainter paint);

// WM_SETTEXT with a UTF-8 text; an edit then tells its parent EN_CHANGE.
void set_window_text_utf8(WindowHandle window, std::string_view text);

// Enables Copy, Translate and Run each exactly when the input is not blank.
void enable_by_input(TranslationWindowState& state, bool copy, bool translate_and_run);

// Timer 9001 killed and its armed flag cleared.
void disarm_auto_translate(TranslationWindowState& state);

// What starting a translation or AI request does to the window: the screenshot wait ends, both
// generations advance, no result, Insert off, Copy by the input, Translate and Run off until the
// answer, the result view empty and the status the text of status_key.
void begin_window_request(TranslationWindowState& state, std::string_view status_key);

// The window shown again after a capture, without activation, moving or sizing; the input focused.
void show_window_again(TranslationWindowState& state);

// A named worker through the window's thread starter; false when refused or there is none.
bool start_window_worker(TranslationWindowState& state, std::string_view name, std::function<void()> body);

// Where translate_recent.json lives: beside the settings file.
std::filesystem::path window_data_dir(const TranslationWindowState& state);

// The bearer token of the signed-in account, when the window can ask for one.
std::optional<std::string> window_account_token(const TranslationWindowState& state);

// A notice of the UI host with the catalog text of key, for the seconds given.
void show_window_notice(TranslationWindowState& state, std::string_view key, std::uint64_t seconds);

}  // namespace tavn
