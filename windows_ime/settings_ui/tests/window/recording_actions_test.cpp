// SPDX-License-Identifier: Apache-2.0
// The translation page's recording on the window: StartRecording keeps the recording in the
// effective source language with the microphone setting and the fallback notice handed to the
// capture; the stop hands what was recorded to the recognition job under a new generation; timer 2
// stops a recording that reached its limit as the stop button does; ListMicrophones fills the
// voice page's list; leaving the page ends the capture.
#include "window/recording_actions.h"
#include "window/translate_starters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_work_fixture.h"
#include "control/speech_jobs.h"
#include "job_test_support.h"
#include "link/connect_failure_text.h"
#include "window/job_results.h"
#include "window/navigation_targets.h"
#include "window/poll_timer.h"
#include "window/window_option_rows.h"
#include "window/row_action_jobs.h"
#include "window/row_actions.h"

namespace tavn::settings_window {
namespace {

using settings_control::RecordingStart;
using settings_model::RowAction;
using settings_model::RowActionKind;

Response service_text(std::string text) {
  return response::ControlResult{true, "", std::nullopt, std::move(text), "cloud", ""};
}

class RecordingActionsTest : public testing::ActionWorkTest {
 protected:
  void SetUp() override {
    ActionWorkTest::SetUp();
    install_recording_jobs();
    replace_recording_capture_start([this](RecordingStart start) -> Result<void> {
      starts_.push_back(start);
      if (refuse_) return fail("资源暂时不可用");
      return {};
    });
    write_settings(R"({"ui_language": "en", "onboarding_done": true, "voice_mic_id": "alsa_input.usb"})");
    create();
  }
  void TearDown() override {
    register_action_work<pending::StartRecording>({});
    register_action_work<pending::ListMicrophones>({});
    row_action_jobs().voice_recognition = {};
    replace_recording_capture_start({});
    replace_microphone_listing({});
    ActionWorkTest::TearDown();
  }

  static std::string english(std::string_view key) { return text_in(UiLanguage::En, key); }
  std::string start_recording() { return run(pending::StartRecording{ui_string_tables(UiLanguage::En)}); }
  static void choose_languages(std::optional<std::uint64_t> source, std::optional<std::uint64_t> target) {
    testing::with_state([&](SettingsWindowState& state) {
      state.option_choices.erase("ux.opt.tr_src");
      state.option_choices.erase("ux.opt.tr_dst");
      if (source) state.option_choices.emplace("ux.opt.tr_src", *source);
      if (target) state.option_choices.emplace("ux.opt.tr_dst", *target);
    });
  }
  // What the capture thread would have appended by now.
  void record_bytes(std::size_t size) {
    ASSERT_FALSE(starts_.empty());
    const std::vector<std::uint8_t> chunk(settings_control::kRecordingChunkBytes, 5);
    for (std::size_t at = 0; at < size; at += chunk.size()) {
      settings_control::append_recording(*starts_.back().buffer,
                                         std::span(chunk).first(std::min(chunk.size(), size - at)));
    }
  }
  // The one event the recognition posted.
  settings_control::JobEvent recognition_result() {
    jobs_.join_all();
    std::vector<settings_control::JobEvent> events = take_job_results();
    EXPECT_EQ(events.size(), 1U);
    if (events.empty()) return {};
    EXPECT_EQ(events[0].kind(), settings_control::JobEventKind::RecognizedText);
    return events[0];
  }

  testing::EmptyJobQueue queue_;
  testing::JoiningJobStarter jobs_;
  std::vector<RecordingStart> starts_;
  bool refuse_ = false;
};

TEST_F(RecordingActionsTest, TheRecordingsLanguageIsTheEffectiveSource) {
  struct Case {
    std::optional<std::uint64_t> source, target;
    const char* language;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "zh"}, {0, std::nullopt, "zh"}, {0, 0, "mvf"}, {0, 1, "zh"}, {0, 2, "zh"},
      {0, 3, "zh"},  {0, 4, "zh"},  {0, 5, "mvf"}, {0, 40, "mvf"}, {1, 0, "zh"}, {2, 0, "mvf"},
      {3, 0, "mn_cyrl"}, {4, 0, "en"}, {5, 0, "ru"}, {6, 0, "mvf"}, {6, 1, "zh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.source) + " " + ::testing::PrintToString(c.target));
    choose_languages(c.source, c.target);
    EXPECT_EQ(testing::with_state([](SettingsWindowState& state) { return current_effective_source(state); }),
              c.language);
  }
}

TEST_F(RecordingActionsTest, StartingKeepsTheRecordingAndHandsTheCaptureItsMicrophoneAndNotice) {
  choose_languages(0, 0);
  EXPECT_EQ(start_recording(), english("msg.tr.recording"));
  ASSERT_EQ(starts_.size(), 1U);
  EXPECT_EQ(starts_[0].microphone, "alsa_input.usb");
  EXPECT_EQ(starts_[0].fallback_notice, english("msg.voice_mic_fallback"));
  EXPECT_FALSE(starts_[0].stop->load());
  testing::with_state([&](SettingsWindowState& state) {
    ASSERT_TRUE(state.recording);
    EXPECT_EQ(state.recording->language, "mvf") << "auto with the target zh";
    EXPECT_EQ(state.recording->stop, starts_[0].stop);
    EXPECT_EQ(state.recording->buffer, starts_[0].buffer);
    EXPECT_TRUE(state.page_data.translate_recording);
    EXPECT_TRUE(status_poll_needed(state)) << "timer 2 watches the recording's limit";
  });

  // A second start ends the recording still kept.
  EXPECT_EQ(start_recording(), english("msg.tr.recording"));
  ASSERT_EQ(starts_.size(), 2U);
  EXPECT_TRUE(starts_[0].stop->load());
  EXPECT_FALSE(starts_[1].stop->load());
}

TEST_F(RecordingActionsTest, ACaptureThreadThatCannotStartLeavesNoRecording) {
  refuse_ = true;
  EXPECT_EQ(start_recording(), english("msg.tr.mic_failed") + "：采集线程创建失败：资源暂时不可用");
  testing::with_state([](SettingsWindowState& state) {
    EXPECT_FALSE(state.recording);
    EXPECT_FALSE(state.page_data.translate_recording);
  });
}

// The stop takes what had been appended: 0.1 s is refused without a request, 0.2 s goes to the
// service in the recording's language; either way under the stop's new generation.
TEST_F(RecordingActionsTest, TheStopHandsTheRecordingToTheRecognitionUnderANewGeneration) {
  struct Case {
    std::size_t bytes;
    std::size_t requests;
    std::string message;
    std::string text;
  };
  const Case cases[] = {{3200, 0, settings_link::control_message("msg.tr.too_short"), ""},
                        {6400, 1, "", "你好"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing::ScriptedJobRoute route(service_text("你好"));
    choose_languages(1, 1);
    ASSERT_EQ(start_recording(), english("msg.tr.recording"));
    record_bytes(c.bytes);
    const std::uint64_t before = testing::with_state([](SettingsWindowState& state) {
      return state.jobs.translation_generation;
    });
    testing::with_state([](SettingsWindowState& state) {
      run_row_action(state, RowAction(RowActionKind::ToggleRecording));
      EXPECT_FALSE(state.recording);
      EXPECT_FALSE(state.page_data.translate_recording);
      EXPECT_TRUE(state.page_data.translating) << "busy until the result";
    });
    EXPECT_TRUE(starts_.back().stop->load());
    const settings_control::JobEvent done = recognition_result();
    const auto& recognized = std::get<settings_control::job_event::RecognizedText>(done.payload);
    EXPECT_EQ(done.message, c.message);
    EXPECT_EQ(recognized.text, c.text);
    EXPECT_EQ(recognized.generation, before + 1);
    EXPECT_EQ(testing::with_state([](SettingsWindowState& state) { return state.jobs.translation_generation; }),
              before + 1);
    const std::vector<ControlAction> asked = route.actions();
    ASSERT_EQ(asked.size(), c.requests);
    if (!asked.empty()) EXPECT_EQ(std::get<control_action::AsrFile>(asked[0]).lang, "zh");
    testing::with_state([](SettingsWindowState& state) { state.page_data.translating = false; });
  }
}

TEST_F(RecordingActionsTest, TimerTwoStopsARecordingAtItsLimitAsTheStopButtonDoes) {
  testing::ScriptedJobRoute route(service_text("很长的录音"));
  ASSERT_EQ(start_recording(), english("msg.tr.recording"));
  record_bytes(settings_control::kRecordingLimitBytes - settings_control::kRecordingChunkBytes);
  testing::with_state([](SettingsWindowState& state) {
    state.toast_text = "before the tick";
    status_poll_step(state);
    EXPECT_TRUE(state.recording) << "below the limit the recording goes on";
    EXPECT_EQ(state.toast_text, "before the tick");
  });
  record_bytes(2 * settings_control::kRecordingChunkBytes);
  ASSERT_TRUE(starts_.back().buffer->full.load());
  testing::with_state([](SettingsWindowState& state) {
    status_poll_step(state);
    EXPECT_FALSE(state.recording);
    EXPECT_FALSE(state.page_data.translate_recording);
    EXPECT_EQ(state.toast_text, english("msg.tr.recognizing"));
  });
  EXPECT_TRUE(starts_.back().stop->load());
  const settings_control::JobEvent done = recognition_result();
  EXPECT_EQ(std::get<settings_control::job_event::RecognizedText>(done.payload).text, "很长的录音");
  const std::vector<ControlAction> asked = route.actions();
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_TRUE(std::holds_alternative<control_action::AsrFile>(asked[0]));
}

// A recording nobody can stop any more must not keep the microphone: its thread is told to end.
TEST_F(RecordingActionsTest, LeavingThePageOrItsModeEndsTheCapture) {
  struct Case {
    const char* what;
    void (*leave)(SettingsWindowState&);
  };
  const Case cases[] = {
      {"the page left", [](SettingsWindowState& state) { leave_translate_page(state); }},
      {"another mode", [](SettingsWindowState& state) { apply_window_option(state, "ux.opt.translate_mode", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(start_recording(), english("msg.tr.recording"));
    testing::with_state([&](SettingsWindowState& state) {
      c.leave(state);
      EXPECT_FALSE(state.recording);
      EXPECT_FALSE(state.page_data.translate_recording);
    });
    EXPECT_TRUE(starts_.back().stop->load());
  }
}

TEST_F(RecordingActionsTest, TheMicrophoneListReplacesTheWindowsWithoutAToast) {
  const std::vector<settings_model::Microphone> found = {{"USB Mic", "alsa_input.usb"}, {"Built-in", "alsa_input.pci"}};
  replace_microphone_listing([&] { return found; });
  EXPECT_EQ(run(pending::ListMicrophones{}), testing::kToastBeforeWork);
  EXPECT_EQ(testing::with_state([](SettingsWindowState& state) { return state.page_data.microphones; }), found);
  replace_microphone_listing([] { return std::vector<settings_model::Microphone>{}; });
  EXPECT_EQ(run(pending::ListMicrophones{}), testing::kToastBeforeWork);
  EXPECT_TRUE(testing::with_state([](SettingsWindowState& state) { return state.page_data.microphones; }).empty());
}

}  // namespace
}  // namespace tavn::settings_window
