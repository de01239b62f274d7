// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation and AI window's record: who it works for, its requests' generations, its modes,
// the texts and layout it shows, its children and the services it reaches. Only the UI thread
// reads or writes it; the window keeps a pointer in GWLP_USERDATA and the UI host owns it.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/text_block.h"
#include "gfx/theme_palette.h"
#include "gfx/translation_shell/translation_languages.h"
#include "gfx/translation_shell/translation_layout.h"
#include "gfx/translation_shell/translation_records.h"
#include "ime_core/base/result.h"
#include "language/language.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_types.h"
#include "shared_state/translation_window_messages.h"
#include "shared_state/ui_handle.h"
#include "ui/text_edit.h"
#include "ui/tooltip.h"
#include "ui/translation_paint.h"
#include "unicode/char_props.h"
#include "voice/asr_input.h"
#include "voice/asr_sink.h"
#include "voice/voice_owner.h"
#include "voice/voice_thread.h"

namespace tavn {

class SettingsStore;
class ScreenOcr;
class ApiAgent;

inline constexpr std::string_view kTranslationWindowClass = "TavnTypeTranslationPreviewWindow";
inline constexpr std::string_view kTranslationResultClass = "TavnTypeTranslationResult";
inline constexpr std::string_view kTranslationHistoryClass = "TavnTypeTranslationHistory";
inline constexpr std::string_view kTranslationWindowTitle = "Tavn Type";
inline constexpr std::int32_t kTranslationWindowWidth = 680;
inline constexpr std::int32_t kTranslationWindowHeight = 560;

// Auto-translate after a pause in typing.
inline constexpr std::uintptr_t kAutoTranslateTimer = 9001;
inline constexpr std::uint32_t kAutoTranslateDelayMs = 600;

// The private messages workers post (net/translation_result.h, shared_state/
// translation_window_messages.h); each carries a heap record in lparam that the window takes back
// (adopt_record) and frees.

// Subclass ids of the children.
inline constexpr std::uintptr_t kControlHoverSubclass = 1;
inline constexpr std::uintptr_t kInputEditSubclass = 2;

inline constexpr std::size_t kTranslationChildCount = 32;

// Control ids.
inline constexpr std::uintptr_t kIdClose = 2;
inline constexpr std::uintptr_t kIdInput = 10;
inline constexpr std::uintptr_t kIdSourceLanguage = 11;
inline constexpr std::uintptr_t kIdTargetLanguage = 12;
inline constexpr std::uintptr_t kIdTranslate = 13;
inline constexpr std::uintptr_t kIdInsert = 14;
inline constexpr std::uintptr_t kIdResult = 15;
inline constexpr std::uintptr_t kIdSwap = 21;
inline constexpr std::uintptr_t kIdCopy = 22;
inline constexpr std::uintptr_t kIdMic = 24;
inline constexpr std::uintptr_t kIdScreenshot = 25;
inline constexpr std::uintptr_t kIdTabTranslate = 26;
inline constexpr std::uintptr_t kIdTabAi = 27;
inline constexpr std::uintptr_t kIdRecents = 28;
inline constexpr std::uintptr_t kIdClearRecents = 29;
inline constexpr std::uintptr_t kIdFirstAiAction = 30;  // to 37
inline constexpr std::uintptr_t kIdCancelClear = 39;
inline constexpr std::uintptr_t kIdFirstInputMode = 40;  // to 42
inline constexpr std::uintptr_t kIdClearInput = 43;
inline constexpr std::uintptr_t kIdAutoHint = 44;
inline constexpr std::uintptr_t kIdRecentsHint = 45;
inline constexpr std::uintptr_t kIdAiRun = 46;
inline constexpr std::uintptr_t kIdSignIn = 47;

// The microphone's running recognition.
struct TranslationVoice {
  std::shared_ptr<std::atomic<bool>> stop;  // shared with the capture thread
  std::optional<AsrSender> channel;         // finish or cancel
  std::uint64_t serial = 0;
  std::uint64_t generation = 0;
  bool finish_requested = false;
};

// How the window starts its workers and reaches the network and the devices. The defaults are
// the system's; tests put in their own.
struct TranslationWindowEnv {
  // Starts a named worker thread; false when refused.
  std::function<bool(std::string name, std::function<void()> body)> start_thread;
  // The HTTP agent the requests go out on.
  std::function<std::shared_ptr<ApiAgent>()> agent;
  std::shared_ptr<ScreenOcr> screen_ocr;
  // The recognizer of a voice input ("tavn-asr") and the capture that feeds it ("tavn-audio").
  std::function<Result<VoiceSessionThread>(std::string api_base, std::optional<std::string> token,
                                           std::string asr_code, std::shared_ptr<AsrSink> sink)>
      start_voice_stream;
  std::function<Result<void>(AsrSender sender, std::string microphone, std::shared_ptr<std::atomic<bool>> stop)>
      start_voice_capture;
  // The bearer token of the signed-in account, or none.
  std::function<std::optional<std::string>()> account_token;
};

struct TranslationWindowState {
  TranslationWindowState() = default;
  TranslationWindowState(const TranslationWindowState&) = delete;
  TranslationWindowState& operator=(const TranslationWindowState&) = delete;

  // 1. Request owner.
  bool bound = false;
  std::uint64_t session_id = 0;
  // 2. The screenshot capture: 0 running (window hidden), 1 finished (waiting for its text), 2 idle.
  std::uint64_t capture_phase = 2;
  std::uint64_t capture_serial = 0;
  std::uint64_t capture_stamp = 0;
  // 3. The last successful result; none while a request runs or after a change.
  std::optional<std::string> result;
  // 4. Generations.
  std::uint64_t open_serial = 0;
  std::uint64_t request_generation = 0;
  std::uint64_t capture_generation = 0;
  // 5.
  bool auto_translate_armed = false;
  // 6. The recents list's selected and hovered rows.
  std::optional<std::uint64_t> recents_selected;
  std::optional<std::uint64_t> recents_hover;
  // 7.
  std::optional<TranslationVoice> voice;
  // 8. Newest first.
  std::vector<Recent> recents;
  // 9.
  std::unique_ptr<FontStore> fonts;
  NativeEditFonts input_fonts;
  // 10.
  std::string status;
  // 11.
  std::optional<TranslationLayout> layout;
  std::optional<TextBlockLayout> result_layout;
  // 12. Drags: the input's and the recents' scroll thumbs with their grab offsets, and the result
  // view's dragged axis (kDraggingNoThumb when none).
  bool input_thumb_dragged = false;
  float input_thumb_grab = 0.0F;
  bool recents_thumb_dragged = false;
  float recents_thumb_grab = 0.0F;
  std::uint8_t result_drag_axis = kDraggingNoThumb;
  float result_drag_grab = 0.0F;
  // 13.
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<SettingsStore> app;
  TooltipState tooltip;
  WindowHandle hwnd;
  TranslationWindowEnv env;
  // 14. The children, in the control list's order (translation_controls).
  std::vector<TranslationControlHandle> controls;
  WindowHandle input;
  WindowHandle result_view;
  WindowHandle recents_list;
  // 15.
  std::uint64_t ai_action = 0;
  // 16. Where the result goes back: the session's connection and the panel's capture.
  std::optional<std::uint64_t> target_session;
  std::uint64_t target_session_id = 0;
  // 17.
  std::optional<WindowHandle> restore_window;
  // 18.
  std::uint64_t source_choice = 0;
  std::uint64_t target_choice = 1;
  // 19.
  std::optional<WindowHandle> hovered_child;
  // 20.
  std::uint32_t dpi = 96;
  float input_line_height = 20.0F;
  float input_first_line = 0.0F;
  float input_scroll_lines = 0.0F;
  float input_visible_lines = 0.0F;
  // 21.
  float result_scroll_x = 0.0F;
  float result_scroll_y = 0.0F;
  float result_scroll_max_x = 0.0F;
  float result_scroll_max_y = 0.0F;
  float recents_scroll = 0.0F;
  // 22. Flags.
  bool confirm_clear_recents = false;
  bool open = false;
  bool direct = false;
  bool placed = false;
  bool programmatic_edit = false;
  bool ai_mode = false;
  bool replace_selection = false;
  bool menu_open = false;
  bool status_is_error = false;
  bool result_all_selected = false;
  TranslationInputMode input_mode = TranslationInputMode::text;
};

// 0 while not bound, else session_id when not 0, else open_serial.
inline std::uint64_t request_owner(const TranslationWindowState& state) {
  if (!state.bound) return 0;
  return state.session_id != 0 ? state.session_id : state.open_serial;
}

// Both generations move together, so a late answer of either kind is dropped.
inline void advance_generations(TranslationWindowState& state) {
  ++state.request_generation;
  ++state.capture_generation;
}

// A text is empty here when it is empty after trimming white space.
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// The state stored in the window's GWLP_USERDATA; null when it has none.
TranslationWindowState* translation_state_of(WindowHandle window);

}  // namespace tavn
