// SPDX-License-Identifier: Apache-2.0
#pragma once
// A service context over a temporary data folder: the settings store, the UI host with a poster
// that records its messages, the event hub and the voice slot; and sessions made in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "captured_log/captured_log.h"
#include "log/log_sink.h"
#include "session/input_session.h"
#include "session/session_life.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

class RecordingPoster final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    std::lock_guard guard(mutex);
    messages.push_back(message);
    return accept;
  }
  std::size_t count(std::uint32_t message) {
    std::lock_guard guard(mutex);
    std::size_t n = 0;
    for (std::uint32_t m : messages) n += m == message ? 1 : 0;
    return n;
  }
  std::mutex mutex;
  std::vector<std::uint32_t> messages;
  bool accept = true;
};

class SessionTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    context_ = std::make_shared<ServiceContext>();
    context_->settings = std::make_shared<SettingsStore>(data_paths_in(dir_), LoadedSettings{}, log_);
    context_->ui = std::make_shared<UiHandle>();
    context_->ui->host_window.store(poster_);
    context_->hub = std::make_shared<EventHub>();
    context_->voice = std::make_shared<VoiceOwnerSlot>();
  }
  // Publishes a changed copy of the current settings (as a reload would).
  std::shared_ptr<const Settings> changed(const std::function<void(Settings&)>& change) {
    Settings next = *current_settings(*context_->settings);
    change(next);
    return std::make_shared<const Settings>(std::move(next));
  }
  std::unique_ptr<InputSession> make_session(std::uint64_t connection = 1) {
    return create_input_session(context_, connection);
  }
  std::vector<std::pair<std::uint64_t, UiCommand>> queued_commands() {
    auto queue = context_->ui->commands.lock();
    return {(*queue)->begin(), (*queue)->end()};
  }

  CapturedLog log_;
  std::shared_ptr<RecordingPoster> poster_ = std::make_shared<RecordingPoster>();
  std::shared_ptr<ServiceContext> context_;
};

}  // namespace tavn::testdata
