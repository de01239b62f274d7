// SPDX-License-Identifier: Apache-2.0
#include "ui/translation_window.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "net/api_agent.h"
#include "ocr/screen_ocr.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "store/signed_in_account.h"
#include "threads/named_thread.h"
#include "ui/acc_prop_call.h"
#include "ui/accessible_name.h"
#include "ui/layered_present.h"
#include "ui/translation_results.h"
#include "ui/translation_window_input.h"
#include "ui/ui_log.h"
#include "voice/voice_launcher.h"

namespace tavn {
namespace {

using C = TranslationControl;

struct ChildPlace {
  C kind;
  std::uint64_t index;
  std::uintptr_t id;
};

// The order the children are made in; every one is a BUTTON but the three named below.
constexpr std::array<ChildPlace, kTranslationChildCount> kCreationOrder{{
    {C::tab_translate, 0, kIdTabTranslate}, {C::tab_ai, 0, kIdTabAi},
    {C::input_mode, 0, kIdFirstInputMode}, {C::input_mode, 1, kIdFirstInputMode + 1},
    {C::input_mode, 2, kIdFirstInputMode + 2}, {C::source_language, 0, kIdSourceLanguage},
    {C::swap, 0, kIdSwap}, {C::target_language, 0, kIdTargetLanguage},
    {C::mic, 0, kIdMic}, {C::screenshot, 0, kIdScreenshot},
    {C::input, 0, kIdInput}, {C::clear_input, 0, kIdClearInput},
    {C::auto_hint, 0, kIdAutoHint}, {C::translate, 0, kIdTranslate},
    {C::ai_action, 0, kIdFirstAiAction}, {C::ai_action, 1, kIdFirstAiAction + 1},
    {C::ai_action, 2, kIdFirstAiAction + 2}, {C::ai_action, 3, kIdFirstAiAction + 3},
    {C::ai_action, 4, kIdFirstAiAction + 4}, {C::ai_action, 5, kIdFirstAiAction + 5},
    {C::ai_action, 6, kIdFirstAiAction + 6}, {C::ai_action, 7, kIdFirstAiAction + 7},
    {C::ai_run, 0, kIdAiRun}, {C::sign_in, 0, kIdSignIn},
    {C::result, 0, kIdResult}, {C::copy, 0, kIdCopy},
    {C::insert, 0, kIdInsert}, {C::recents_hint, 0, kIdRecentsHint},
    {C::clear_recents, 0, kIdClearRecents}, {C::cancel_clear, 0, kIdCancelClear},
    {C::recents, 0, kIdRecents}, {C::close, 0, kIdClose},
}};

// The order the control list yields them in: as made, but the recents list right after its hint.
constexpr std::array<std::pair<C, std::uint64_t>, kTranslationChildCount> kListOrder{{
    {C::tab_translate, 0}, {C::tab_ai, 0}, {C::input_mode, 0}, {C::input_mode, 1}, {C::input_mode, 2},
    {C::source_language, 0}, {C::swap, 0}, {C::target_language, 0}, {C::mic, 0}, {C::screenshot, 0},
    {C::input, 0}, {C::clear_input, 0}, {C::auto_hint, 0}, {C::translate, 0},
    {C::ai_action, 0}, {C::ai_action, 1}, {C::ai_action, 2}, {C::ai_action, 3},
    {C::ai_action, 4}, {C::ai_action, 5}, {C::ai_action, 6}, {C::ai_action, 7},
    {C::ai_run, 0}, {C::sign_in, 0}, {C::result, 0}, {C::copy, 0}, {C::insert, 0},
    {C::recents_hint, 0}, {C::recents, 0}, {C::clear_recents, 0}, {C::cancel_clear, 0}, {C::close, 0},
}};

constexpr std::uint32_t kInputStyle = kEsMultiline | kEsAutoVscroll | kEsWantReturn | kWsTabStop;
constexpr std::uint32_t kMainStyle = kWsPopup | kWsClipChildren | kWsCaption;

std::string_view child_class(C kind) {
  switch (kind) {
    case C::input: return kEditClass;
    case C::result: return kTranslationResultClass;
    case C::recents: return kTranslationHistoryClass;
    default: return kButtonClass;
  }
}

// The close button and the two labels are left out of Tab navigation.
std::uint32_t child_style(C kind) {
  if (kind == C::input) return kInputStyle;
  if (kind == C::close || kind == C::auto_hint || kind == C::recents_hint) return 0;
  return kWsTabStop;
}

CursorHandle arrow_cursor() { return load_cursor("IDC_ARROW").value_or(CursorHandle{}); }

void register_classes() {
  // A class registered already (a window made before) is fine; any other failure shows at creation.
  WindowClass main{std::string(kTranslationWindowClass), {}, 0, &translation_wndproc, arrow_cursor()};
  WindowClass result{std::string(kTranslationResultClass), {}, kCsDblClks, &result_view_wndproc, arrow_cursor()};
  WindowClass history{std::string(kTranslationHistoryClass), {}, kCsDblClks, &history_list_wndproc, arrow_cursor()};
  (void)register_class(std::move(main));
  (void)register_class(std::move(result));
  (void)register_class(std::move(history));
}

std::optional<WindowHandle> create_main_window() {
  CreateWindowParams params;
  params.ex_style = kWsExTopmost;
  params.class_name = std::string(kTranslationWindowClass);
  params.title = std::string(kTranslationWindowTitle);
  params.style = kMainStyle;
  params.width = kTranslationWindowWidth;
  params.height = kTranslationWindowHeight;
  return create_window_ex(params);
}

void warn_with(std::string_view line, HResult code) {
  std::string text(line);
  text += hresult_text(code);
  ui_log().write(LogLevel::Warn, text);
}

void set_role(WindowHandle window, std::int32_t role) {
  if (auto done = accessible_props(window, role); !done) warn_with(kRoleFailedWarning, done.error());
}

void attach_subclasses(const TranslationWindowState& state) {
  for (const TranslationControlHandle& c : state.controls) {
    if (c.kind == C::result || c.kind == C::recents) continue;
    const bool input = c.kind == C::input;
    const bool attached = input ? set_window_subclass(c.handle, input_edit_subclass, kInputEditSubclass, 0)
                                : set_window_subclass(c.handle, control_hover_subclass, kControlHoverSubclass, 0);
    if (!attached) ui_log().write(LogLevel::Warn, kSubclassFailedWarning);
  }
}

// The children by creation, then listed in the list's order; false when one could not be made.
bool create_children(TranslationWindowState& state) {
  std::vector<TranslationControlHandle> made;
  made.reserve(kTranslationChildCount);
  for (const ChildPlace& child_place : kCreationOrder) {
    const std::optional<WindowHandle> child = create_child_control(
        state.hwnd, 0, child_class(child_place.kind), child_place.id, child_style(child_place.kind));
    if (!child) return false;
    made.push_back({child_place.kind, child_place.index, *child});
  }
  for (const auto& [kind, index] : kListOrder) {
    for (const TranslationControlHandle& c : made) {
      if (c.kind == kind && c.index == index) state.controls.push_back(c);
    }
  }
  state.input = translation_child(state, C::input);
  state.result_view = translation_child(state, C::result);
  state.recents_list = translation_child(state, C::recents);
  return true;
}

}  // namespace

TranslationWindowState* translation_state_of(WindowHandle window) {
  if (!is_window(window) || window_class_name(window) != kTranslationWindowClass) return nullptr;
  return reinterpret_cast<TranslationWindowState*>(get_window_long(window, WindowLong::UserData));
}

const std::vector<TranslationControlHandle>& translation_controls(const TranslationWindowState& state) {
  return state.controls;
}

WindowHandle translation_child(const TranslationWindowState& state, TranslationControl kind, std::uint64_t index) {
  for (const TranslationControlHandle& c : state.controls) {
    if (c.kind == kind && c.index == index) return c.handle;
  }
  return WindowHandle{};
}

std::unique_ptr<TranslationWindowState> create_translation_window(std::shared_ptr<UiHandle> ui,
                                                                  std::shared_ptr<SettingsStore> app,
                                                                  TranslationWindowEnv env) {
  register_classes();
  const std::optional<WindowHandle> window = create_main_window();
  if (!window) return nullptr;
  apply_window_frame(*window);

  auto state = std::make_unique<TranslationWindowState>();
  state->ui = std::move(ui);
  state->app = std::move(app);
  state->env = std::move(env);
  state->hwnd = *window;
  state->fonts = std::make_unique<FontStore>(new_font_store(app_fonts_dir()));
  state->input_fonts.fonts_dir = app_fonts_dir();

  if (!create_children(*state)) {
    // Children go with their parent.
    (void)destroy_window(*window);
    return nullptr;
  }
  attach_subclasses(*state);
  set_role(state->result_view, kRoleSystemStaticText);
  set_role(state->recents_list, kRoleSystemList);
  (void)set_window_long(*window, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state.get()));
  return state;
}

void destroy_translation_window(std::unique_ptr<TranslationWindowState> state) {
  if (!state) return;
  if (state->open || state->direct || state->bound) close_translation_session(*state, std::nullopt, false);
  cancel_voice_input(*state);
  tooltip_hide(state->tooltip);
  if (state->tooltip.hwnd.value != 0 && is_window(state->tooltip.hwnd)) (void)destroy_window(state->tooltip.hwnd);
  if (is_window(state->hwnd)) {
    // Messages of the teardown find no state any more.
    (void)set_window_long(state->hwnd, WindowLong::UserData, 0);
    (void)destroy_window(state->hwnd);
  }
  release_native_fonts(state->input_fonts);
  state->fonts.reset();
}

TranslationWindowEnv system_translation_window_env(const std::shared_ptr<SettingsStore>& app) {
  TranslationWindowEnv env;
  env.start_thread = [](std::string name, std::function<void()> body) {
    return start_named_thread(std::move(name), std::move(body));
  };
  env.agent = [app] { return api_agent(*app); };
  env.screen_ocr = system_screen_ocr();
  env.start_voice_stream = system_voice_stream_start();
  env.start_voice_capture = [](AsrSender sender, std::string microphone, std::shared_ptr<std::atomic<bool>> stop) {
    return start_translation_capture(std::move(sender), std::move(microphone), std::move(stop));
  };
  env.account_token = [app] { return signed_in_account(*app); };
  return env;
}

}  // namespace tavn
