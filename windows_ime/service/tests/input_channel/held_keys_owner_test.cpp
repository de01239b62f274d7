// SPDX-License-Identifier: Apache-2.0
// Keys a session holds back while its page is made resolve on that page even after another
// session has become the owner of the events: typed text is never lost to a change of owner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "input_channel/refresh_requests.h"
#include "key_event_fixture.h"

namespace tavn {
namespace {

using testdata::KeyEventTest;

class HeldKeysOwnerTest : public KeyEventTest {
 protected:
  // The next CandidatesReady for the connection, waiting at most a second.
  std::optional<server_event::CandidatesReady> announced_page(std::uint64_t connection) {
    auto event = next_event(connection, std::chrono::seconds(1));
    if (!event) return std::nullopt;
    const auto* ready = std::get_if<server_event::CandidatesReady>(&*event);
    return ready ? std::optional(*ready) : std::nullopt;
  }
  static std::string committed(const Response& answer) {
    std::string text;
    const auto add = [&](const Response& part) {
      if (const auto* key = std::get_if<response::KeyResponse>(&part); key && key->commit_text) text += *key->commit_text;
    };
    if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) {
      for (const Response& part : batch->responses) add(part);
    } else {
      add(answer);
    }
    return text;
  }
};

TEST_F(HeldKeysOwnerTest, APickHeldWhenAnotherSessionTookTheEventsCommitsOnItsPage) {
  script_->first_row = "你好";
  hold_pages();
  InputSession& held = bound_zh_session(true, 1);
  (void)type_keys(held, "NIHAO");
  (void)handle_key_event(held, key_down(kVkSpace));
  ASSERT_TRUE(held.pending_input.has_value());

  // The user switches to another application and types there before the page comes.
  InputSession& other = bound_zh_session(true, 2);
  (void)type_keys(other, "A");
  ASSERT_EQ(context_->hub->current_event_session(), 2u);

  script_->release();
  const auto ready = announced_page(1);
  ASSERT_TRUE(ready.has_value()) << "the page never reached its session";
  const Response answer = handle_refresh_candidates(held, request::RefreshCandidates{ready->generation, ready->revision});
  EXPECT_EQ(committed(answer), "你好");
  EXPECT_FALSE(held.pending_input.has_value());
  EXPECT_EQ(context_->hub->current_event_session(), 2u);
}

// Without held keys a session that is not the owner is not answered: its page waits for its next
// key, as before.
TEST_F(HeldKeysOwnerTest, ASessionHoldingNothingIsNotAnsweredWhileAnotherOwnsTheEvents) {
  InputSession& first = bound_zh_session(true, 1);
  (void)type_keys(first, "NI");
  const auto ready = announced_page(1);
  ASSERT_TRUE(ready.has_value());
  InputSession& other = bound_zh_session(true, 2);
  (void)type_keys(other, "A");
  ASSERT_FALSE(first.pending_input.has_value());
  const Response answer = handle_refresh_candidates(first, request::RefreshCandidates{ready->generation, ready->revision});
  EXPECT_TRUE(std::holds_alternative<response::Ack>(answer));
}

}  // namespace
}  // namespace tavn
