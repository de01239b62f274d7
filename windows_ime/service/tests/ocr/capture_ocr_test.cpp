// SPDX-License-Identifier: Apache-2.0
// The translation window's capture: the real overlay on the window-system stand-in driven as a
// user would, the cloud as a loopback server, and the two messages the window receives.
#include "ocr/capture_ocr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "ocr/screen_ocr.h"
#include "platform/window_system/monitor_layout.h"
#include "recording_window.h"
#include "screen_user.h"
#include "text_catalog/ui_strings.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;
using testdata::Posted;

constexpr std::uint64_t kOwner = 7;
constexpr std::uint64_t kGeneration = 42;
constexpr std::uint8_t kText = 0;
constexpr std::uint8_t kError = 1;
constexpr std::uint8_t kCancelled = 2;

class CaptureOcrTest : public ::testing::Test {
 protected:
  // The user's texts come from the process's interface language; English tells them from the
  // zh fallback.
  void SetUp() override { set_process_ui_language(UiLanguage::En); }
  void TearDown() override { set_process_ui_language(UiLanguage::System); }

  CaptureOcrJob job(std::string code = "zh") const {
    CaptureOcrJob job;
    job.api_base = server_.base_url() + "//";
    job.language_code = std::move(code);
    job.token = "tok";
    job.owner = kOwner;
    job.generation = kGeneration;
    job.window = window_.handle();
    job.agent = std::make_shared<ApiAgent>([] { return std::string("en"); });
    return job;
  }

  // Starts the capture on its thread and waits for its overlay.
  void start(CaptureOcrJob started) {
    ASSERT_TRUE(start_capture_ocr(system_screen_ocr(), std::move(started)));
    ASSERT_NE(testdata::ScreenUser::wait_for_overlay(), WindowHandle{}) << "the overlay did not show";
  }

  // The two messages, checked to be WM_APP+43 then WM_APP+42 with the request's identifiers;
  // the result's record.
  CaptureOcrResultMsg finished_then_result() {
    const std::vector<Posted> posted = window_.wait_for(2);
    EXPECT_EQ(posted.size(), 2u);
    if (posted.size() != 2) return {};
    EXPECT_EQ(posted[0].message, 0x8000u + 43);
    EXPECT_EQ(std::get<CaptureFinishedMsg>(posted[0].record), (CaptureFinishedMsg{kOwner, kGeneration}));
    EXPECT_EQ(posted[1].message, 0x8000u + 42);
    const auto result = std::get<CaptureOcrResultMsg>(posted[1].record);
    EXPECT_EQ(result.owner, kOwner);
    EXPECT_EQ(result.generation, kGeneration);
    return result;
  }

  testdata::ScreenUser user_;
  testdata::RecordingWindow window_;
  testdata::LoopbackHttpServer server_{testdata::replies_in_order({LoopbackReply(200, R"({"text":""})")})};
};

// No selection, one too small to be one, and one too large to copy: the window is told the
// selection ended, then that nothing came of it, without a word to the cloud.
TEST_F(CaptureOcrTest, AnEndedSelectionWithoutAPictureIsCancelledOrTheGenericCaptureFailure) {
  struct Case {
    std::string name;
    void (*act)();
    CaptureOcrResultMsg result;
  };
  const std::vector<Case> cases = {
      {"Escape", [] { testdata::ScreenUser::press_escape(); }, {kCancelled, std::nullopt, kOwner, kGeneration}},
      {"a 10 x 10 drag", [] { testdata::ScreenUser::drag({100, 100}, {110, 110}); },
       {kCancelled, std::nullopt, kOwner, kGeneration}},
      {"a 3000 x 2000 drag", [] { testdata::ScreenUser::drag({100, 100}, {3100, 2100}); },
       {kError, "Screen capture failed. Select the area again", kOwner, kGeneration}},
  };
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 3200, 2200}, 96)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(job());
    c.act();
    EXPECT_EQ(finished_then_result(), c.result);
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CaptureOcrTest, ARegionIsRecognisedInTheWindowsLanguageAndAnEmptyTextIsStillAText) {
  start(job("ru"));
  testdata::ScreenUser::drag({100, 100}, {300, 180});
  EXPECT_EQ(finished_then_result(), (CaptureOcrResultMsg{kText, std::string(), kOwner, kGeneration}));
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/api/v1/ai/ocr");
  EXPECT_EQ(requests[0].header("authorization"), "Bearer tok");
  EXPECT_NE(requests[0].body.find(R"("lang":"ru")"), std::string::npos) << requests[0].body;
}

// A failed recognition is shown in the user's words of the interface language; no cloud
// request for a language it does not serve.
TEST_F(CaptureOcrTest, AFailedRecognitionIsAnErrorTextInTheInterfaceLanguage) {
  start(job("bo"));
  testdata::ScreenUser::drag({100, 100}, {300, 180});
  EXPECT_EQ(finished_then_result(),
            (CaptureOcrResultMsg{kError, "Offline OCR is unavailable for this language", kOwner, kGeneration}));
  EXPECT_TRUE(server_.requests().empty());
}

// Answers as scripted and counts what it was asked, so that a run can be seen to stop.
class CountingScreen final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()> still_valid) override {
    std::lock_guard guard(mutex);
    thread_name = current_thread_name();
    watched = static_cast<bool>(still_valid);
    return CaptureRegion{10, 10, 200, 100};
  }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion&) override {
    ++copies;
    return std::vector<std::uint8_t>{1, 2, 3};
  }
  std::expected<std::string, ApiError> recognize(std::string_view, std::span<const std::uint8_t>, const ApiClient&,
                                                 const std::function<bool()>& still_wanted) override {
    ++recognitions;
    wanted_check = static_cast<bool>(still_wanted);
    return std::string("识别");
  }
  std::mutex mutex;
  std::string thread_name;
  bool watched = true;
  bool wanted_check = true;
  std::atomic<int> copies{0};
  std::atomic<int> recognitions{0};
};

TEST_F(CaptureOcrTest, RunsOnItsThreadWithoutALivenessCheckOrAStillWantedCheck) {
  auto screen = std::make_shared<CountingScreen>();
  ASSERT_TRUE(start_capture_ocr(screen, job()));
  EXPECT_EQ(finished_then_result(), (CaptureOcrResultMsg{kText, "识别", kOwner, kGeneration}));
  std::lock_guard guard(screen->mutex);
  EXPECT_EQ(screen->thread_name, "tavn-tr-ocr");
  EXPECT_FALSE(screen->watched);
  EXPECT_FALSE(screen->wanted_check);
}

// The window went away while the user selected: nothing is copied, recognised or posted.
TEST_F(CaptureOcrTest, AWindowThatCannotTakeTheFinishedMessageGetsNothingElse) {
  testdata::RecordingWindow gone;
  CaptureOcrJob to_gone = job();
  to_gone.window = gone.handle();
  ASSERT_TRUE(destroy_window(gone.handle()));
  CountingScreen screen;
  capture_ocr(screen, std::move(to_gone));
  EXPECT_EQ(screen.copies.load(), 0);
  EXPECT_EQ(screen.recognitions.load(), 0);
  EXPECT_TRUE(window_.take(std::chrono::milliseconds(20)).empty());
}

}  // namespace
}  // namespace tavn
