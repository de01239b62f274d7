// SPDX-License-Identifier: Apache-2.0
// The input profile as the UI thread watches and activates it: which active profiles count as this
// input method's, when a language switch activates the profile and what a failed activation says.
// The desktop's profile manager is the window system's; its calls are scripted and counted.
#include "ui/profile_activation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../shared_state/notice_clock.h"
#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "platform/window_system/com_apartment.h"
#include "platform/window_system/system_errors.h"
#include "shared_state/event_hub.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint64_t kSession = 7;
constexpr std::uint64_t kSessionWindow = 0x5150;
constexpr std::string_view kOtherClsid = "{11111111-2222-3333-4444-555555555555}";
constexpr std::string_view kOtherProfile = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";

InputProfile tip_profile(std::uint16_t langid, std::string_view guid) {
  return InputProfile{kProfileTypeInputProcessor, langid, std::string(kTavnTipClsid), std::string(guid)};
}

// Another vendor's English input method.
InputProfile english_input_method() {
  return InputProfile{kProfileTypeInputProcessor, 0x0409, std::string(kOtherClsid), std::string(kOtherProfile)};
}

// Each test starts as a program does: our profile active, nothing scripted, nothing counted, the
// thread outside any COM apartment.
class ProfileActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    state_.ui = ui_;
  }
  void TearDown() override {
    reset();
    while (com_apartment_depth() > 0) co_uninitialize();
  }
  static void reset() {
    set_active_profile(own_input_profile());
    reset_profile_calls();
    clear_scripted_failures();
  }

  bool profile_active() { return ui_->state.lock().value()->profile_active; }
  void set_flag(bool active) { ui_->state.lock().value()->profile_active = active; }
  std::optional<testdata::ShownNotice> notice() { return testdata::shown_notice(*ui_, notice_timers_.clock()); }
  static int activations() { return profile_call_count(ProfileCall::ActivateProfile); }

  // Session 7 has the focus in its window, types with our text service and owns the event queue.
  void focus_our_session() {
    {
      auto state = ui_->state.lock();
      (*state)->focused_connection = kSession;
      (*state)->connection_host_windows[kSession] = kSessionWindow;
      (*state)->connection_native[kSession] = true;
    }
    ui_->focus_probe = [](const UiPendingState&) { return std::optional<std::uint64_t>(kSessionWindow); };
    ui_->event_hub = std::make_shared<EventHub>();
    ASSERT_TRUE(ui_->event_hub->register_input_session(kSession, "session-7", 100));
    ui_->event_hub->activate_event_session(kSession);
  }

  // A language switch while another input method is active.
  void request_activation() {
    set_active_profile(english_input_method());
    ui_->activation_pending.store(true);
    handle_activation_request(state_);
  }

  testdata::CapturedLog log_;
  ScopedUiLog scoped_{log_};
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  testdata::NoticeTimers notice_timers_{*ui_};
  UiState state_;
};

TEST_F(ProfileActivationTest, OnlyTheTextServicesOwnProfilesKeepTheStatusBar) {
  InputProfile other_clsid = own_input_profile();
  other_clsid.clsid = std::string(kOtherClsid);
  struct Case {
    const char* what;
    std::optional<InputProfile> active;
    bool ours;
  };
  const Case cases[] = {
      {"zh", own_input_profile(), true},
      {"mvf", tip_profile(kTavnTipTraditionalMongolianLangid, kTavnTipTraditionalMongolianProfileGuid), true},
      {"mn_cyrl", tip_profile(kTavnTipCyrillicMongolianLangid, kTavnTipCyrillicMongolianProfileGuid), true},
      {"another CLSID", other_clsid, false},
      {"another profile GUID", tip_profile(kTavnTipChineseLangid, kOtherProfile), false},
      {"another language", tip_profile(0x0409, kTavnTipChineseProfileGuid), false},
      {"a keyboard layout", InputProfile{kProfileTypeKeyboardLayout, 0x0804, std::string(kGuidNull),
                                         std::string(kGuidNull)},
       false},
      {"no keyboard profile (S_FALSE)", std::nullopt, false},
  };
  ASSERT_GE(co_initialize_apartment(), 0);
  std::optional<ProfileWatch> watch = open_profile_watch();
  ASSERT_TRUE(watch);
  for (const Case& c : cases) {
    set_active_profile(c.active);
    set_flag(!c.ours);
    run_profile_check(*watch, *ui_);
    EXPECT_EQ(profile_active(), c.ours) << c.what;
  }
  close_profile_watch(*watch);
}

TEST_F(ProfileActivationTest, AFailedQuestionLeavesTheStatusBarAsItWas) {
  ASSERT_GE(co_initialize_apartment(), 0);
  std::optional<ProfileWatch> watch = open_profile_watch();
  ASSERT_TRUE(watch);
  for (const bool before : {true, false}) {
    set_active_profile(before ? std::nullopt : std::optional(own_input_profile()));  // the opposite answer
    set_flag(before);
    ASSERT_TRUE(script_profile_failure(ProfileCall::GetActiveProfile, kEFail));
    run_profile_check(*watch, *ui_);
    EXPECT_EQ(profile_active(), before);
    run_profile_check(*watch, *ui_);
    EXPECT_EQ(profile_active(), !before) << "the next question is answered";
  }
  close_profile_watch(*watch);
}

TEST_F(ProfileActivationTest, TheWatchHoldsItsApartmentUntilClosedOnce) {
  ASSERT_EQ(co_initialize_apartment(), kSOk);  // the thread's own join stays underneath
  std::optional<ProfileWatch> watch = open_profile_watch();
  ASSERT_TRUE(watch);
  EXPECT_TRUE(watch->com_initialized);
  EXPECT_EQ(com_apartment_depth(), 2);
  close_profile_watch(*watch);
  close_profile_watch(*watch);
  EXPECT_EQ(com_apartment_depth(), 1);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(ProfileActivationTest, AWatchThatCannotOpenWarnsWithTheSystemsTextAndLeavesTheApartment) {
  struct Case {
    const char* what;
    std::function<void()> script;
    std::string warn;
  };
  const Case cases[] = {
      {"CoInitializeEx",
       [] { script_call_failure(FailingCall::CoInitialize, static_cast<std::uint32_t>(kRpcEChangedMode)); },
       "读取系统输入法失败：Cannot change thread mode after it is set. (0x80010106)"},
      {"CoCreateInstance", [] { ASSERT_TRUE(script_profile_failure(ProfileCall::CreateProfileManager, kClassENotRegistered)); },
       "读取系统输入法失败：Class not registered (0x80040154)"},
  };
  for (const Case& c : cases) {
    log_.clear();
    c.script();
    EXPECT_EQ(open_profile_watch(), std::nullopt) << c.what;
    EXPECT_EQ(log_.lines(LogLevel::Warn), Lines{c.warn}) << c.what;
    EXPECT_EQ(com_apartment_depth(), 0) << c.what;
  }
}

TEST_F(ProfileActivationTest, ActivationJoinsAnApartmentSwitchesToOurZhProfileAndSaysSo) {
  set_active_profile(english_input_method());
  EXPECT_EQ(activate_input_profile(), (std::expected<void, std::string>{}));
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});
  EXPECT_EQ(profile_call_count(ProfileCall::ChangeCurrentLanguage), 1);
  EXPECT_EQ(activations(), 1);
  EXPECT_EQ(log_.lines(LogLevel::Info), Lines{"已激活 Tavn Type 系统输入法"});
  EXPECT_EQ(com_apartment_depth(), 0);
}

TEST_F(ProfileActivationTest, TheFirstFailingStepEndsTheActivationWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void()> script;
    std::string error;
    int activations;
  };
  const Case cases[] = {
      {"CoInitializeEx",
       [] { script_call_failure(FailingCall::CoInitialize, static_cast<std::uint32_t>(kRpcEChangedMode)); },
       "CoInitializeEx: Cannot change thread mode after it is set. (0x80010106)", 0},
      {"thread manager", [] { (void)script_profile_failure(ProfileCall::CreateThreadManager, kClassENotRegistered); },
       "CoCreateInstance(CLSID_TF_ThreadMgr): Class not registered (0x80040154)", 0},
      {"profiles", [] { (void)script_profile_failure(ProfileCall::CreateProcessorProfiles, kEAccessDenied); },
       "CoCreateInstance(CLSID_TF_InputProcessorProfiles): Access is denied. (0x80070005)", 0},
      {"cast", [] { (void)script_profile_failure(ProfileCall::QueryProfileManager, static_cast<HResult>(0x80004002U)); },
       "cast(ITfInputProcessorProfileMgr): No such interface supported (0x80004002)", 0},
      {"ChangeCurrentLanguage", [] { (void)script_profile_failure(ProfileCall::ChangeCurrentLanguage, kEFail); },
       "ChangeCurrentLanguage: HRESULT=0x80004005", 0},
      {"ActivateProfile", [] { (void)script_profile_failure(ProfileCall::ActivateProfile, kEInvalidArg); },
       "ActivateProfile: HRESULT=0x80070057", 1},
      {"GetActiveProfile", [] { (void)script_profile_failure(ProfileCall::GetActiveProfile, kEFail); },
       "GetActiveProfile: HRESULT=0x80004005", 1},
      {"no profile active afterwards", [] { script_profile_after_activation(std::nullopt); },
       "GetActiveProfile: HRESULT=0x00000001", 1},
      {"another profile active afterwards", [] { script_profile_after_activation(english_input_method()); },
       "active profile mismatch: type=1 langid=0x0409 clsid={11111111-2222-3333-4444-555555555555} "
       "profile={66666666-7777-8888-9999-AAAAAAAAAAAA}",
       1},
  };
  // The thread's own join underneath: the activation leaves exactly the joins it found.
  ASSERT_EQ(co_initialize_apartment(), kSOk);
  for (const Case& c : cases) {
    reset();
    set_active_profile(english_input_method());
    c.script();
    const std::expected<void, std::string> outcome = activate_input_profile();
    ASSERT_FALSE(outcome) << c.what;
    EXPECT_EQ(outcome.error(), c.error) << c.what;
    EXPECT_EQ(activations(), c.activations) << c.what;
    EXPECT_EQ(com_apartment_depth(), 1) << c.what;
  }
  EXPECT_TRUE(log_.lines(LogLevel::Info).empty());
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty()) << "the caller logs";
}

TEST_F(ProfileActivationTest, NoRequestPendingActivatesNothing) {
  set_active_profile(english_input_method());
  handle_activation_request(state_);
  EXPECT_EQ(activations(), 0);
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(ProfileActivationTest, ALanguageSwitchWhereOurServiceTypesReachesItWithoutActivation) {
  focus_our_session();
  request_activation();
  EXPECT_FALSE(ui_->activation_pending.load());
  EXPECT_EQ(activations(), 0);
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(ProfileActivationTest, AnyOtherFocusActivatesOurProfile) {
  struct Case {
    const char* what;
    std::function<void(UiHandle&)> change;
  };
  const Case cases[] = {
      {"another window has the focus",
       [](UiHandle& ui) { ui.focus_probe = [](const UiPendingState&) { return std::optional<std::uint64_t>(9); }; }},
      {"the probe finds no window", [](UiHandle& ui) { ui.focus_probe = nullptr; }},
      {"the session's text service is not active",
       [](UiHandle& ui) { ui.state.lock().value()->connection_native[kSession] = false; }},
      {"the session never said whether it is",
       [](UiHandle& ui) { ui.state.lock().value()->connection_native.clear(); }},
      {"no session has the focus", [](UiHandle& ui) { ui.state.lock().value()->focused_connection.reset(); }},
      {"another session owns the events", [](UiHandle& ui) { ui.event_hub->activate_event_session(8); }},
      {"no sessions at all", [](UiHandle& ui) { ui.event_hub = nullptr; }},
      {"the registry lock is broken", [](UiHandle& ui) { testdata::break_lock(ui.state); }},
  };
  for (const Case& c : cases) {
    ui_ = std::make_shared<UiHandle>();
    state_.ui = ui_;
    reset();
    log_.clear();
    focus_our_session();
    c.change(*ui_);
    request_activation();
    EXPECT_EQ(activations(), 1) << c.what;
    EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()}) << c.what;
    EXPECT_EQ(log_.lines(LogLevel::Info), Lines{"已激活 Tavn Type 系统输入法"}) << c.what;
    EXPECT_FALSE(ui_->activation_pending.load()) << c.what;
  }
}

TEST_F(ProfileActivationTest, AMismatchIsLoggedAndShownForThreeSeconds) {
  script_profile_after_activation(english_input_method());
  request_activation();
  EXPECT_EQ(activations(), 1);
  EXPECT_EQ(log_.lines(LogLevel::Warn),
            Lines{"激活 Tavn Type 失败：active profile mismatch: type=1 langid=0x0409 "
                  "clsid={11111111-2222-3333-4444-555555555555} profile={66666666-7777-8888-9999-AAAAAAAAAAAA}"});
  EXPECT_TRUE(log_.lines(LogLevel::Info).empty());
  const std::optional<testdata::ShownNotice> shown = notice();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "输入法切换失败，请重试");
  EXPECT_EQ(shown->duration, std::chrono::seconds(3));
}

TEST_F(ProfileActivationTest, AFailedLanguageChangeActivatesNothing) {
  ASSERT_TRUE(script_profile_failure(ProfileCall::ChangeCurrentLanguage, kEFail));
  request_activation();
  EXPECT_EQ(activations(), 0);
  EXPECT_EQ(log_.lines(LogLevel::Warn), Lines{"激活 Tavn Type 失败：ChangeCurrentLanguage: HRESULT=0x80004005"});
  ASSERT_TRUE(notice());
}

TEST_F(ProfileActivationTest, TheNoticeSpeaksTheInterfaceLanguageOfTheCurrentSettings) {
  Settings english;
  english.ui_language = UiLanguage::En;
  *ui_->settings_copy.lock().value() = std::make_shared<const Settings>(english);
  ASSERT_TRUE(script_profile_failure(ProfileCall::ActivateProfile, kEFail));
  request_activation();
  ASSERT_TRUE(notice());
  EXPECT_EQ(notice()->text, "Could not switch the input method; please try again") << "the UI's copy without a store";

  // The store's settings are the current ones: they win over the UI's copy.
  testdata::TempDir dir;
  testdata::CapturedLog store_log;
  Settings chinese;
  chinese.ui_language = UiLanguage::Zh;
  state_.store = std::make_shared<SettingsStore>(data_paths_in(dir.path()), LoadedSettings{chinese, std::nullopt},
                                                 store_log);
  ASSERT_TRUE(script_profile_failure(ProfileCall::ActivateProfile, kEFail));
  request_activation();
  EXPECT_EQ(notice()->text, "输入法切换失败，请重试");
  state_.store.reset();
}

}  // namespace
}  // namespace tavn
