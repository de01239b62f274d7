// SPDX-License-Identifier: Apache-2.0
// A key that picks a candidate while its page is still being made, then a key that ends the input:
// the Shift tap, toggle_lang, a tool and voice by click. The pick is made on the page once it comes;
// when it cannot come in time the composition is committed as typed, never as nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input_channel/preserved_keys.h"
#include "key_event_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::KeyEventTest;

// The text every KeyResponse of the answer commits, in order.
std::string committed_text(const Response& answer) {
  std::vector<const response::KeyResponse*> keys;
  if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) {
    for (const Response& part : batch->responses) keys.push_back(std::get_if<response::KeyResponse>(&part));
  } else {
    keys.push_back(std::get_if<response::KeyResponse>(&answer));
  }
  std::string text;
  for (const response::KeyResponse* key : keys) {
    EXPECT_NE(key, nullptr) << "not a KeyResponse";
    if (key != nullptr && key->commit_text) text += *key->commit_text;
  }
  return text;
}

// The KeyResponse that answers for the ending key itself: the last one.
const response::KeyResponse* last_key_response(const Response& answer) {
  if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) {
    return batch->responses.empty() ? nullptr : std::get_if<response::KeyResponse>(&batch->responses.back());
  }
  return std::get_if<response::KeyResponse>(&answer);
}

class HeldPickEndTest : public KeyEventTest {
 public:
  Response tap_shift(InputSession& session) {
    (void)handle_key_event(session, key_down(testdata::kVkShiftKey, kModShift));
    advance_ms(50);
    return handle_key_event(session, key_up(testdata::kVkShiftKey));
  }
  static Response preserved(InputSession& session, std::string id) {
    return handle_preserved_key(session, request::PreservedKey{std::move(id)});
  }

 protected:
  // "nihao" typed while its pages are held back, then Space, which picks the first row: held with
  // the page it waits for.
  InputSession& session_holding_a_pick() {
    script_->first_row = "你好";
    hold_pages();
    InputSession& session = bound_zh_session(true);
    session.profile_native_mode = true;
    use_test_clock(session);
    (void)type_keys(session, "NIHAO");
    (void)handle_key_event(session, key_down(kVkSpace));
    (void)handle_key_event(session, key_up(kVkSpace));
    EXPECT_TRUE(session.pending_input.has_value());
    EXPECT_TRUE(session.candidates_pending);
    return session;
  }
};

struct EndingKey {
  const char* name;
  std::function<void(InputSession&)> settings;
  std::function<Response(HeldPickEndTest&, InputSession&)> press;
  // What the ending key's own answer, the last, asks the host for: Latin input after a switch.
  std::optional<bool> requested_native_mode;
};

const EndingKey kEndingKeys[] = {
    {"Shift tap", {}, [](HeldPickEndTest& t, InputSession& s) { return t.tap_shift(s); }, false},
    {"Shift tap that drops the composition",
     [](InputSession& s) {
       Settings next = *s.settings;
       next.latin_switch_commits_composing = false;
       s.settings = std::make_shared<const Settings>(std::move(next));
     },
     [](HeldPickEndTest& t, InputSession& s) { return t.tap_shift(s); }, false},
    {"toggle_lang", {}, [](HeldPickEndTest&, InputSession& s) { return HeldPickEndTest::preserved(s, "toggle_lang"); },
     false},
    {"a tool key", {}, [](HeldPickEndTest&, InputSession& s) { return HeldPickEndTest::preserved(s, "punct"); },
     std::nullopt},
    {"voice by click", {},
     [](HeldPickEndTest&, InputSession& s) { return HeldPickEndTest::preserved(s, "voice_click_start"); },
     std::nullopt},
};

TEST_F(HeldPickEndTest, WhenThePageComesThePickCommitsTheRowItMeant) {
  for (const EndingKey& key : kEndingKeys) {
    SCOPED_TRACE(key.name);
    InputSession& session = session_holding_a_pick();
    if (key.settings) key.settings(session);
    // The page comes while the ending key waits for it.
    std::thread release([script = script_] {
      std::this_thread::sleep_for(30ms);
      script->release();
    });
    const Response answer = key.press(*this, session);
    release.join();
    EXPECT_EQ(committed_text(answer), "你好");
    EXPECT_FALSE(session.pending_input.has_value());
    EXPECT_TRUE(session.composing.empty());
    const response::KeyResponse* last = last_key_response(answer);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->requested_native_mode, key.requested_native_mode);
    hold_pages();
  }
}

TEST_F(HeldPickEndTest, WhenThePageCannotComeTheCompositionIsCommittedAsTyped) {
  for (const EndingKey& key : kEndingKeys) {
    SCOPED_TRACE(key.name);
    InputSession& session = session_holding_a_pick();
    if (key.settings) key.settings(session);
    session.held_page_wait = 20ms;
    const Response answer = key.press(*this, session);
    EXPECT_EQ(committed_text(answer), "nihao");
    EXPECT_FALSE(session.pending_input.has_value());
    EXPECT_TRUE(session.composing.empty());
  }
}

// What the held copy typed after the pick follows it, page or not.
TEST_F(HeldPickEndTest, KeysTypedAfterThePickFollowIt) {
  for (const bool page_comes : {true, false}) {
    SCOPED_TRACE(page_comes ? "the page comes" : "no page");
    InputSession& session = session_holding_a_pick();
    (void)type_keys(session, "WO");
    ASSERT_EQ(session.pending_input->keys.size(), 6u);
    if (page_comes) {
      script_->release();
    } else {
      session.held_page_wait = 20ms;
    }
    const Response answer = tap_shift(session);
    EXPECT_EQ(committed_text(answer), page_comes ? "你好wo" : "nihaowo");
    hold_pages();
  }
}

}  // namespace
}  // namespace tavn
