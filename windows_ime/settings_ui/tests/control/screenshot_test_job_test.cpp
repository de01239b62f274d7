// SPDX-License-Identifier: Apache-2.0
// The offline page's screenshot test: the window is called back once the selection closes, the
// picture goes to the service's local kit by bare file name with the API base and account it was
// asked for, and only the local kit's answer counts.
#include "control/screenshot_test_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "answering_route.h"
#include "control/capture_ended_message.h"
#include "dirs/client_temp_files.h"
#include "fake_api_fixture.h"
#include "scripted_screen.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
namespace ev = job_event;
using testing::AnsweringRoute;
using testing::ScriptedScreen;

// The request number and the account differ, so a job that swapped them would fail the
// comparisons.
constexpr std::uint64_t kRequest = 7;
constexpr std::uint64_t kAccount = 12345;
constexpr CaptureRegion kRegion{5, 6, 200, 80};

// Builds the service's reply with neither a status record nor an address, as the screenshot job is
// judged by ok, message, text and source alone.
Response answer(bool ok, std::string message, std::optional<std::string> text, std::string source) {
  return response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), std::move(source), ""};
}

struct Posted {
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  friend bool operator==(const Posted&, const Posted&) = default;
};

// Gives each test a real window, whose queue shows what the job posted, and an API server that
// lends its address and is expected to receive no request.
class ScreenshotTestJobTest : public testing::FakeApiTest {
 protected:
  ScreenshotTestJobTest() : FakeApiTest({.settings_naming_api = true}) {}
  void SetUp() override {
    FakeApiTest::SetUp();
    // The window procedure does nothing, because the tests read the posted messages from the queue
    // themselves and do not dispatch them.
    window_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }
  void TearDown() override {
    (void)taken_messages();
    (void)destroy_window(window_);
    FakeApiTest::TearDown();
  }

  // The language is the page's selector number, not a code; the job has to translate it before it
  // can ask the service.
  ScreenshotTest test(std::uint8_t language) const {
    return ScreenshotTest{window_, kRequest, language, api().base_url(), kAccount};
  }
  // What was posted to the window, taken off its queue.
  std::vector<Posted> taken_messages() const {
    std::vector<Posted> posted;
    WindowMessage message;
    // Runs until the queue is empty and drops messages of other kinds or windows. Each call
    // therefore starts the next case with a clean queue.
    while (peek_message(message, true)) {
      if (message.window == window_ && message.message == kCaptureEndedMessage) {
        posted.push_back({message.wparam, message.lparam});
      }
    }
    return posted;
  }
  static std::vector<fs::path> files_left() {
    std::vector<fs::path> left;
    std::error_code ignored;
    // With an error code a missing folder gives an empty listing instead of an exception, so a job
    // that never created the folder counts as having left nothing.
    for (const auto& entry : fs::directory_iterator(client_temp_dir(), ignored)) left.push_back(entry.path());
    return left;
  }

  WindowHandle window_;
  const std::vector<std::uint8_t> png_ = {0x89, 'P', 'N', 'G', 4, 5, 6};
};

TEST_F(ScreenshotTestJobTest, OnlyACapturedPictureInAMongolianScriptIsSentAndOnlyTheLocalKitsAnswerCounts) {
  struct Case {
    const char* what;
    std::optional<CaptureRegion> selection;
    std::expected<std::vector<std::uint8_t>, std::string> copy;
    std::uint8_t language;
    // Filled in even for the rows that send nothing: a job that asked anyway would get a good
    // local answer and fail the status check.
    settings_link::ControlOutcome reply;
    ev::ScreenshotStatus status;
    std::string text;
    // 1 once the picture was copied and 0 when the selection was cancelled or the copy failed. It
    // speaks of the capture, not of the recognition, so an unsupported language still gives 1.
    std::intptr_t lparam;
    const char* sent_lang;  // none: nothing is sent
  };
  const auto png = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 4, 5, 6};
  // A failed copy is shown with a fixed text and its own error is not passed on, whereas a refusal
  // keeps the service's words. The "cloud" row has ok true and a text, yet fails because of its
  // source. A missing text from the local kit is a success with an empty result.
  const Case cases[] = {
      {"cancelled", std::nullopt, png, 1, answer(true, "", "x", "local"), ev::ScreenshotStatus::cancelled, "", 0, nullptr},
      {"copy failed", kRegion, std::unexpected(std::string("取屏幕 DC 失败")), 1, answer(true, "", "x", "local"),
       ev::ScreenshotStatus::failed, "Screen capture failed. Select the area again", 0, nullptr},
      {"kk_arab", kRegion, png, static_cast<std::uint8_t>(Language::KkArab), answer(true, "", "x", "local"),
       ev::ScreenshotStatus::failed, "Offline OCR is unavailable for this language", 1, nullptr},
      {"no selector", kRegion, png, 0, answer(true, "", "x", "local"), ev::ScreenshotStatus::failed,
       "Offline OCR is unavailable for this language", 1, nullptr},
      {"mvf", kRegion, png, 1, answer(true, "", "ᠮᠣᠩᠭᠣᠯ", "local"), ev::ScreenshotStatus::recognized, "ᠮᠣᠩᠭᠣᠯ", 1, "mvf"},
      {"mn_cyrl", kRegion, png, 2, answer(true, "", "монгол", "local"), ev::ScreenshotStatus::recognized, "монгол", 1,
       "mn_cyrl"},
      {"nothing read", kRegion, png, 1, answer(true, "", std::nullopt, "local"), ev::ScreenshotStatus::recognized, "", 1,
       "mvf"},
      {"cloud", kRegion, png, 1, answer(true, "", "cloud text", "cloud"), ev::ScreenshotStatus::failed,
       "Unexpected reply from the input method service; please try again later", 1, "mvf"},
      {"refused", kRegion, png, 2, answer(false, "账号已变更", std::nullopt, ""), ev::ScreenshotStatus::failed, "账号已变更",
       1, "mn_cyrl"},
      // The connection's own text ("down" from the stand-in link).
      {"service down", kRegion, png, 1, AnsweringRoute::not_running(), ev::ScreenshotStatus::failed, "down", 1, "mvf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<control_action::OfflineScreenshot> sent;
    std::vector<std::vector<std::uint8_t>> files;
    // Plays the service while the job is waiting for it. The picture has to be read in here,
    // because the job removes the file before it returns.
    AnsweringRoute route([&](const ControlAction& action) -> settings_link::ControlOutcome {
      const auto* screenshot = std::get_if<control_action::OfflineScreenshot>(&action);
      // Any other action is refused and not recorded, so it shows up as a wrong count of sent
      // requests.
      if (screenshot == nullptr) return answer(false, "unexpected", std::nullopt, "");
      sent.push_back(*screenshot);
      const std::string bytes = testdata::read_file(client_temp_dir() / screenshot->file_name);
      files.emplace_back(bytes.begin(), bytes.end());
      return c.reply;
    });
    ScriptedScreen screen(c.selection, c.copy);
    const JobEvent event = screenshot_ocr_test_job(screen, test(c.language));
    const auto& result = std::get<ev::ScreenshotRecognized>(event.payload);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.request_id, kRequest);
    EXPECT_EQ(result.language, c.language);
    // Failures too leave the event's message empty; their text is in the payload.
    EXPECT_EQ(event.message, "");
    // Exactly one message per run, whatever the outcome, with the request number in wparam.
    // Without it the window would not be called back after a cancelled selection.
    EXPECT_EQ(taken_messages(), (std::vector<Posted>{{kRequest, c.lparam}}));
    // These rows end before a file name exists, so the checks of the request below do not apply.
    if (c.sent_lang == nullptr) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    // Stops the test when nothing was sent, since the lines below index the first element.
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].lang, c.sent_lang);
    EXPECT_EQ(sent[0].api_base, api().base_url());
    EXPECT_EQ(sent[0].account_id, kAccount);
    // A bare name of the data folder's tmp, the one place the service reads the test's file from.
    EXPECT_EQ(fs::path(sent[0].file_name).filename().string(), sent[0].file_name);
    EXPECT_TRUE(sent[0].file_name.starts_with("offline-screenshot-") && sent[0].file_name.ends_with(".png"))
        << sent[0].file_name;
    // The file must be complete when the service is asked, so its bytes are compared as they were
    // at that moment.
    EXPECT_EQ(files[0], png);
    EXPECT_TRUE(files_left().empty());
  }
  // The API address is only handed on to the service. Over all the cases the job itself must not
  // call it, not even when the local kit fails.
  EXPECT_TRUE(api().requests().empty());
}

// The selector 0 and the numbers from 3 up give nullopt, which is what makes the job stop before
// it asks the service. The cast to int prints the number instead of a character.
TEST(ScreenshotLanguageCode, OnlyTheTwoMongolianSelectorsNameALanguage) {
  EXPECT_EQ(screenshot_language_code(1), "mvf");
  EXPECT_EQ(screenshot_language_code(2), "mn_cyrl");
  for (const std::uint8_t other : {0, 3, 4, 5, 6, 255}) EXPECT_EQ(screenshot_language_code(other), std::nullopt) << int(other);
}

}  // namespace
}  // namespace tavn::settings_control
