// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window with its requests going to a loopback server: the settings' API base is
// the server, the workers' agent a real one, the UI host's notices held until the test ends, and
// helpers that press buttons, type into the input and let the workers answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "net/api_agent.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_timers.h"
#include "store/settings_store.h"
#include "translation_window_fixture.h"
#include "ui/translation_requests.h"
#include "ui/translation_results.h"
#include "ui/translation_window_input.h"

namespace tavn::testdata {

class TranslationInputTest : public TranslationWindowTest {
 protected:
  ~TranslationInputTest() override { release_notices_->store(true); }

  void adjust_settings(Settings& settings) override {
    settings.api_base_url = server_->base_url();
    adjust_more(settings);
  }
  virtual void adjust_more(Settings&) {}

  TranslationWindowEnv test_env() override {
    TranslationWindowEnv env = TranslationWindowTest::test_env();
    env.agent = [] { return std::make_shared<ApiAgent>([] { return std::string("zh"); }); };
    // A notice stays until the test is over, so that it can be read.
    auto release = release_notices_;
    ui_->notice_sleeper = [release](std::chrono::nanoseconds) {
      while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    return env;
  }

  void serve(std::vector<LoopbackReply> replies) {
    server_ = std::make_unique<LoopbackHttpServer>(replies_in_order(std::move(replies)));
    Settings settings = *current_settings(*store_);
    settings.api_base_url = server_->base_url();
    install_snapshot(*store_, settings);
  }

  void open_window(std::string_view text = "", bool ai = false) {
    open_translation_window(*state_, kSession, kCapture, app_window_, text, false, ai);
    pump();
  }

  void press(std::uintptr_t id) {
    (void)send_message(state_->hwnd, kWmCommand, id, static_cast<std::intptr_t>(translation_child_by_id(id).value));
    pump();
  }
  WindowHandle translation_child_by_id(std::uintptr_t id) {
    return dialog_item(state_->hwnd, id).value_or(WindowHandle{});
  }

  // Typed as the user types: the focus on the input, one character.
  void type(std::u16string_view text) {
    (void)set_focus(state_->input);
    type_text(text);
    pump();
  }
  void set_input(std::string_view text) {
    const std::string owned(text);
    (void)send_message(state_->input, kWmSetText, 0, reinterpret_cast<std::intptr_t>(owned.c_str()));
    pump();
  }
  std::string input_text() const { return window_text(state_->input); }
  std::string result_text() const { return window_text(state_->result_view); }

  // The workers run to their end, then the window takes what they posted.
  void answer() {
    join_workers();
    pump();
  }

  void advance(std::uint64_t ms) {
    advance_window_clock(ms);
    pump();
  }

  std::size_t translation_requests() const {
    std::size_t n = 0;
    for (const auto& request : server_->requests()) n += request.target == "/api/v1/ai/translate" ? 1 : 0;
    return n;
  }

  std::optional<std::string> notice() {
    auto slot = ui_->voice.lock();
    if (!slot || !(*slot)->record) return std::nullopt;
    return (*slot)->record->text;
  }

  std::filesystem::path recents_file() const { return dir_ / "translate_recent.json"; }

  std::unique_ptr<LoopbackHttpServer> server_ =
      std::make_unique<LoopbackHttpServer>(replies_in_order({LoopbackReply(200, R"({"text":"Hello"})")}));
  std::shared_ptr<std::atomic<bool>> release_notices_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace tavn::testdata
