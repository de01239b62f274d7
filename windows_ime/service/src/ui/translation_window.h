// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation and AI window: made once, hidden, reused; opened for an application's selection
// or for the user alone, closed with a commit or a cancel to the session that asked; its texts,
// layout, placement and accessible names kept in step with its state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/translation_window_state.h"

namespace tavn {

inline constexpr std::string_view kSubclassFailedWarning = "翻译窗子控件挂接失败";
inline constexpr std::string_view kRoleFailedWarning = "设置翻译窗读屏角色失败：";
inline constexpr std::string_view kNamesFailedWarning = "设置翻译窗可访问名称失败：";
inline constexpr std::string_view kResultNameFailedWarning = "设置结果可访问文本失败：";
inline constexpr std::string_view kRecentsNameFailedWarning = "设置最近记录可访问名称失败：";

// The window's workers on the system's threads, network, screen and microphone.
TranslationWindowEnv system_translation_window_env(const std::shared_ptr<SettingsStore>& app);

// None when the main window or a child cannot be made; everything made is gone again then.
std::unique_ptr<TranslationWindowState> create_translation_window(std::shared_ptr<UiHandle> ui,
                                                                  std::shared_ptr<SettingsStore> app,
                                                                  TranslationWindowEnv env);
// Closes a session without a focus restore, destroys the windows, releases the fonts.
void destroy_translation_window(std::unique_ptr<TranslationWindowState> state);

// target_session: the connection of the requesting session (none for the user alone);
// session_id: its panel's capture (0 for none).
void open_translation_window(TranslationWindowState& state, std::optional<std::uint64_t> target_session,
                             std::uint64_t session_id, std::optional<WindowHandle> restore_window,
                             std::string_view text, bool replace_selection, bool ai_mode);
// outcome: the text to commit, or none for a cancel.
void close_translation_session(TranslationWindowState& state, std::optional<std::string> outcome, bool restore_focus);

void set_translation_status(TranslationWindowState& state, std::string_view text, bool is_error);
void clear_translation_result(TranslationWindowState& state);
void refresh_translation_layout(TranslationWindowState& state);
void relayout_translation_window(TranslationWindowState& state, std::uint32_t dpi);
void update_accessible_names(TranslationWindowState& state);
void update_result_accessible_name(TranslationWindowState& state);
void update_recents_accessible_name(TranslationWindowState& state);
void update_input_font(TranslationWindowState& state);
void update_input_scroll_info(TranslationWindowState& state);
void layout_result_text(TranslationWindowState& state);

ToolWindowColors current_tool_window_colors(const SettingsStore& app);
// An account is signed in; a voice input runs and was not asked to finish.
bool translation_signed_in(const TranslationWindowState& state);
bool translation_voice_recording(const TranslationWindowState& state);
// The window's texts for its current state in the UI language.
TranslationStrings translation_strings(const TranslationWindowState& state);
// The label of a child of that kind; none for the input, the result view and the recents list.
std::optional<std::string> translation_strings_pick(const TranslationStrings& strings, TranslationControl kind,
                                                    std::uint64_t index);
// The 32 children as (kind, index, handle) in the control list's order.
const std::vector<TranslationControlHandle>& translation_controls(const TranslationWindowState& state);
WindowHandle translation_child(const TranslationWindowState& state, TranslationControl kind, std::uint64_t index = 0);
// The recognition language of a screenshot or a voice input.
std::string ocr_language_code(const TranslationWindowState& state);
// The text of a catalog key in the current UI language.
std::string translation_ui_text(const TranslationWindowState& state, std::string_view key);
// What the paint handlers read, filled from the state.
TranslationPaintView translation_paint_view(TranslationWindowState& state);

}  // namespace tavn
