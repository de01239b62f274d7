// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the UI thread is asked to do, by an input session or by the UI itself: one record per
// command, run in arrival order. Each carries its command number, which logs and tests show; the
// numbers are fixed and need not follow the variant's order (8 is not used).
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tavn {

namespace ui_command {

struct OpenEmojiPanel {
  static constexpr std::uint8_t kNumber = 0;
  std::uint64_t capture = 0;
  std::uint64_t host_window = 0;  // the host's window handle value
  friend bool operator==(const OpenEmojiPanel&, const OpenEmojiPanel&) = default;
};

struct CancelEmojiPanel {
  static constexpr std::uint8_t kNumber = 1;
  std::uint64_t capture = 0;  // 0: whatever the connection owns
  friend bool operator==(const CancelEmojiPanel&, const CancelEmojiPanel&) = default;
};

struct OpenTranslationPanel {
  static constexpr std::uint8_t kNumber = 2;
  std::uint64_t capture = 0;
  std::uint64_t host_window = 0;
  std::string selected_text;
  bool replace_selection = false;
  friend bool operator==(const OpenTranslationPanel&, const OpenTranslationPanel&) = default;
};

struct CancelTranslationPanel {
  static constexpr std::uint8_t kNumber = 3;
  std::uint64_t capture = 0;  // 0: any
  friend bool operator==(const CancelTranslationPanel&, const CancelTranslationPanel&) = default;
};

// The translation window without a capture: translation or AI writing, maybe starting on a
// screenshot.
struct OpenTranslationWindow {
  static constexpr std::uint8_t kNumber = 4;
  std::uint8_t mode = 0;
  bool screen_capture = false;
  friend bool operator==(const OpenTranslationWindow&, const OpenTranslationWindow&) = default;
};

// A tool's number, its place in the shortcut list: toggles or closes the list panels.
struct ShowPanel {
  static constexpr std::uint8_t kNumber = 5;
  std::uint8_t tool = 0;
  friend bool operator==(const ShowPanel&, const ShowPanel&) = default;
};

// A navigation key for the list panel that has the keyboard.
struct PanelKey {
  static constexpr std::uint8_t kNumber = 6;
  std::uint32_t vk = 0;
  friend bool operator==(const PanelKey&, const PanelKey&) = default;
};

// The entry at this index of the open list panel goes into the application.
struct CommitPanelEntry {
  static constexpr std::uint8_t kNumber = 7;
  std::uint64_t index = 0;
  friend bool operator==(const CommitPanelEntry&, const CommitPanelEntry&) = default;
};

struct ClosePanel {
  static constexpr std::uint8_t kNumber = 9;
  friend bool operator==(const ClosePanel&, const ClosePanel&) = default;
};

}  // namespace ui_command

using UiCommand = std::variant<ui_command::OpenEmojiPanel, ui_command::CancelEmojiPanel,
                               ui_command::OpenTranslationPanel, ui_command::CancelTranslationPanel,
                               ui_command::OpenTranslationWindow, ui_command::ShowPanel, ui_command::PanelKey,
                               ui_command::CommitPanelEntry, ui_command::ClosePanel>;

inline std::uint8_t ui_command_number(const UiCommand& command) {
  return std::visit([](const auto& record) { return record.kNumber; }, command);
}

// The modes of the translation window.
inline constexpr std::uint8_t kTranslationMode = 0;
inline constexpr std::uint8_t kAiWritingMode = 1;

// Tool panels whose rows the session publishes before it asks for them.
inline constexpr std::uint8_t kClipboardPanel = 2;
inline constexpr std::uint8_t kPhrasePanel = 10;

inline constexpr std::size_t kUiCommandQueueLimit = 16;

}  // namespace tavn
