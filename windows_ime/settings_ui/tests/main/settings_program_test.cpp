// SPDX-License-Identifier: Apache-2.0
// tavn_settings run as a child, over the folders of program_folders.h.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "eventually/eventually.h"
#include "ime_core/platform/file_lock.h"
#include "ipc/message_codecs.h"
#include "link/service_connection.h"
#include "main/instance_listener.h"
#include "main/instance_marker.h"
#include "main/single_instance.h"
#include "program_folders.h"
#include "program_output/program_output.h"
#include "scripted_service/scripted_service.h"
#include "temp_dir/temp_dir.h"
#include "test_first_instance.h"

namespace tavn::settings_shell {
namespace {

using testdata::ScriptedService;
using testdata::TestSettingsWindow;

// Starts the real program and judges it from outside: exit code, printed lines, files, the log and
// what a scripted service received. Three roads are covered: commands that never open a window, a
// first start that plays a script in its window, and a second start that hands its request to a
// first instance living in this process. The child and this process meet through the shared
// runtime and data folders, so a service must listen before the child starts and a lock taken here
// must be released before the next case. Tests that need untouched folders give the child its own
// through the environment.
const std::string kProgram = TAVN_SETTINGS;

testdata::ProgramOutput run_settings(const std::vector<std::string>& args) { return testdata::run_program(kProgram, args); }

// The program with some of its environment changed for this run only.
testdata::ProgramOutput run_settings_with(const std::vector<std::string>& environment, const std::string& program,
                                          const std::vector<std::string>& args) {
  // The words are ordered as /usr/bin/env expects them: variables, program, arguments. This
  // process's own environment stays as it is.
  std::vector<std::string> all = environment;
  all.push_back(program);
  all.insert(all.end(), args.begin(), args.end());
  return testdata::run_program("/usr/bin/env", all);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The whole log as it stands now. A file that does not exist yet gives an empty string, so a
// caller may measure the log before the first line is written.
std::string service_log() {
  std::ifstream in(testdata::test_data_root() / "logs" / "service.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The control actions the service was asked for, in order.
std::vector<ControlAction> control_actions(const ScriptedService& service) {
  std::vector<ControlAction> actions;
  for (const std::string& payload : service.received()) {
    // Payloads that do not decode, and requests of another kind, are passed over, so the result
    // lists control actions alone.
    const auto request = decode_request(payload);
    if (!request) continue;
    if (const auto* control = std::get_if<request::Control>(&*request)) actions.push_back(control->action);
  }
  return actions;
}

bool asked_status(const ScriptedService& service) {
  for (const ControlAction& action : control_actions(service)) {
    if (std::holds_alternative<control_action::Status>(action)) return true;
  }
  return false;
}

Response status_reply() { return Response{response::ControlAck{true, "", ServiceStatus{}, std::nullopt}}; }

TEST(SettingsProgramRender, ExitCodesAndTextsOfTheRenderingCommand) {
  const std::string usage =
      "用法: tavn_settings --render-settings <输出目录> [--dark] [--app-theme <id>] [--scroll DIP] [--backdrop <id>] "
      "[--ui-language <code>]";
  // A height of 0 stops the renderer before its first picture, after the folder is made.
  const std::string no_picture = "渲染失败：位图创建失败";
  testdata::TempDir dir;
  const std::string out = (dir.path() / "out").string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string output;
  };
  // A wrong command line gives 2 and a failed rendering gives 1. A --backdrop with nothing after
  // it and an unknown theme are accepted, so those cases reach the renderer and stop at its
  // picture.
  const std::vector<Case> cases = {
      {{"--render-settings"}, 2, usage},
      {{"--render-settings", out, "--ui-language"}, 2, "请输入有效的界面语种码"},
      {{"--render-settings", out, "--ui-language", "bo"}, 2, "请输入有效的界面语种码"},
      {{"--render-settings", out, "--backdrop", "Dusk"}, 2,
       "未知界面背景 Dusk，可选：none grassland snowland tianshan desert starry aurora mist linen tide dusk garden"},
      {{"--render-settings", out, "--backdrop", "dusk"}, 1, no_picture},
      {{"--render-settings", out, "--backdrop"}, 1, no_picture},
      {{"--app-theme", "Paper", "--scroll", "abc", "--render-settings", out}, 1, no_picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    // The runtime folder is the temporary folder itself, which is where a lock file would appear;
    // the check after the loop looks for it there.
    const auto run = run_settings_with({"TAVN_DATA_DIR=" + (dir.path() / "data").string(),
                                        "XDG_RUNTIME_DIR=" + dir.path().string(), "TAVN_RENDER_HEIGHT=0"},
                                       kProgram, c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.lines, std::vector<std::string>{c.output});
  }
  // The rendering road makes no folder, log or lock but its output folder, and writes nothing into it here.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / instance_lock_name(kInstanceMarker)));
  // The three cases that pass their options make the output folder, and none of them gets as far
  // as a file in it.
  EXPECT_TRUE(std::filesystem::is_directory(out));
  EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST(SettingsProgramWritingTool, TheServicesAnswerDecidesTheExitCodeAndAFailureIsLogged) {
  struct Case {
    const char* name;
    Response reply;
    int code;
    const char* logged_error;  // the logged error when the run fails; null: any (the child's bad-reply text)
  };
  // The service acknowledges the tool with a ControlAck; a result record is no answer to it.
  const std::vector<Case> cases = {
      {"ack ok", Response{response::ControlAck{true, "", std::nullopt, std::nullopt}}, 0, ""},
      {"refused", Response{response::ControlAck{false, "m", std::nullopt, std::nullopt}}, 1, "m"},
      {"result ok", Response{response::ControlResult{true, "", std::nullopt, std::nullopt, "", ""}}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedService service;
    // The service must be listening before the child runs, or the child would find none and try to
    // start one.
    ASSERT_TRUE(service.start(settings_link::control_pipe_path(), ScriptedService::hello_then(c.reply)));
    // The log is shared by the tests of this process and grows, so its length marks where this
    // run's lines begin.
    const std::size_t log_before = service_log().size();
    const auto run = run_settings({"--page", "ai"});
    EXPECT_EQ(run.code, c.code) << joined(run.lines);
    const std::vector<ControlAction> actions = control_actions(service);
    // Exactly one control action may arrive: the request for the tool, with no status question
    // beside it.
    ASSERT_EQ(actions.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<control_action::OpenWritingTool>(actions[0]));
    const std::string logged = service_log().substr(log_before);
    if (c.code == 1) {
      // With a known text the line must end right after it, so the text is checked whole; without
      // one, the level alone is looked for.
      const std::string line = c.logged_error != nullptr ? "ERROR " + std::string(c.logged_error) + "\n" : "ERROR ";
      EXPECT_NE(logged.find(line), std::string::npos) << logged;
    } else {
      EXPECT_EQ(logged.find("ERROR"), std::string::npos) << logged;
    }
    // The shortcut takes no single-instance lock: a first instance may run meanwhile.
    const Result<std::filesystem::path> runtime = testdata::test_runtime_folder();
    // The claim is a temporary and ends with the statement, so the next case finds the lock free
    // again.
    EXPECT_EQ(claim_single_instance(runtime, kInstanceMarker).role, InstanceRole::first);
  }
}

TEST(SettingsProgramWritingTool, NoServiceAndNoneToStartFailsWithoutALock) {
  // A copy with no service program beside it, no install folder in the registry, a fresh runtime
  // folder.
  testdata::TempDir dir;
  // The program is copied into a folder of its own, so that nothing lies beside it that it could
  // start as the service.
  const std::filesystem::path program = dir.path() / "bin" / "tavn_settings";
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file(kProgram, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const std::filesystem::path runtime = dir.path() / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // All three folders are private to this run. The shared runtime folder could hold another test's
  // socket, and the shared registry folder could name an install folder.
  const auto run = run_settings_with({"XDG_RUNTIME_DIR=" + runtime.string(), "TAVN_DATA_DIR=" + (dir.path() / "data").string(),
                                      "TAVN_REGISTRY_DIR=" + (dir.path() / "registry").string()},
                                     program.string(), {"--page", "ai"});
  EXPECT_EQ(run.code, 1) << joined(run.lines);
  EXPECT_FALSE(std::filesystem::exists(runtime / instance_lock_name(kInstanceMarker)));
  std::ifstream log(dir.path() / "data" / "logs" / "service.log");
  std::string line;
  // The flag stays set once a line with ERROR has been read, whatever lines follow. A log that was
  // never written leaves it false and fails the test.
  bool error_logged = false;
  while (std::getline(log, line)) error_logged = error_logged || line.find("ERROR") != std::string::npos;
  EXPECT_TRUE(error_logged);
  // The program waited for the error's crash record before it left.
  const std::filesystem::path records = dir.path() / "data" / "logs" / "crash_queue";
  ASSERT_TRUE(std::filesystem::is_directory(records));
  EXPECT_FALSE(std::filesystem::is_empty(records));
}

// The picture's size from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::filesystem::path& path) {
  // A PNG begins with an 8-byte signature, then a 4-byte length and the 4-byte name of its header
  // chunk, so the width starts at byte 16 and the height at 20. A missing or short file leaves
  // zeros in the buffer and gives a size that matches no expected one.
  std::ifstream in(path, std::ios::binary);
  std::string bytes(24, '\0');
  in.read(bytes.data(), 24);
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    // The numbers are stored with the highest byte first: 00 00 03 E8 gives 3 * 256 + 232 = 1000.
    // The cast to unsigned char matters, since a negative char such as E8 would otherwise fill the
    // upper bits with ones.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

// The window opens, plays the script (a frame at each step asked) and closes: the service was
// asked for its status, the lock is released and the run ends with 0.
TEST(SettingsProgramFirstStart, RunsTheWindowWarmsTheServiceUpAndReleasesTheLock) {
  ScriptedService service;
  ASSERT_TRUE(service.start(settings_link::control_pipe_path(), ScriptedService::hello_then(status_reply())));
  testdata::TempDir dir;
  const std::filesystem::path script = dir.path() / "run.txt";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the child reads it.
  std::ofstream(script) << "frame first\nresize 900 620\nframe smaller\n";
  const auto run = run_settings({"--page", "backup", "--ui-script", script.string(), "--ui-frames", dir.path().string()});
  EXPECT_EQ(run.code, 0) << joined(run.lines);
  EXPECT_TRUE(asked_status(service));
  // Being first here is the proof that the child let its lock go.
  EXPECT_EQ(claim_single_instance(Result<std::filesystem::path>(testdata::test_runtime_folder()), kInstanceMarker).role,
            InstanceRole::first);
  // The first frame has the size the window opens with, and the second the size the script asked
  // for in between.
  EXPECT_EQ(png_size(dir.path() / "first.png"), std::make_pair(1000U, 720U));
  EXPECT_EQ(png_size(dir.path() / "smaller.png"), std::make_pair(900U, 620U));
  // The process set-up made the data root's folders, with the crash records' folder the writer
  // thread keeps.
  for (const char* folder : {"packs", "logs", "logs/crash_queue"}) {
    EXPECT_TRUE(std::filesystem::is_directory(testdata::test_data_root() / folder)) << folder;
  }
}

// The developer run's keys and clicks go through the window's own loop as a user's would: a
// switch clicked and a slider dragged are in settings.json at once, and Tab moves the focus ring
// (the frame after differs from the one before it).
TEST(SettingsProgramFirstStart, AScriptedClickAndDragSaveTheirSettingsAndTabMovesTheFocus) {
  ScriptedService service;
  ASSERT_TRUE(service.start(settings_link::control_pipe_path(), ScriptedService::hello_then(status_reply())));
  testdata::TempDir dir;
  // The data root is named but not created by the shared set-up, and when this test runs alone
  // nothing else has made it yet.
  std::filesystem::create_directories(testdata::test_data_root());
  const std::filesystem::path settings = testdata::test_data_root() / "settings.json";
  ASSERT_TRUE(static_cast<bool>(std::ofstream(settings) << R"({"onboarding_done": true})"));
  const std::filesystem::path script = dir.path() / "run.txt";
  // The coordinates belong to the input page's layout at the window size in force, so a change to
  // that layout moves them. The drag is at height 1154, below the 720 the window opens with, which
  // is why the script first makes it 1300 high.
  std::ofstream(script) << "click 925 141\nclick 61 398\nresize 1000 1300\ndrag 798 1154 880 1154\nframe dragged\n"
                           "key Tab\nkey Tab\nkey Tab\nframe tabbed\n";
  const auto run = run_settings({"--page", "input", "--ui-script", script.string(), "--ui-frames", dir.path().string()});
  EXPECT_EQ(run.code, 0) << joined(run.lines);
  std::stringstream saved;
  saved << std::ifstream(settings).rdbuf();
  // Removed before the checks, so that a failing one cannot leave these settings to later tests in
  // the shared data root.
  std::filesystem::remove(settings);
  EXPECT_NE(saved.str().find(R"("incognito": true)"), std::string::npos) << saved.str();
  EXPECT_NE(saved.str().find(R"("win_font_size": 27)"), std::string::npos) << saved.str();
  std::stringstream dragged;
  std::stringstream tabbed;
  dragged << std::ifstream(dir.path() / "dragged.png", std::ios::binary).rdbuf();
  tabbed << std::ifstream(dir.path() / "tabbed.png", std::ios::binary).rdbuf();
  EXPECT_FALSE(dragged.str().empty());
  // The files are compared as bytes. Nothing but Tab keys lies between the two frames, so a
  // difference has to come from them.
  EXPECT_NE(dragged.str(), tabbed.str());
}

TEST(SettingsProgramFirstStart, ABadScriptLineOpensNoWindowAndExits2) {
  testdata::TempDir dir;
  const std::filesystem::path script = dir.path() / "run.txt";
  // The first line is good and the second is not. That no first.png appears shows that the whole
  // script is read before any of it is played; the message counts lines from 1.
  std::ofstream(script) << "frame first\nbogus 1\n";
  const auto run = run_settings({"--ui-script", script.string(), "--ui-frames", dir.path().string()});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.lines, std::vector<std::string>{"ui-script 第 2 行无效：bogus 1"});
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "first.png"));
}

// A first instance in this process: the lock held, the window open with its listener, and the
// service's stand-in answering Status.
class SecondStartTest : public ::testing::Test {
 protected:
  // The lock is claimed first, then the window is made, then the listener that needs its handle.
  // An ASSERT in here leaves this helper and not the calling test.
  void open_first_instance(TestSettingsWindow::Shape shape) {
    claim_ = claim_single_instance(Result<std::filesystem::path>(testdata::test_runtime_folder()), kInstanceMarker);
    ASSERT_EQ(claim_.role, InstanceRole::first);
    window_.emplace(kInstanceMarker, shape);
    auto listener = InstanceListener::open(window_->window(), kInstanceMarker);
    ASSERT_TRUE(listener.has_value()) << listener.error();
    listener_ = std::move(*listener);
  }
  void SetUp() override {
    ASSERT_TRUE(service_.start(settings_link::control_pipe_path(), ScriptedService::hello_then(status_reply())));
  }
  void TearDown() override { close_first_instance(); }
  // Takes the instance down in reverse: the listener before the window it was opened on, and the
  // lock last, so no other start can become first while the window stands. Each reset does nothing
  // on an empty member, so the loops may call this and TearDown may call it again.
  void close_first_instance() {
    listener_.reset();
    window_.reset();
    claim_.lock.reset();
  }
  // Runs a second start and waits until the window has been brought forward.
  void second_start(const std::vector<std::string>& args, WindowHandle expected_front) {
    // run_settings returns when the child has ended, but the window's reaction may come a little
    // later, so the front window is waited for and not read once.
    const auto run = run_settings(args);
    EXPECT_EQ(run.code, 0) << joined(run.lines);
    EXPECT_TRUE(testdata::eventually([&] { return get_active_window() == expected_front; }));
    EXPECT_FALSE(is_iconic(window_->window()));
    // The window's thread has to be level with this one before a caller counts its messages. This
    // matters most where the expected count is zero.
    ASSERT_TRUE(window_->sync());
    EXPECT_TRUE(asked_status(service_));
  }

  ScriptedService service_;
  InstanceClaim claim_;
  std::optional<TestSettingsWindow> window_;
  std::unique_ptr<InstanceListener> listener_;
};

TEST_F(SecondStartTest, EachPageRequestIsPostedAsItsIndexOrNotAtAll) {
  // An empty index means that no page message may arrive: "x" is no page name, and "" is empty.
  const std::vector<std::pair<std::string, std::optional<std::uintptr_t>>> cases = {
      {"backup", 10}, {"help", 12}, {"clipboard", 6}, {"x", std::nullopt}, {"", std::nullopt}};
  // "ai" on the command line is the writing-tool shortcut, never handed over: its index 13 is
  // the second start's own table (SecondInstance tests).
  for (const auto& [request, index] : cases) {
    SCOPED_TRACE(request);
    // A fresh window for each case begins with no messages heard and minimised again, so counts do
    // not carry over.
    open_first_instance({.minimised = true});
    second_start({"--page", request}, window_->window());
    const auto pages = window_->heard_of(TestSettingsWindow::kOpenPage);
    ASSERT_EQ(pages.size(), index ? 1U : 0U);
    if (index) {
      EXPECT_EQ(pages[0].wparam, *index);
    }
    EXPECT_TRUE(window_->heard_of(kWmCopyData).empty());
    close_first_instance();
  }
}

TEST_F(SecondStartTest, APhraseRequestIsHandedOverAsTheRecordAndNoPage) {
  open_first_instance({.minimised = true});
  second_start({"--page", "edit-phrase:abc"}, window_->window());
  const auto copies = window_->heard_of(kWmCopyData);
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_EQ(copies[0].dw_data, 0x54565052U);
  // 12 bytes of "edit-phrase:" and 3 of "abc" make 15, so no terminating NUL is sent along.
  EXPECT_EQ(copies[0].cb_data, 15U);
  EXPECT_EQ(copies[0].bytes, "edit-phrase:abc");
  EXPECT_TRUE(window_->heard_of(TestSettingsWindow::kOpenPage).empty());
}

TEST_F(SecondStartTest, APhraseWithASpaceOrOf41BytesSendsNothingButTheWindowComesForward) {
  // One phrase has a space and the other is 41 bytes long after the prefix. Both are refused by
  // the second start, which still ends with 0.
  for (const std::string& request : std::vector<std::string>{"edit-phrase:a b", "edit-phrase:" + std::string(41, 'q')}) {
    SCOPED_TRACE(request);
    open_first_instance({.minimised = true});
    second_start({"--page", request}, window_->window());
    EXPECT_TRUE(window_->heard_of(kWmCopyData).empty());
    EXPECT_TRUE(window_->heard_of(TestSettingsWindow::kOpenPage).empty());
    close_first_instance();
  }
}

TEST_F(SecondStartTest, AModalDialogComesForwardInsteadOfItsDisabledOwner) {
  open_first_instance({.minimised = true, .modal_dialog = true});
  // The dialog is the window expected in front, because its owner is disabled while it is open.
  // The page message still goes to the owner, as the count below shows.
  second_start({"--page", "help"}, window_->dialog());
  const auto pages = window_->heard_of(TestSettingsWindow::kOpenPage);
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_EQ(pages[0].wparam, 12U);
}

TEST_F(SecondStartTest, PageAsTheLastArgumentOnlyBringsTheWindowForward) {
  // With no word after --page there is no request to hand over, so this is an ordinary second
  // start.
  open_first_instance({.minimised = true});
  second_start({"--page"}, window_->window());
  EXPECT_TRUE(window_->heard_of(TestSettingsWindow::kOpenPage).empty());
}

TEST_F(SecondStartTest, WithNoWindowTheSecondStartWaitsFourSecondsThenPokesTheService) {
  // Holding the lock without opening a window makes the child a second instance that has nobody to
  // talk to, as when a first instance is still starting.
  claim_ = claim_single_instance(Result<std::filesystem::path>(testdata::test_runtime_folder()), kInstanceMarker);
  ASSERT_EQ(claim_.role, InstanceRole::first);
  const auto started = std::chrono::steady_clock::now();
  const auto run = run_settings({"--page", "backup"});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(run.code, 0) << joined(run.lines);
  EXPECT_GE(took, std::chrono::milliseconds(4000));
  // The lower limit is the full polling time; the two seconds above it leave room for starting the
  // process and reaching the service.
  EXPECT_LT(took, std::chrono::milliseconds(6000));
  EXPECT_TRUE(asked_status(service_));
}

TEST_F(SecondStartTest, TimeOfASecondStartAgainstARunningFirstInstance) {
  open_first_instance({.minimised = false});
  constexpr int kRuns = 10;
  // Sums the wall time of whole runs, from starting the child to its end, so process start is part
  // of the figure.
  std::chrono::nanoseconds total{};
  for (int i = 0; i < kRuns; ++i) {
    const auto started = std::chrono::steady_clock::now();
    const auto run = run_settings({"--page", "backup"});
    total += std::chrono::steady_clock::now() - started;
    ASSERT_EQ(run.code, 0);
  }
  const double mean_ms = std::chrono::duration<double, std::milli>(total).count() / kRuns;
  std::printf("tavn_settings --page backup against a running first instance: %.1f ms mean of %d\n", mean_ms, kRuns);
  // Puts the mean into the test report as well, where it can be read without searching the printed
  // output.
  RecordProperty("second_start_ms", std::to_string(mean_ms));
  // Far below the 4 s a missing window would cost.
  EXPECT_LT(mean_ms, 1000.0);
}

}  // namespace
}  // namespace tavn::settings_shell
