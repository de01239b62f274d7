// SPDX-License-Identifier: Apache-2.0
// Over random sequences of requests, cancels, clicks, keys and deactivations, every capture that
// was opened ends with exactly one commit or cancel, and only its own session hears it.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "emoji_window_fixture.h"

namespace tavn {
namespace {

using testdata::EmojiWindowTest;
using testdata::FontFolders;

// The small generated fonts: the sequences render hundreds of times.
class EmojiWindowSequences : public EmojiWindowTest {
 protected:
  void install_fonts(FontFolders& folders) override { testdata::install_every_generated_font(folders); }

  struct Capture {
    std::uint64_t session = 0;
    std::size_t results = 0;
    bool wrong_capture = false;
  };

  // Each capture has a session of its own, so that whatever reaches that session is its result;
  // once it had one, the session awaits the capture again, so that a second result would show.
  void collect() {
    for (auto& [capture, c] : captures_) {
      while (auto event = hub_->wait_session_event(c.session, EventHub::Clock::time_point{})) {
        ++c.results;
        if (const auto* commit = std::get_if<server_event::EmojiPanelCommit>(&*event)) {
          c.wrong_capture |= commit->capture != capture;
        } else if (const auto* cancel = std::get_if<server_event::EmojiPanelCancel>(&*event)) {
          c.wrong_capture |= cancel->capture != capture;
        }
      }
      if (c.results > 0) (void)hub_->set_event_target(c.session, capture);
    }
  }

  void open_new() {
    const std::uint64_t capture = next_capture_++;
    const std::uint64_t session = 1000 + capture;
    ASSERT_TRUE(hub_->register_input_session(session, "sequence-" + std::to_string(session), 1));
    ASSERT_TRUE(hub_->set_event_target(session, capture));
    captures_[capture] = Capture{session};
    (void)window();
    open_emoji_panel(host_, session, capture, app_window_.value);
    pump();
  }

  std::optional<std::uint64_t> open_session() const {
    return host_.emoji_window ? host_.emoji_window->owner : std::nullopt;
  }
  std::uint64_t open_capture() const { return host_.emoji_window ? host_.emoji_window->capture : 0; }

  void step(std::mt19937& random) {
    const auto pick = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random); };
    const bool shown = host_.emoji_window && host_.emoji_window->visible;
    switch (pick(10)) {
      case 0:
      case 1:
        open_new();
        break;
      case 2:  // the owner cancels, with its capture or 0
        if (const auto owner = open_session()) cancel_emoji_panel(host_, owner, pick(2) == 0 ? 0 : open_capture());
        break;
      case 3:  // another session's cancel changes nothing
        cancel_emoji_panel(host_, kOtherSession, pick(2) == 0 ? 0 : open_capture());
        break;
      case 4:
        if (shown && !window().item_rects.empty()) {
          click_at(window().item_rects[pick(static_cast<std::uint32_t>(window().item_rects.size()))]);
        }
        break;
      case 5:
        if (shown && !window().tab_rects.empty()) {
          click_at(window().tab_rects[pick(static_cast<std::uint32_t>(window().tab_rects.size()))]);
        }
        break;
      case 6: {
        const std::uint32_t keys[] = {kVkReturn, kVkEscape, kVkDown, kVkPageDown, kVkUp, kVkRight};
        key(keys[pick(6)]);
        break;
      }
      case 7:
        if (shown) {
          (void)set_active_window(app_window_);
          pump();
        }
        break;
      case 8:
        if (shown) type(pick(2) == 0 ? u"smile" : u"");
        break;
      default:
        if (shown) {
          (void)send_message(window().window, kWmClose, 0, 0);
          pump();
        }
        break;
    }
    collect();
  }

  std::map<std::uint64_t, Capture> captures_;
  std::uint64_t next_capture_ = 1;
};

TEST_F(EmojiWindowSequences, EveryOpenedCaptureEndsWithExactlyOneResult) {
  for (const std::uint32_t seed : {1U, 2U, 3U, 4U, 5U}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    for (int i = 0; i < 60; ++i) step(random);
    destroy_emoji_window(std::move(host_.emoji_window));
    collect();
    ASSERT_FALSE(captures_.empty());
    for (const auto& [capture, c] : captures_) {
      EXPECT_EQ(c.results, 1U) << "capture " << capture;
      EXPECT_FALSE(c.wrong_capture) << "capture " << capture;
    }
    EXPECT_TRUE(cancelled_captures(kOtherSession).empty());
    captures_.clear();
  }
}

}  // namespace
}  // namespace tavn
