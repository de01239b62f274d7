// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text service of the module's code in this process, with a simulated host to activate it in
// and its log read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "class_factory.h"
#include "fake_service.h"
#include "scoped_environment.h"
#include "service_profile.h"
#include "sim/host.h"
#include "temp_dir/temp_dir.h"
#include "text_service.h"
#include "tip/tsf/profiles.h"
#include "tip_ids.h"
#include "tip_log.h"
#include "tip_log_reader.h"
#include "utf16_text.h"

namespace tavn::tip::testing {

class TextServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_log_file_over(log_folder_.path().string());
    env_.set("TAVN_REGISTRY_DIR", registry_.path().string());
    objects_before_ = live_object_count();
    service_ = new CTextService(pipe_system(), event_system());
  }
  void TearDown() override {
    // As the framework does: the service is deactivated before its last reference goes.
    if (service_ != nullptr && service_->activated()) service_->Deactivate();
    if (service_ != nullptr) service_->Release();
    service_ = nullptr;
    fake_.reset();
    EXPECT_EQ(live_object_count(), objects_before_);
    init_log_file_over(std::nullopt);
  }

  // The channel to a service of the test's own on a socket of a temporary folder; a start of the
  // service is counted, not made.
  PipeClientSystem pipe_system() {
    PipeClientSystem system = real_pipe_client_system();
    system.identity = [] { return PrimaryIdentity::Normal; };
    system.pipe_name = [this] { return toWide(socket_path_); };
    system.trace = [] { return false; };
    system.launch.spawn = [this](const std::string&, int&) -> std::int64_t {
      ++service_starts_;
      return 0;
    };
    system.launch.elevated = [] { return false; };
    return system;
  }
  // The event channel reads a socket of its own, which nobody serves unless the test does: a
  // service that answers every request at once would keep it polling.
  EventChannelSystem event_system() {
    EventChannelSystem system = real_event_channel_system();
    system.pipe_name = [this] { return toWide(event_socket_path_); };
    return system;
  }
  // The service answers from now on.
  FakeService& serve(FakeService::Script script) {
    fake_ = std::make_unique<FakeService>(socket_path_, std::move(script));
    EXPECT_TRUE(fake_->listening());
    return *fake_;
  }

  // The service's Chinese profile is the active keyboard.
  void make_profile_active() {
    host_.set_active_profile(chinese_profile());
  }

  HRESULT activate(DWORD flags = 0) { return service_->ActivateEx(host_.thread_mgr(), kClientId, flags); }

  // Every sink the service gave the host, in the thread manager, the compartment and the keystrokes.
  std::size_t sinks_in_host() {
    return host_.thread_manager().sinks().advised_total() + host_.open_close_compartment().sinks().advised_total() +
           host_.thread_manager().key_sinks().advised_count();
  }

  std::vector<std::string> log_messages() const { return testing::logged_messages(log_folder_.path()); }
  bool logged(std::string_view prefix) const {
    for (const std::string& message : log_messages()) {
      if (message.starts_with(prefix)) return true;
    }
    return false;
  }

  static constexpr tsf::TfClientId kClientId = 7;
  ScopedEnvironment env_;
  testdata::TempDir log_folder_;
  testdata::TempDir registry_;
  testdata::TempDir runtime_;
  std::string socket_path_ = runtime_.file("TavnType_test_v1").string();
  std::string event_socket_path_ = runtime_.file("TavnType_test_events").string();
  std::unique_ptr<FakeService> fake_;
  int service_starts_ = 0;
  sim::SimHost host_;
  CTextService* service_ = nullptr;
  int objects_before_ = 0;
};

}  // namespace tavn::tip::testing
