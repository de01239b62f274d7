// SPDX-License-Identifier: Apache-2.0
#include "server/control_channel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "../dirs/scoped_env.h"
#include "account/account_file.h"
#include "dispatch_fixture.h"
#include "loopback_server/loopback_server.h"
#include "net/backup_document.h"
#include "ipc/message_codecs.h"
#include "offline/offline_actions.h"
#include "offline/offline_snapshot.h"
#include "scripted_pages/test_service_context.h"
#include "ui/batch_ocr/batch_ocr_opener_state.h"

namespace tavn {
namespace {

namespace act = control_action;

// Notes, when the quit is posted, whether the event hub was closed already.
class QuitOrderPoster final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    if (message == kUiQuitMessage) {
      ++quits;
      hub_closed_at_quit = hub != nullptr && hub->find_session_by_id("tip") == std::nullopt;
    }
    return true;
  }
  EventHub* hub = nullptr;
  int quits = 0;
  bool hub_closed_at_quit = false;
};

class ControlDispatchTest : public testdata::DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // The control handlers reach the engine manager: the context as start-up makes it.
    context_ = testdata::make_test_service_context(testdata::make_test_engine_manager(dir_, log_), dir_, log_,
                                                    poster_);
    // Texts in English, so that a text taken from the default table instead would show.
    publish([](Settings& s) { s.ui_language = UiLanguage::En; });
  }

  Connection& control() { return accepted(Role::control, ""); }

  static std::optional<Response> act_on(Connection& connection, ControlAction action) {
    return send(connection, Request{request::Control{std::move(action)}});
  }
  static response::ControlAck control_ack(const std::optional<Response>& answer) {
    const auto* ack = answer ? std::get_if<response::ControlAck>(&*answer) : nullptr;
    if (ack == nullptr) {
      ADD_FAILURE() << "no ControlAck";
      return {};
    }
    return *ack;
  }
  static response::ControlResult control_result(const std::optional<Response>& answer) {
    const auto* result = answer ? std::get_if<response::ControlResult>(&*answer) : nullptr;
    if (result == nullptr) {
      ADD_FAILURE() << "no ControlResult";
      return {};
    }
    return *result;
  }
  std::vector<ServerEvent> queued_for(std::uint64_t owner) {
    std::vector<ServerEvent> events;
    while (auto event = context_->hub->wait_session_event(owner, EventHub::Clock::now())) {
      events.push_back(std::move(*event));
    }
    return events;
  }
};

TEST_F(ControlDispatchTest, StatusAnswersTheRecordWithoutAMessage) {
  Connection& connection = control();
  const std::optional<Response> answer = act_on(connection, ControlAction{act::Status{}});
  const response::ControlAck ack = control_ack(answer);
  EXPECT_TRUE(ack.ok);
  ASSERT_TRUE(ack.status.has_value());
  EXPECT_EQ(ack.status->build, "tavn_service/1.1.99");
  EXPECT_EQ(ack.status->version_code, 10199u);
  EXPECT_EQ(ack.status->connections, 1u);  // this control connection
  EXPECT_TRUE(ack.status->installed_langs.empty());
  std::string json;
  encode_response(*answer, json);
  EXPECT_EQ(json.find("\"message\""), std::string::npos) << json;
}

TEST_F(ControlDispatchTest, ActivateLangStoresTheLanguageAndAnswersItsLabel) {
  Connection& connection = control();
  struct Case {
    std::string lang;
    bool ok;
    std::string message;
    std::string stored;
  };
  const Case cases[] = {
      {"bo", false, "未知输入语种：bo", "zh"},
      {"mn_cyrl", true, "Cyrillic Mongolian", "mn_cyrl"},
      {"ZH", false, "未知输入语种：ZH", "mn_cyrl"},
      {"mvf", true, "Traditional Mongolian", "mvf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const response::ControlAck ack = control_ack(act_on(connection, ControlAction{act::ActivateLang{c.lang}}));
    EXPECT_EQ(ack.ok, c.ok);
    EXPECT_EQ(ack.message, c.message);
    EXPECT_EQ(current_settings(*context_->settings)->input_language, c.stored);
  }
}

TEST_F(ControlDispatchTest, InputLanguageIsSetWhenGivenAndAnsweredAsStored) {
  Connection& connection = control();
  EXPECT_EQ(send(connection, Request{request::InputLanguage{}}), (Response{response::InputLanguage{"zh"}}));
  EXPECT_EQ(send(connection, Request{request::InputLanguage{"mvf"}}), (Response{response::InputLanguage{"mvf"}}));
  EXPECT_EQ(current_settings(*context_->settings)->input_language, "mvf");
  EXPECT_EQ(send(connection, Request{request::InputLanguage{"ug"}}),
            (Response{response::ControlAck{false, "未知输入语种：ug", {}}}));
  EXPECT_EQ(send(connection, Request{request::InputLanguage{}}), (Response{response::InputLanguage{"mvf"}}));
  // A stored value that is none of the three reads as zh.
  Settings odd = *current_settings(*context_->settings);
  odd.input_language = "bo";
  ASSERT_TRUE(publish_settings(*context_->settings, LoadedSettings{odd, std::nullopt}).has_value());
  EXPECT_EQ(send(connection, Request{request::InputLanguage{}}), (Response{response::InputLanguage{"zh"}}));
}

TEST_F(ControlDispatchTest, ShutdownClosesTheHubThenPostsTheQuitThenAnswers) {
  auto poster = std::make_shared<QuitOrderPoster>();
  poster->hub = context_->hub.get();
  context_->ui->host_window.store(poster);
  (void)accepted(Role::input, "tip");
  Connection& connection = control();
  const response::ControlAck ack = control_ack(act_on(connection, ControlAction{act::Shutdown{}}));
  EXPECT_TRUE(ack.ok);
  EXPECT_EQ(ack.message, "服务进程正在退出");
  EXPECT_EQ(poster->quits, 1);
  EXPECT_TRUE(poster->hub_closed_at_quit);
  EXPECT_EQ(log_.lines(LogLevel::Info).back(), "#" + std::to_string(connection.id) + " 收到控制面退出请求");
  // Nothing registers after the shutdown began.
  context_->hub->register_input_session(99, "late", testdata::kClientPid);
  EXPECT_FALSE(context_->hub->find_session_by_id("late").has_value());
}

TEST_F(ControlDispatchTest, CommitTextGoesToTheCurrentInputSession) {
  Connection& connection = control();
  const std::string no_target = "Click back into the window you want to type in";
  // No input session is current yet.
  response::ControlResult result = control_result(act_on(connection, ControlAction{act::CommitText{"你好"}}));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, no_target);

  Connection& input = accepted(Role::input, "tip");
  context_->hub->activate_event_session(input.id);
  result = control_result(act_on(connection, ControlAction{act::CommitText{""}}));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, no_target);
  EXPECT_TRUE(queued_for(input.id).empty());

  result = control_result(act_on(connection, ControlAction{act::CommitText{"你好"}}));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(queued_for(input.id), (std::vector<ServerEvent>{ServerEvent{server_event::Commit{0, "你好"}}}));
}

TEST_F(ControlDispatchTest, TheWritingToolOpensOnlyWithAiOn) {
  Connection& connection = control();
  publish([](Settings& s) { s.ai_enabled = false; });
  response::ControlAck ack = control_ack(act_on(connection, ControlAction{act::OpenWritingTool{}}));
  EXPECT_FALSE(ack.ok);
  EXPECT_EQ(ack.message, "AI features are turned off");
  EXPECT_TRUE(queued_commands().empty());

  publish([](Settings& s) { s.ai_enabled = true; });
  ack = control_ack(act_on(connection, ControlAction{act::OpenWritingTool{}}));
  EXPECT_TRUE(ack.ok);
  EXPECT_EQ(ack.message, "");
  const std::vector<std::pair<std::uint64_t, UiCommand>> expected = {
      {0, ui_command::OpenTranslationWindow{.mode = kAiWritingMode}}};
  EXPECT_EQ(queued_commands(), expected);

  // A queue another thread left broken takes nothing: the UI is as good as gone.
  try {
    auto held = context_->ui->commands.lock();
    throw std::runtime_error("dies holding the queue");
  } catch (const std::runtime_error&) {
  }
  ack = control_ack(act_on(connection, ControlAction{act::OpenWritingTool{}}));
  EXPECT_FALSE(ack.ok);
  EXPECT_EQ(ack.message, "The input method service is not running; it starts when you switch to Tavn Type");
}

TEST_F(ControlDispatchTest, AnInputToolNeedsAHostWindow) {
  Connection& connection = control();
  for (InputTool tool : {InputTool::voice, InputTool::ocr}) {
    const response::ControlAck ack = control_ack(act_on(connection, ControlAction{act::InvokeInputTool{tool, 0}}));
    EXPECT_FALSE(ack.ok);
    EXPECT_EQ(ack.message, "Click back into the window you want to type in");
  }
}

constexpr std::uint64_t kAppWindow = 0x5A0;

// The current input session types in kAppWindow, which has the keyboard focus; its voice capture
// stands as the test sets it.
class InputToolDispatchTest : public ControlDispatchTest {
 protected:
  void SetUp() override {
    ControlDispatchTest::SetUp();
    input_ = &accepted(Role::input, "tip");
    context_->hub->activate_event_session(input_->id);
    (*context_->ui->state.lock())->connection_host_windows[input_->id] = kAppWindow;
    context_->ui->focus_probe = [](const UiPendingState&) { return std::optional<std::uint64_t>(kAppWindow); };
  }
  void capture(HudVoiceState state) {
    HudVoiceRecord record;
    record.state = state;
    record.session = input_->id;
    record.capture = 1;
    (*context_->ui->voice.lock())->record = record;
  }
  Connection* input_ = nullptr;
};

TEST_F(InputToolDispatchTest, VoiceStopsTheSessionsRecordingButNotItsRecognition) {
  Connection& connection = control();
  const response::ControlAck no_target{false, "Click back into the window you want to type in", {}};
  capture(HudVoiceState::Finishing);
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::InvokeInputTool{InputTool::voice, kAppWindow}})), no_target);
  EXPECT_TRUE(queued_for(input_->id).empty());
  capture(HudVoiceState::Recording);
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::InvokeInputTool{InputTool::voice, kAppWindow}})),
            (response::ControlAck{true, "", {}}));
  EXPECT_EQ(queued_for(input_->id),
            (std::vector<ServerEvent>{server_event::InvokeInputTool{"voice_click_stop", kAppWindow}}));
}

TEST_F(InputToolDispatchTest, OnlyTheFocusedSessionsWindowIsATarget) {
  Connection& connection = control();
  const response::ControlAck no_target{false, "Click back into the window you want to type in", {}};
  for (const std::uint64_t host : {std::uint64_t{0}, kAppWindow + 1}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::InvokeInputTool{InputTool::ocr, host}})), no_target);
  }
  EXPECT_TRUE(queued_for(input_->id).empty());
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::InvokeInputTool{InputTool::ocr, kAppWindow}})),
            (response::ControlAck{true, "", {}}));
  EXPECT_EQ(queued_for(input_->id), (std::vector<ServerEvent>{server_event::InvokeInputTool{"ocr", kAppWindow}}));
}

TEST_F(ControlDispatchTest, ImportBatchOcrFilesOfTheSignedInAccountStartsTheWindowThread) {
  const testdata::ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{testdata::token_for_user(7), "", false}));
  Connection& connection = control();
  int started = 0;
  const BatchOcrThreadStarter previous = set_batch_ocr_thread_starter([&](std::function<void()>) -> Result<void> {
    ++started;
    return {};
  });
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::ImportBatchOcrFiles{7, {"/tmp/a.webp"}}})),
            (response::ControlAck{false, "Choose images or PDF", {}}));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::ImportBatchOcrFiles{7, {"/tmp/missing.png"}}})),
            (response::ControlAck{true, "", {}}));
  (void)set_batch_ocr_thread_starter(previous);
  EXPECT_EQ(started, 1);
}

TEST_F(ControlDispatchTest, ReloadReadsTheSettingsFileAgain) {
  Connection& connection = control();
  std::ofstream(dir_ / "settings.json", std::ios::trunc) << R"({"ui_language": "en", "key_sound": true})";
  const std::uint64_t before = context_->settings->change_counter.load();
  const response::ControlAck ack = control_ack(act_on(connection, ControlAction{act::Reload{}}));
  EXPECT_TRUE(ack.ok);
  EXPECT_EQ(ack.message, "已刷新设置并允许重试准备失败的词库");
  EXPECT_TRUE(current_settings(*context_->settings)->key_sound);
  EXPECT_EQ(context_->settings->change_counter.load(), before + 1);
}

TEST_F(ControlDispatchTest, CloudRestoreWritesThePartsTheRequestChose) {
  const testdata::ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  Settings backed_up;
  backed_up.key_sound = true;
  auto archive = build_backup_document("zh", "", backed_up, {{"p1", "你好", "nh", 0, false}},
                                       std::chrono::system_clock::now());
  ASSERT_TRUE(archive.has_value());
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, archive->bytes)}));
  std::ofstream(dir_ / "settings.json", std::ios::trunc)
      << R"({"ui_language": "en", "api_base_url": ")" + server.base_url() + R"("})";
  ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{testdata::token_for_user(5), "", false}));
  Connection& connection = control();
  ASSERT_TRUE(control_ack(act_on(connection, ControlAction{act::Reload{}})).ok);
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::CloudRestore{"zh", false, false, false, true}})),
            (response::ControlAck{true, "Chinese · Phrases", {}}));
  EXPECT_FALSE(current_settings(*context_->settings)->key_sound);
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::CloudRestore{"zh", false, false, true, false}})),
            (response::ControlAck{true, "Chinese · Settings", {}}));
  EXPECT_TRUE(current_settings(*context_->settings)->key_sound);
  EXPECT_EQ(control_ack(act_on(connection, ControlAction{act::CloudBackup{"latin"}})),
            (response::ControlAck{false, "未知语种码：latin", {}}));
}

TEST_F(ControlDispatchTest, EachActionGetsItsHandlersAnswer) {
  Connection& connection = control();
  const std::string service_down = "The input method service is not running; it starts when you switch to Tavn Type";
  struct Case {
    const char* name;
    ControlAction action;
    Response answer;
  };
  const response::ControlResult unknown_language{false, "未知语种：latin", std::nullopt, std::nullopt, "", ""};
  // No offline runtime is published here.
  response::ControlResult no_runtime{false, std::string(kOfflinePlatformUnsupported),
                                     unsupported_offline_snapshot(std::string(kOfflinePlatformUnsupported))};
  const Case cases[] = {
      {"FlushUserModels", act::FlushUserModels{}, response::ControlAck{true, "用户模型已落盘", {}}},
      {"ClearUserModel", act::ClearUserModel{"bo"}, response::ControlAck{false, "未知语种码：bo", {}}},
      {"RemovePack", act::RemovePack{"bo"}, response::ControlAck{false, "未知语种码：bo", {}}},
      {"OpenBatchOcr", act::OpenBatchOcr{}, response::ControlAck{false, service_down, {}}},
      {"ImportBatchOcrFiles signed out", act::ImportBatchOcrFiles{7, {"/tmp/a.png"}},
       response::ControlAck{false, "Not Signed In", {}}},
      {"OfflinePauseDownload", act::OfflinePauseDownload{}, no_runtime},
      {"OfflineCancelDownload", act::OfflineCancelDownload{}, no_runtime},
      {"OfflineDeletePackages", act::OfflineDeletePackages{}, no_runtime},
      {"OfflineSetEnabled", act::OfflineSetEnabled{true}, no_runtime},
      {"Translate nothing", act::Translate{" \n", "en", "zh"}, response::ControlResult{false, "操作失败，请重试", std::nullopt, {}, {}, {}}},
      {"OcrFile of no file", act::OcrFile{"/nonexistent/a.png", "zh", std::nullopt},
       response::ControlResult{false, "操作失败，请重试", std::nullopt, {}, {}, {}}},
      {"OfflineScreenshot in Chinese", act::OfflineScreenshot{"offline-screenshot-1.png", "zh", "https://x", 1},
       response::ControlResult{false, "当前语种不支持离线识字", std::nullopt, {}, {}, {}}},
      {"AsrFile of no file", act::AsrFile{"/nonexistent/a.pcm", "zh"}, response::ControlResult{false, "操作失败，请重试", std::nullopt, {}, {}, {}}},
      {"WordPackList", act::WordPackList{"latin", false}, unknown_language},
      {"WordPackDownload", act::WordPackDownload{"latin", "p"}, unknown_language},
      {"WordPackSetEnabled", act::WordPackSetEnabled{"latin", "p", true}, unknown_language},
      {"WordPackRemove", act::WordPackRemove{"latin", "p"}, unknown_language},
      {"HotwordsRefresh", act::HotwordsRefresh{"latin"}, unknown_language},
  };
  // No thread for the batch window: OpenBatchOcr meets the service as down.
  const BatchOcrThreadStarter previous = set_batch_ocr_thread_starter(
      [](std::function<void()>) -> Result<void> { return std::unexpected(std::string("no threads")); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(act_on(connection, c.action), c.answer);
  }
  (void)set_batch_ocr_thread_starter(previous);
}

TEST_F(ControlDispatchTest, OfflineActionsWithoutAHandlerAreRefusedAndTheStatusIsAnswered) {
  Connection& connection = control();
  // In English: a text looked up in the default table instead would show.
  const response::ControlResult not_yet{false, "This feature is not available yet; it comes with a later version",
                                        std::nullopt, std::nullopt, "", ""};
  const ControlAction actions[] = {act::OfflineReverify{}, act::OfflinePacks{}};
  for (const ControlAction& action : actions) {
    SCOPED_TRACE(control_action_name(action));
    EXPECT_EQ(act_on(connection, action), Response{not_yet});
    // The same connection still answers its next request.
    EXPECT_TRUE(control_ack(act_on(connection, ControlAction{act::Status{}})).ok);
  }
  // The status is answered with the record, whatever the refresh.
  for (const bool refresh : {false, true}) {
    const std::optional<Response> answer = act_on(connection, ControlAction{act::OfflineStatus{refresh}});
    ASSERT_TRUE(answer.has_value());
    const auto* status = std::get_if<response::ControlResult>(&*answer);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->offline.has_value()) << refresh;
  }
}

TEST_F(ControlDispatchTest, OpenBatchOcrStartsTheWindowThreadAndAcks) {
  Connection& connection = control();
  std::vector<std::function<void()>> started;
  const BatchOcrThreadStarter previous = set_batch_ocr_thread_starter([&](std::function<void()> body) -> Result<void> {
    started.push_back(std::move(body));
    return {};
  });
  const response::ControlAck ack = control_ack(act_on(connection, ControlAction{act::OpenBatchOcr{}}));
  EXPECT_TRUE(ack.ok);
  (void)set_batch_ocr_thread_starter(previous);
  EXPECT_EQ(started.size(), 1U);
}

TEST_F(ControlDispatchTest, AControlConnectionAcksOtherRequestsAndEndsOnBye) {
  Connection& connection = control();
  const Request others[] = {hello(Role::input, "tip"), request::KeyEvent{}, request::PollEvent{}, request::Selection{}};
  for (const Request& other : others) EXPECT_TRUE(is_ack(send(connection, other)));
  EXPECT_FALSE(context_->hub->find_session_by_id("tip").has_value());
  EXPECT_FALSE(send(connection, Request{request::Bye{}}).has_value());
}

}  // namespace
}  // namespace tavn
