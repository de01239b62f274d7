// SPDX-License-Identifier: Apache-2.0
// The recognition actions on the settings window: the translate page's screen region, image file
// and pasted picture, and the offline page's screenshot test, each run by the dispatcher, and the
// drain applying their results only while they are the window's current request.
#include <gtest/gtest.h>

#include <stdexcept>

#include <memory>
#include <string>
#include <vector>

#include "../control/scripted_screen.h"
#include "account/account_file.h"
#include "action_work_fixture.h"
#include "control/screen_capture.h"
#include "image_writer/image_writer.h"
#include "job_test_support.h"
#include "platform/window_system/clipboard.h"
#include "scripted_file_dialog.h"
#include "window/job_drain.h"
#include "window/recognize_works.h"
#include "window/row_action_jobs.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;
using settings_control::testing::ScriptedScreen;
using testing::with_state;

constexpr std::string_view kInputField = "ux.txt.tr_input";
// A login whose token names user 7.
constexpr std::string_view kUserSevenToken = "eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo3fQ.sig";

Response recognised(std::string text, std::string source = "local") {
  return response::ControlResult{true, "", std::nullopt, std::move(text), std::move(source), ""};
}

std::shared_ptr<const Pixmap> pixmap_of(std::uint32_t width, std::uint32_t height) {
  return std::make_shared<const Pixmap>(*Pixmap::create(width, height));
}

// What install_recognition_jobs puts in place, and a translate slot of the test's that notes the
// texts it was given; all taken away again.
class InstalledRecognition {
 public:
  InstalledRecognition() : previous_translate_(row_action_jobs().translate) {
    install_recognition_jobs();
    row_action_jobs().translate = [this](SettingsWindowState&, std::string text) { translated.push_back(std::move(text)); };
  }
  ~InstalledRecognition() {
    row_action_jobs().translate = previous_translate_;
    (void)register_job_event_handler(JobEventKind::RecognizedText, {});
    (void)register_job_event_handler(JobEventKind::ScreenshotRecognized, {});
    register_action_work<pending::CaptureImageText>({});
    register_action_work<pending::ChooseImageText>({});
    register_action_work<pending::PasteImageText>({});
    register_action_work<pending::OfflineCaptureTest>({});
    settings_control::replace_capture_screen(nullptr);
  }
  InstalledRecognition(const InstalledRecognition&) = delete;
  InstalledRecognition& operator=(const InstalledRecognition&) = delete;

  std::vector<std::string> translated;

 private:
  std::function<void(SettingsWindowState&, std::string)> previous_translate_;
};

class RecognizeWorksTest : public testing::ActionWorkTest {
 protected:
  void SetUp() override {
    ActionWorkTest::SetUp();
    create();
    with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::En; });
  }
  void TearDown() override {
    starter_.join_all();
    (void)take_job_results();
    ActionWorkTest::TearDown();
  }
  // The jobs' ends and the window's answers to what they posted.
  void finish_jobs() {
    starter_.join_all();
    (void)process_queued_messages();
  }
  std::shared_ptr<ScriptedScreen> use_screen(std::optional<CaptureRegion> selection,
                                             std::expected<std::vector<std::uint8_t>, std::string> copy) {
    auto screen = std::make_shared<ScriptedScreen>(selection, std::move(copy));
    settings_control::replace_capture_screen(screen);
    return screen;
  }
  static std::string input_text() {
    return with_state([](SettingsWindowState& s) {
      const auto found = s.text_values.find(kInputField);
      return found == s.text_values.end() ? std::string() : found->second;
    });
  }
  static bool busy() { return with_state([](SettingsWindowState& s) { return s.page_data.translating; }); }
  static EventUse apply(JobEvent event) {
    return with_state([&](SettingsWindowState& s) { return apply_job_event(s, event); });
  }

  const UiTables en_ = ui_string_tables(UiLanguage::En);
  const std::vector<std::uint8_t> png_ = testdata::png_file(testdata::solid_image(640, 200, 90, 20, 20));
  InstalledRecognition installed_;
  testing::JoiningJobStarter starter_;
  testing::EmptyJobQueue empty_queue_;
};

TEST_F(RecognizeWorksTest, RecognisedTextIsAppliedOnlyForTheCurrentGeneration) {
  struct Case {
    const char* what;
    std::uint64_t generation_back;  // how far behind the window's generation the event is
    std::string message, text;
    bool preview;
    EventUse use;
    std::string toast, input;
    bool busy;
    std::vector<std::string> translated;
    bool preview_replaced;
  };
  const Case cases[] = {
      {"recognised", 0, "", "ᠮᠣᠩᠭᠣᠯ", true, EventUse::applied, "before", "ᠮᠣᠩᠭᠣᠯ", false, {"ᠮᠣᠩᠭᠣᠯ"}, true},
      {"failed", 0, "识别失败", "", true, EventUse::applied, "识别失败", "typed", false, {}, true},
      {"cancelled", 0, "", "", false, EventUse::applied, "before", "typed", false, {}, false},
      {"stale", 1, "识别失败", "old text", true, EventUse::dropped, "before", "typed", true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installed_.translated.clear();
    const auto kept = pixmap_of(4, 4);
    const auto arriving = pixmap_of(8, 2);
    const std::uint64_t generation = with_state([&](SettingsWindowState& s) {
      s.jobs.translation_generation += 2;
      s.page_data.translating = true;
      s.translation_image = kept;
      s.text_values[std::string(kInputField)] = "typed";
      s.toast_text = "before";
      return s.jobs.translation_generation;
    });
    EXPECT_EQ(apply(JobEvent{c.message, ev::RecognizedText{c.text, "local", generation - c.generation_back,
                                                            c.preview ? arriving : nullptr}}),
              c.use);
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.toast_text, c.toast);
      EXPECT_EQ(s.page_data.translating, c.busy);
      EXPECT_EQ(s.translation_image, c.preview_replaced ? arriving : kept);
    });
    EXPECT_EQ(input_text(), c.input);
    EXPECT_EQ(installed_.translated, c.translated);
  }
}

TEST_F(RecognizeWorksTest, TheScreenshotTestsResultIsAppliedOnlyForTheCurrentRequest) {
  struct Case {
    const char* what;
    std::uint64_t request;
    ev::ScreenshotStatus status;
    std::string text;
    std::uint8_t language;
    EventUse use;
    bool busy;
    std::string toast;
    std::optional<std::string> result;
    Language result_language;
  };
  using S = ev::ScreenshotStatus;
  const Case cases[] = {
      {"recognised", 5, S::recognized, "монгол", 2, EventUse::applied, false, "before", "монгол", Language::MnCyrl},
      {"recognised mvf", 5, S::recognized, "ᠮᠣᠩ", 1, EventUse::applied, false, "before", "ᠮᠣᠩ", Language::Mvf},
      {"blank", 5, S::recognized, " \n\u3000", 1, EventUse::applied, false, "No text was recognised", std::nullopt,
       Language::Mvf},
      {"failed", 5, S::failed, "截图失败", 1, EventUse::applied, false, "截图失败", std::nullopt, Language::Mvf},
      {"cancelled", 5, S::cancelled, "", 1, EventUse::applied, false, "before", std::nullopt, Language::Mvf},
      {"stale", 4, S::recognized, "old", 2, EventUse::dropped, true, "before", std::nullopt, Language::Mvf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    with_state([](SettingsWindowState& s) {
      s.jobs.screenshot_request = 5;
      s.page_data.capture_busy = true;
      s.page_data.capture_result.reset();
      s.page_data.capture_result_language = Language::Mvf;
      s.toast_text = "before";
    });
    EXPECT_EQ(apply(JobEvent{{}, ev::ScreenshotRecognized{c.status, c.text, c.request, c.language}}), c.use);
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.page_data.capture_busy, c.busy);
      EXPECT_EQ(s.toast_text, c.toast);
      EXPECT_EQ(s.page_data.capture_result, c.result);
      EXPECT_EQ(s.page_data.capture_result_language, c.result_language);
    });
  }
}

// The page is busy under a new generation while the user selects; a cancelled selection only
// ends the busy mark: no toast of its own, no input, no translation.
TEST_F(RecognizeWorksTest, ACancelledScreenCaptureClearsTheBusyMarkAndChangesNothingElse) {
  testing::ScriptedJobRoute service(recognised("unused"));
  const auto screen = use_screen(std::nullopt, png_);
  const std::uint64_t before = with_state([](SettingsWindowState& s) { return s.jobs.translation_generation; });
  EXPECT_EQ(run(pending::CaptureImageText{"https://api.example", "zh", en_}), "Recognizing…");
  with_state([&](SettingsWindowState& s) { EXPECT_EQ(s.jobs.translation_generation, before + 1); });
  EXPECT_TRUE(busy());
  finish_jobs();
  EXPECT_EQ(screen->selections(), 1);
  EXPECT_FALSE(busy());
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.toast_text; }), "Recognizing…");
  EXPECT_EQ(input_text(), "");
  EXPECT_TRUE(installed_.translated.empty());
  EXPECT_TRUE(service.actions().empty());
}

TEST_F(RecognizeWorksTest, ACapturedRegionsTextBecomesTheInputAndIsTranslatedUnderItsThumbnail) {
  testing::ScriptedJobRoute service(recognised("captured text"));
  (void)use_screen(CaptureRegion{0, 0, 640, 200}, png_);
  EXPECT_EQ(run(pending::CaptureImageText{"https://api.example", "en", en_}), "Recognizing…");
  finish_jobs();
  EXPECT_FALSE(busy());
  EXPECT_EQ(input_text(), "captured text");
  EXPECT_EQ(installed_.translated, (std::vector<std::string>{"captured text"}));
  with_state([](SettingsWindowState& s) {
    ASSERT_NE(s.translation_image, nullptr);
    EXPECT_EQ(s.translation_image->width(), 320U);
    EXPECT_EQ(s.translation_image->height(), 100U);
  });
  ASSERT_EQ(service.actions().size(), 1U);
  EXPECT_EQ(std::get<control_action::OcrFile>(service.actions()[0]).lang, "en");
}

TEST_F(RecognizeWorksTest, AnImageFileIsAskedForWithItsFilterAndACancelStartsNothing) {
  testing::ScriptedJobRoute service(recognised("from the file"));
  const std::filesystem::path picture = dir_ / "picked.bmp";
  const std::vector<std::uint8_t> bmp = testdata::bmp_file(testdata::solid_image(20, 10, 1, 2, 3));
  testdata::write_file(picture, std::string(bmp.begin(), bmp.end()));
  testing::ScopedScriptedFileDialog dialog;
  dialog->cancel();
  dialog->answer(picture);
  EXPECT_EQ(run(pending::ChooseImageText{"https://api.example", "mvf", en_}), testing::kToastBeforeWork);
  EXPECT_EQ(starter_.starts(), 0U);
  EXPECT_FALSE(busy());
  EXPECT_EQ(run(pending::ChooseImageText{"https://api.example", "mvf", en_}), "Recognizing…");
  ASSERT_EQ(dialog->requests.size(), 2U);
  EXPECT_EQ(dialog->requests[1].filter_name, "PNG / JPEG / BMP");
  EXPECT_EQ(dialog->requests[1].filter_patterns, "*.png;*.jpg;*.jpeg;*.bmp");
  EXPECT_TRUE(busy());
  finish_jobs();
  EXPECT_FALSE(busy());
  EXPECT_EQ(installed_.translated, (std::vector<std::string>{"from the file"}));
  ASSERT_EQ(service.actions().size(), 1U);
  EXPECT_EQ(std::get<control_action::OcrFile>(service.actions()[0]).lang, "mvf");
}

TEST_F(RecognizeWorksTest, APastedPictureIsRecognisedAndAnEmptyClipboardIsSaidSo) {
  testing::ScriptedJobRoute service(recognised("pasted text"));
  ASSERT_TRUE(open_clipboard(window_));
  ASSERT_TRUE(empty_clipboard());
  ASSERT_TRUE(close_clipboard());
  EXPECT_EQ(run(pending::PasteImageText{"https://api.example", "zh", en_}), "There is no image on the clipboard");
  EXPECT_EQ(starter_.starts(), 0U);
  EXPECT_FALSE(busy());

  ASSERT_TRUE(open_clipboard(window_));
  ASSERT_TRUE(empty_clipboard());
  ASSERT_TRUE(set_clipboard_image(WindowImage{40, 30, std::vector<std::uint32_t>(40 * 30, 0xFF336699)}));
  ASSERT_TRUE(close_clipboard());
  EXPECT_EQ(run(pending::PasteImageText{"https://api.example", "zh", en_}), "Recognizing…");
  finish_jobs();
  EXPECT_EQ(installed_.translated, (std::vector<std::string>{"pasted text"}));
  with_state([](SettingsWindowState& s) {
    ASSERT_NE(s.translation_image, nullptr);
    EXPECT_EQ(s.translation_image->width(), 40U);
  });
  ASSERT_TRUE(open_clipboard(window_));
  (void)empty_clipboard();
  (void)close_clipboard();
}

// The window hides while the user selects and comes back with WM_APP+43; the service is asked for
// the window's API base and the stored login's account.
TEST_F(RecognizeWorksTest, TheScreenshotTestHidesTheWindowWhileSelectingAndShowsItsResult) {
  ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{std::string(kUserSevenToken), "138****0000", false}));
  testing::ScriptedJobRoute service(recognised("монгол"));
  const auto screen = use_screen(CaptureRegion{0, 0, 100, 40}, png_);
  std::optional<bool> visible_while_selecting;
  screen->while_selecting = [&] { visible_while_selecting = is_window_visible(window_); };
  const std::string api_base = with_state([](SettingsWindowState& s) {
    s.page_data.capture_busy = true;
    return s.settings.api_base_url;
  });
  EXPECT_EQ(run(pending::OfflineCaptureTest{9, Language::MnCyrl}), "Done");
  finish_jobs();
  EXPECT_EQ(visible_while_selecting, false);
  EXPECT_TRUE(is_window_visible(window_));
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.jobs.screenshot_request, 9U);
    EXPECT_FALSE(s.page_data.capture_busy);
    EXPECT_EQ(s.page_data.capture_result, "монгол");
    EXPECT_EQ(s.page_data.capture_result_language, Language::MnCyrl);
  });
  ASSERT_EQ(service.actions().size(), 1U);
  const auto sent = std::get<control_action::OfflineScreenshot>(service.actions()[0]);
  EXPECT_EQ(sent.lang, "mn_cyrl");
  EXPECT_EQ(sent.api_base, api_base);
  EXPECT_EQ(sent.account_id, 7U);
}

// WM_APP+43 with lparam 0 brings the window back all the same; the cancelled test ends its
// running mark and asks the service nothing.
TEST_F(RecognizeWorksTest, ACancelledScreenshotTestShowsTheWindowAgainAndEndsQuietly) {
  testing::ScriptedJobRoute service(recognised("unused"));
  (void)use_screen(std::nullopt, png_);
  with_state([](SettingsWindowState& s) { s.page_data.capture_busy = true; });
  EXPECT_EQ(run(pending::OfflineCaptureTest{3, Language::Mvf}), "Done");
  EXPECT_FALSE(is_window_visible(window_));
  finish_jobs();
  EXPECT_TRUE(is_window_visible(window_));
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.page_data.capture_busy);
    EXPECT_EQ(s.page_data.capture_result, std::nullopt);
    EXPECT_EQ(s.toast_text, "Done");
  });
  EXPECT_TRUE(service.actions().empty());
}

// A test whose job fails before it says the selection closed still brings the hidden window back,
// and its failure is the toast.
TEST_F(RecognizeWorksTest, AScreenshotTestWhoseJobFailsShowsTheWindowAgain) {
  testing::ScriptedJobRoute service(recognised("unused"));
  const auto screen = use_screen(CaptureRegion{0, 0, 100, 40}, png_);
  screen->while_selecting = [] { throw std::runtime_error("no screen"); };
  EXPECT_EQ(run(pending::OfflineCaptureTest{4, Language::Mvf}), "Done");
  EXPECT_FALSE(is_window_visible(window_));
  finish_jobs();
  EXPECT_TRUE(is_window_visible(window_));
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.page_data.capture_busy);
    EXPECT_NE(s.toast_text, "Done");
    EXPECT_FALSE(s.toast_text.empty());
  });
  EXPECT_TRUE(service.actions().empty());
}

}  // namespace
}  // namespace tavn::settings_window
