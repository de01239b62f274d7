// SPDX-License-Identifier: Apache-2.0
// The tray menu's commands as the host window runs them: what reaches the input sessions, the
// settings program, the translation window, the settings file, the notice and the host window.
#include "ui/menu_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../dirs/scoped_env.h"
#include "../shared_state/notice_clock.h"
#include "captured_log/captured_log.h"
#include "settings/settings_file.h"
#include "shared_state/event_hub.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "ui/settings_launch.h"
#include "settings_program_fixture.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Neither id is 0, the session number the tests expect with a command that is run for no session.
constexpr std::uint64_t kSession = 5;
constexpr std::uint64_t kOtherSession = 6;
constexpr std::uint64_t kAppWindow = 0x4411;

// One call of the command runner, kept so that a test can compare the whole list of calls in
// order.
struct RanCommand {
  std::uint64_t session = 0;
  UiCommand command;
  friend bool operator==(const RanCommand&, const RanCommand&) = default;
};

UiCommand translation_window(std::uint8_t mode, bool screen_capture) {
  return ui_command::OpenTranslationWindow{mode, screen_capture};
}

// The settings store and event hub are real. The command runner and the host window's procedure
// only record what reaches them, and the install folder starts empty, so starting the settings
// program fails with a warning unless a test installs one.
class MenuCommandTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    // The base runs first because install() and data() are built from the temp folder it provides.
    TempDirTest::SetUp();
    fs::create_directories(install());
    fs::create_directories(data());
    // The variable points the program lookup at the temp folder until install_ is reset.
    install_.emplace("TAVN_INSTALL_DIR", install().c_str());
    // The same settings go to the file and into the store, so both agree when a test starts. The
    // input language is left at its default, which the tests expect to read back as "zh".
    Settings settings;
    settings.ui_language = UiLanguage::En;
    settings.mongolian_encoding_mode = MongolianEncodingMode::Gb2010;
    ASSERT_TRUE(write_settings_file(data_paths_in(data()).settings, settings));
    // The store writes to a log of its own, so its messages do not count when a test checks log_
    // for warnings.
    store_ = std::make_shared<SettingsStore>(data_paths_in(data()), LoadedSettings{settings, std::nullopt}, store_log_);
    ui_->event_hub = hub_;
    // The procedure keeps the message and wparam and drops the last argument. It captures this, so
    // the window must be destroyed before the fixture goes away.
    host_ = create_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
      posted_.emplace_back(message, wparam);
      return std::intptr_t{0};
    });
    state_.host = host_;
    state_.ui = ui_;
    state_.store = store_;
    // The runner takes the place of the real one: a command is recorded with its session and
    // nothing is opened.
    state_.run_command = [this](UiState&, std::uint64_t session, UiCommand command) {
      ran_.push_back({session, std::move(command)});
    };
  }
  void TearDown() override {
    (void)destroy_window(host_);
    // The variable is restored before the base tears down the folder it points to.
    install_.reset();
    TempDirTest::TearDown();
  }

  fs::path install() const { return dir_ / "install"; }
  fs::path data() const { return dir_ / "data"; }
  fs::path settings_file() const { return data_paths_in(data()).settings; }

  // A session registered with the event hub that last reported focus, its window the one with
  // the keyboard focus; the owner of the event queue when told so.
  void focus_session(std::uint64_t session, bool owns_events) {
    // Registration comes first, as the hub must know the session before it can be made owner of
    // the events. The ASSERT also means that an id should be focused once per test.
    ASSERT_TRUE(hub_->register_input_session(session, "s" + std::to_string(session), 1));
    // The probe reports the same window for whichever session is asked about. With two sessions on
    // that window, the latest call decides which is current, because it overwrites
    // focused_connection.
    ui_->focus_probe = [](const UiPendingState&) { return std::optional<std::uint64_t>(kAppWindow); };
    auto state = ui_->state.lock();
    (*state)->focused_connection = session;
    (*state)->connection_host_windows[session] = kAppWindow;
    // Being current and owning the events are separate. With false, an owner set by an earlier
    // call stays the owner, which several tests rely on.
    if (owns_events) hub_->activate_event_session(session);
  }

  std::vector<ServerEvent> events_of(std::uint64_t session) {
    // The deadline is the present moment, so the wait ends as soon as the queue is empty. Reading
    // removes the events: a second call returns only those queued since the first.
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(session, std::chrono::steady_clock::now())) out.push_back(*event);
    return out;
  }

  std::optional<testdata::ShownNotice> notice() { return testdata::shown_notice(*ui_, notice_timers_.clock()); }

  // Posted messages reach the window procedure only when the queue is processed, so posted_ must
  // be read through this method.
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> posted() {
    (void)process_queued_messages();
    return posted_;
  }

  fs::path install_settings_program() { return testdata::install_settings_program(install()); }
  static std::optional<std::string> written_to(const fs::path& fifo) { return testdata::settings_program_output(fifo); }

  // Keeps only the warnings that begin with the message for a settings program that could not be
  // started. Since no program is installed by default, one such line proves that a start was
  // tried, and none proves that it was not.
  std::vector<std::string> settings_launch_warnings() {
    std::vector<std::string> out;
    for (const std::string& line : log_.lines(LogLevel::Warn)) {
      if (line.starts_with("打开设置中心失败")) out.push_back(line);
    }
    return out;
  }

  // Optional because the path it needs is known only in SetUp, after the temp folder exists.
  std::optional<testdata::ScopedEnv> install_;
  testdata::CapturedLog store_log_;
  // Declared before scoped_log_, which is built on it: members are destroyed in reverse order, so
  // the log outlives its user. The same holds for ui_ and notice_timers_.
  testdata::CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  testdata::NoticeTimers notice_timers_{*ui_};
  WindowHandle host_;
  UiState state_;
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> posted_;
  std::vector<RanCommand> ran_;
};

// One menu entry that can end in the settings program. An entry without an action never asks a
// session and opens its page at once.
struct PageCase {
  const char* name;
  std::uint32_t id;
  std::string arguments;  // as the program writes them
  std::optional<std::string> action;  // what a session is asked first
};
// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// Action and page need not share a name: the toggle asks for "toggle_lang" but opens "lang", and
// the emoji entry opens the "input" page. Settings passes no arguments, so only "ran" is written
// for it.
const PageCase kPageCases[] = {
    {"Settings", 8193, "", std::nullopt},
    {"OfflineAi", 8197, "--page\noffline_ai\n", std::nullopt},
    {"LatinToggle", 4112, "--page\nlang\n", "toggle_lang"},
    {"Phrases", 8198, "--page\nphrases\n", "phrases"},
    {"Clipboard", 8199, "--page\nclipboard\n", "clipboard"},
    {"Emoji", 8200, "--page\ninput\n", "emoji"},
};

class MenuCommandPages : public MenuCommandTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MenuCommandPages, WithNoSessionTheSettingsProgramOpensOnItsPage) {
  // The program must be in place before the command runs, since the command starts it.
  const fs::path fifo = install_settings_program();
  run_menu_command(state_, GetParam().id);
  EXPECT_EQ(written_to(fifo), "ran\n" + GetParam().arguments);
  EXPECT_TRUE(settings_launch_warnings().empty());
}

TEST_P(MenuCommandPages, TheCurrentSessionOwningTheEventsIsAskedWhenTheCommandHasAnAction) {
  focus_session(kSession, true);
  if (!GetParam().action) {
    // The settings pages themselves open whatever the sessions.
    const fs::path fifo = install_settings_program();
    run_menu_command(state_, GetParam().id);
    EXPECT_EQ(written_to(fifo), "ran\n" + GetParam().arguments);
    EXPECT_TRUE(events_of(kSession).empty());
    return;
  }
  run_menu_command(state_, GetParam().id);
  EXPECT_EQ(events_of(kSession), (std::vector<ServerEvent>{server_event::InvokeAction{*GetParam().action}}));
  // No program is installed: a start would have been warned.
  EXPECT_TRUE(settings_launch_warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, MenuCommandPages, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuCommandTest, ASessionThatDoesNotOwnTheEventsLeavesTheActionToTheOwner) {
  // The order matters: the second call makes kSession current, while the events stay with
  // kOtherSession from the first.
  focus_session(kOtherSession, true);
  focus_session(kSession, false);
  // Called directly, with the action first and then the arguments for the settings program in case
  // no session can take it.
  invoke_session_action(*ui_, "phrases", "--page", "phrases");
  EXPECT_TRUE(events_of(kSession).empty());
  EXPECT_EQ(events_of(kOtherSession), (std::vector<ServerEvent>{server_event::InvokeAction{"phrases"}}));
  EXPECT_TRUE(settings_launch_warnings().empty());
}

TEST_F(MenuCommandTest, NoOneToAskStartsTheSettingsProgram) {
  focus_session(kSession, false);  // current, but no one owns the events
  invoke_session_action(*ui_, "clipboard", "--page", "clipboard");
  // Exactly one warning: the start was tried once and failed, as the install folder is empty.
  EXPECT_EQ(settings_launch_warnings().size(), 1U);
  EXPECT_TRUE(events_of(kSession).empty());
}

TEST_F(MenuCommandTest, ExitPostsTheQuitToTheHostWindow) {
  run_menu_command(state_, 8194);
  EXPECT_EQ(posted(), (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{{kUiQuitMessage, 0}}));
}

TEST_F(MenuCommandTest, TheCheckedEncodingIsSavedAgainOverAnotherProgramsChange) {
  // Another program changed the file after the service read it.
  Settings changed;
  // The file now says Android while the store still holds Gb2010 in memory.
  changed.mongolian_encoding_mode = MongolianEncodingMode::Android;
  ASSERT_TRUE(write_settings_file(settings_file(), changed));
  // Encoding ids are 4128 plus the index of the mode. The choice equals the value in memory, so a
  // command that skipped unchanged values would leave Android in the file.
  run_menu_command(state_, 4128 + 1);  // gb2010, what the menu showed as checked
  // Read from the file itself, as the store's copy would say Gb2010 even without a save.
  EXPECT_EQ(load_settings(settings_file(), true, store_log_)->settings.mongolian_encoding_mode,
            MongolianEncodingMode::Gb2010);
  EXPECT_EQ(current_settings(*store_)->mongolian_encoding_mode, MongolianEncodingMode::Gb2010);
  run_menu_command(state_, 4128 + 3);
  EXPECT_EQ(current_settings(*store_)->mongolian_encoding_mode, MongolianEncodingMode::Menksoft);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(MenuCommandTest, AnEncodingThatCannotBeSavedIsWarned) {
  // The JSON breaks off after the key, so the save is refused when the file is parsed.
  std::ofstream(settings_file(), std::ios::trunc) << "{\"mongolian_encoding_mode\": ";
  run_menu_command(state_, 4128);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  // The warning names the failed save first and then the parse error as its cause.
  const std::string prefix = std::string(kEncodingSaveFailedWarning) + std::string(kSettingsParseRefused);
  EXPECT_TRUE(warnings[0].starts_with(prefix)) << warnings[0];
  EXPECT_EQ(current_settings(*store_)->mongolian_encoding_mode, MongolianEncodingMode::Gb2010);
  // A failed encoding change is only logged. A failed language change, by contrast, shows a
  // notice.
  EXPECT_FALSE(notice());
}

TEST_F(MenuCommandTest, TheLanguageEntriesSwitchTheInputLanguage) {
  const std::pair<std::uint32_t, Language> cases[] = {
      {4096, Language::Mvf}, {4097, Language::MnCyrl}, {4098, Language::Zh}};
  for (const auto& [id, language] : cases) {
    run_menu_command(state_, id);
    // A switch has two effects: the language code in the store's settings, and the language left
    // pending in the shared UI state.
    EXPECT_EQ(current_settings(*store_)->input_language, language_code(language)) << id;
    EXPECT_EQ((*ui_->state.lock())->pending_language, language) << id;
  }
  EXPECT_FALSE(notice());
}

TEST_F(MenuCommandTest, ALanguageSwitchThatFailsShowsItsMessage) {
  std::ofstream(settings_file(), std::ios::trunc) << "[";
  run_menu_command(state_, 4096);
  // The pointer is used on the next line, so a missing notice has to stop the test here.
  ASSERT_TRUE(notice());
  EXPECT_TRUE(notice()->text.starts_with(kSettingsParseRefused)) << notice()->text;
  EXPECT_EQ(notice()->duration, std::chrono::seconds(3));
  // The setting keeps its starting value when the file cannot be parsed.
  EXPECT_EQ(current_settings(*store_)->input_language, "zh");
}

TEST_F(MenuCommandTest, TheVoiceToolWithNoSessionTellsTheUserToClickBackIntoTheirWindow) {
  run_menu_command(state_, 8201);
  ASSERT_TRUE(notice());
  // The first check ties the notice to its key in the English table, the language chosen in SetUp.
  // The next one pins the wording, which the first would accept in any form.
  EXPECT_EQ(notice()->text, ui_text(ui_string_tables(UiLanguage::En), "msg.tr.no_target"));
  EXPECT_EQ(notice()->text, "Click back into the window you want to type in");
  EXPECT_EQ(notice()->duration, std::chrono::seconds(3));
}

TEST_F(MenuCommandTest, TheVoiceToolGoesToTheCurrentSessionForItsWindow) {
  focus_session(kSession, true);
  run_menu_command(state_, 8201);
  // The event carries the session's window as well as the tool name.
  EXPECT_EQ(events_of(kSession),
            (std::vector<ServerEvent>{server_event::InvokeInputTool{"voice_click_start", kAppWindow}}));
  EXPECT_FALSE(notice());
}

TEST_F(MenuCommandTest, TheOcrToolWithNoSessionOpensTheTranslationWindowOnAScreenshot) {
  run_menu_command(state_, 8202);
  // With no one to ask, the window opens for session 0 with screen capture on, unlike the
  // translate entry, which opens it with capture off.
  EXPECT_EQ(ran_, (std::vector<RanCommand>{{0, translation_window(kTranslationMode, true)}}));
  focus_session(kSession, true);
  run_menu_command(state_, 8202);
  EXPECT_EQ(events_of(kSession), (std::vector<ServerEvent>{server_event::InvokeInputTool{"ocr", kAppWindow}}));
  // The count stays at 1 from the first half: with a session current and owning the events, no
  // window is opened.
  EXPECT_EQ(ran_.size(), 1U);
}

TEST_F(MenuCommandTest, AiWritingAndTranslationOpenTheWindowInTheirModes) {
  // No session is focused, so both entries go to the runner and differ only in mode.
  run_menu_command(state_, 8195);
  run_menu_command(state_, 8196);
  EXPECT_EQ(ran_, (std::vector<RanCommand>{{0, translation_window(kAiWritingMode, false)},
                                           {0, translation_window(kTranslationMode, false)}}));
}

TEST_F(MenuCommandTest, TranslateGoesToTheCurrentSessionWhenItCanBeQueued) {
  focus_session(kSession, true);
  run_menu_command(state_, 8196);
  EXPECT_EQ(events_of(kSession), (std::vector<ServerEvent>{server_event::InvokeAction{"translate"}}));
  EXPECT_TRUE(ran_.empty());
  // kSession still owns the events, yet translate does not go to it: the current session cannot be
  // queued to, so the window opens. invoke_session_action differs here and hands its action to the
  // owner.
  focus_session(kOtherSession, false);  // current, without the events
  run_menu_command(state_, 8196);
  EXPECT_EQ(ran_, (std::vector<RanCommand>{{0, translation_window(kTranslationMode, false)}}));
}

TEST_F(MenuCommandTest, WithoutACommandRunnerTheWindowCommandsDoNothing) {
  // An empty std::function throws when called, so the commands must check for a runner first. With
  // no session focused, all three ids would otherwise reach it.
  state_.run_command = nullptr;
  for (const std::uint32_t id : {8195U, 8196U, 8202U}) run_menu_command(state_, id);
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(posted().empty());
  EXPECT_FALSE(notice());
}

TEST_F(MenuCommandTest, OtherIdsDoNothing) {
  // A current session that owns the events would receive any action sent by mistake.
  focus_session(kSession, true);
  // Most of these are direct neighbours of ids in use: 4095 and 4099 enclose the languages, 4111
  // and 4113 the toggle, 4127 and 4132 the encodings, 8192 and 8203 the tools and pages. A range
  // check that is off by one would be caught.
  for (const std::uint32_t id : {0U, 4095U, 4099U, 4111U, 4113U, 4127U, 4132U, 8192U, 8203U, 28160U}) {
    run_menu_command(state_, id);
  }
  EXPECT_TRUE(events_of(kSession).empty());
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(posted().empty());
  EXPECT_FALSE(notice());
  // Not even the settings program, which is not installed: its start would have been warned.
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  EXPECT_EQ(current_settings(*store_)->mongolian_encoding_mode, MongolianEncodingMode::Gb2010);
  EXPECT_EQ(current_settings(*store_)->input_language, "zh");
}

}  // namespace
}  // namespace tavn
