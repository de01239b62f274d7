// SPDX-License-Identifier: Apache-2.0
#pragma once
// Key events sent to zh sessions over the scripted engine the way the input channel sends them,
// on a monotonic clock the test moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../session/key_session_fixture.h"
#include "input_channel/key_event.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"

namespace tavn::testdata {

inline constexpr std::uint32_t kVkShiftKey = 0x10;
inline constexpr std::uint32_t kVkCtrlKey = 0x11;

class KeyEventTest : public KeySessionTest {
 public:  // the case tables drive the fixture
  static request::KeyEvent key_down(std::uint32_t vk, std::uint32_t mods = 0) {
    const KeyName* name = key_by_vk(vk);
    const std::uint32_t scan = name ? name->scan : 0u;
    return request::KeyEvent{.vk = vk, .scan = scan, .mods = mods};
  }
  static request::KeyEvent key_up(std::uint32_t vk, std::uint32_t mods = 0) {
    request::KeyEvent key = key_down(vk, mods);
    key.key_up = true;
    return key;
  }
  static request::KeyEvent tested(request::KeyEvent key) {
    key.test_only = true;
    return key;
  }
  // The session's Shift tap reads the test's clock.
  void use_test_clock(InputSession& session) {
    session.monotonic_clock = [this] { return now_ns_; };
  }
  void advance_ms(std::uint64_t ms) { now_ns_ += ms * 1'000'000; }

  static const response::KeyResponse& key_response(const Response& answer) {
    static const response::KeyResponse none;
    const auto* key = std::get_if<response::KeyResponse>(&answer);
    EXPECT_NE(key, nullptr) << "not a KeyResponse";
    return key ? *key : none;
  }
  static bool eaten(const Response& answer) {
    if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) return batch->eaten;
    return key_response(answer).eaten;
  }
  // Presses and releases each key of the letters (upper case), answers of the presses.
  std::vector<Response> type_keys(InputSession& session, std::string_view letters) {
    std::vector<Response> answers;
    for (char c : letters) {
      answers.push_back(handle_key_event(session, key_down(static_cast<std::uint32_t>(c))));
      (void)handle_key_event(session, key_up(static_cast<std::uint32_t>(c)));
    }
    return answers;
  }
  std::vector<UiCommand> ui_commands() {
    std::vector<UiCommand> out;
    auto queue = context_->ui->commands.lock();
    for (const auto& [connection, command] : **queue) out.push_back(command);
    return out;
  }
  static std::shared_ptr<const Settings> changed_settings(const InputSession& session,
                                                         const std::function<void(Settings&)>& change) {
    Settings next = *session.settings;
    change(next);
    return std::make_shared<const Settings>(std::move(next));
  }
  void hold_pages() {
    std::lock_guard guard(script_->mutex);
    script_->hold = true;
  }

  std::uint64_t now_ns_ = 5'000'000'000;
};

}  // namespace tavn::testdata
