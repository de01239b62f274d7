// SPDX-License-Identifier: Apache-2.0
#pragma once
// Sessions of the tool requests: a zh interface (so notices read as the catalog's zh texts), a
// session registered in the event hub as its owner, a voice launcher that records what it is
// asked, and readers of the popup, the hub's events and the voice slot.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../shared_state/notice_clock.h"
#include "ime_core/base/result.h"
#include "session/input_session.h"
#include "session_fixture.h"
#include "voice/asr_input.h"
#include "voice/voice_session.h"

namespace tavn::testdata {

// The recognizer's end of a voice session's channel: what the session side told it.
class ReadChannel {
 public:
  AsrSender sender() const { return channel_.sender; }
  // Every command sent since the last call, in order.
  std::vector<AsrInput> taken() {
    std::vector<AsrInput> inputs;
    while (std::optional<AsrInput> input = channel_.receiver.try_receive()) inputs.push_back(std::move(*input));
    return inputs;
  }

 private:
  AsrChannel channel_ = make_asr_channel();
};

// Starts every voice session it is asked for, unless told to fail; may end it at once.
class ScriptedVoiceLauncher final : public VoiceLauncher {
 public:
  Result<AsrSender> spawn_voice_session_thread(const VoiceRequest& request, std::shared_ptr<VoiceFlags> flags,
                                               std::uint64_t capture, std::uint64_t connection_id) override {
    requests.push_back(request);
    captures.push_back(capture);
    connections.push_back(connection_id);
    recording_at_start.push_back(flags->recording.load());
    if (failure) return std::unexpected(*failure);
    if (ends_at_once) flags->done.store(true);
    last_flags = flags;
    return channel->sender();
  }
  std::vector<VoiceRequest> requests;
  std::vector<std::uint64_t> captures;
  std::vector<std::uint64_t> connections;
  std::vector<bool> recording_at_start;
  std::optional<std::string> failure;
  bool ends_at_once = false;
  std::shared_ptr<VoiceFlags> last_flags;
  std::shared_ptr<ReadChannel> channel = std::make_shared<ReadChannel>();
};

class ToolSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The notices' timers wait on a clock that never moves: a notice stays until replaced.
    notice_timers_.emplace(*context_->ui);
    ASSERT_TRUE(update_settings(*context_->settings, [](Settings& s) { s.ui_language = UiLanguage::Zh; }));
  }

  // A session of the language, registered in the hub and owning its events.
  std::unique_ptr<InputSession> owner_session(std::uint64_t connection = 1, Language language = Language::Zh) {
    auto session = make_session(connection);
    session->session_id = "tip-" + std::to_string(connection);
    session->language = language;
    context_->hub->register_input_session(connection, session->session_id, 100);
    context_->hub->activate_event_session(connection);
    return session;
  }
  // The session's settings as the dispatcher would bring them after a change.
  void change_settings(InputSession& session, const std::function<void(Settings&)>& change) {
    session.settings = changed(change);
  }

  std::shared_ptr<ScriptedVoiceLauncher> use_scripted_launcher() {
    auto launcher = std::make_shared<ScriptedVoiceLauncher>();
    context_->voice->launcher = launcher;
    return launcher;
  }

  std::optional<std::string> notice_text() {
    const std::optional<testdata::ShownNotice> shown = testdata::shown_notice(*context_->ui, notice_timers_->clock());
    if (!shown) return std::nullopt;
    return shown->text;
  }
  // A notice shown from another thread: the first text within two seconds.
  std::optional<std::string> wait_for_notice() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto text = notice_text()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
  }
  // The next event for the connection, waiting at most the given time.
  std::optional<ServerEvent> next_event(std::uint64_t connection,
                                        std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    return context_->hub->wait_session_event(connection, std::chrono::steady_clock::now() + wait);
  }
  bool slot_empty() { return !context_->voice->session.lock().value()->has_value(); }
  RecordingIndicator indicator() { return (*context_->ui->state.lock())->recording; }
  std::optional<HudVoiceRecord> voice_state() { return (*context_->ui->voice.lock())->record; }
  std::optional<testdata::NoticeTimers> notice_timers_;
};

}  // namespace tavn::testdata
