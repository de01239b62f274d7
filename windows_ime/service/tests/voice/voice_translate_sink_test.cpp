// SPDX-License-Identifier: Apache-2.0
// The translation window's voice input: what a recognition's callbacks reach the window as, through
// a stand-in window that keeps every record it is posted.
#include "voice/voice_translate_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "shared_state/posted_record.h"
#include "shared_state/translation_window_messages.h"

namespace tavn {
namespace {

// The ids the sink is built with. The expected messages below repeat them, so a message with the
// wrong session or generation fails the comparison.
constexpr std::uint64_t kSession = 12;
constexpr std::uint64_t kGeneration = 5;

using Received = std::variant<PartialTextMsg, CaptureOcrResultMsg>;

// The window lives on the test's own thread, so posted messages wait in the queue until received()
// pumps it. The order in received_ is the order of posting.
class VoiceTranslateSinkTest : public ::testing::Test {
 protected:
  // The window's handler holds a pointer to this fixture, so the window must go before the fixture
  // does. The result is dropped because a test may have destroyed the window already.
  void TearDown() override { (void)destroy_window(window_); }

  VoiceTranslateSink sink(std::string language, VoiceTextOptions options = {}) {
    return VoiceTranslateSink(window_, kSession, kGeneration, std::move(language), options);
  }
  // What the window took since the last look.
  std::vector<Received> received() {
    (void)process_queued_messages();
    // Hands over the messages and leaves the list empty, so that a test can check its steps
    // separately.
    return std::exchange(received_, {});
  }
  static Received text(std::string shown) { return PartialTextMsg{std::move(shown), kSession, kGeneration}; }
  static Received end(CaptureOcrKind kind, std::string shown) {
    return CaptureOcrResultMsg{static_cast<std::uint8_t>(kind), std::move(shown), kSession, kGeneration};
  }

  std::vector<Received> received_;
  // lparam carries the posted record, and the message number tells which type to take it back as.
  // received_ is declared earlier, so it exists before the handler can run.
  WindowHandle window_ = create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
    if (message == kPartialTextMessage) received_.emplace_back(*adopt_record<PartialTextMsg>(lparam));
    if (message == kCaptureOcrResultMessage) received_.emplace_back(*adopt_record<CaptureOcrResultMsg>(lparam));
    return std::intptr_t{0};
  });
};

struct JoinCase {
  // Becomes part of the test's name, for which GoogleTest accepts no spaces or punctuation.
  const char* name;
  const char* language;
  std::vector<std::string> segments;
  std::string joined;
};

class SegmentJoinTest : public VoiceTranslateSinkTest, public ::testing::WithParamInterface<JoinCase> {};

// Two segments give three messages: one text for each segment and then the end. got[1] is the
// joined text and got[2] repeats it as the result. A case needs at least one segment, as size() -
// 1 would otherwise wrap round.
TEST_P(SegmentJoinTest, SegmentsReachTheWindowJoinedByTheLanguagesRule) {
  const JoinCase& c = GetParam();
  VoiceTranslateSink voice = sink(c.language);
  for (const std::string& segment : c.segments) voice.on_final(segment);
  voice.on_finished();
  const std::vector<Received> got = received();
  ASSERT_EQ(got.size(), c.segments.size() + 1);
  EXPECT_EQ(got[c.segments.size() - 1], text(c.joined));
  EXPECT_EQ(got.back(), end(CaptureOcrKind::Text, c.joined));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SegmentJoinTest,
    ::testing::Values(JoinCase{"EnglishOneSpace", "en", {"hello", "world"}, "hello world"},
                      JoinCase{"ChineseNoSpace", "zh", {"你好", "世界"}, "你好世界"},
                      JoinCase{"MongolianSpaced", "mn_cyrl", {"сайн", "байна"}, "сайн байна"},
                      JoinCase{"LeadingSpaceGetsNoSecond", "en", {"hello", " world"}, "hello world"},
                      JoinCase{"TrailingSpaceGetsNoSecond", "en", {"hello ", "world"}, "hello world"}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Each message has the whole text to show. The partials "agai" and "again and" follow "hello
// world" in turn without piling up, and the final "again" takes their place.
TEST_F(VoiceTranslateSinkTest, APartialIsShownAfterTheSegmentsAndTheNextSegmentReplacesIt) {
  VoiceTranslateSink voice = sink("en");
  voice.on_final("hello");
  voice.on_final("world");
  voice.on_partial("agai");
  voice.on_partial("again and");
  voice.on_final("again");
  EXPECT_EQ(received(), (std::vector<Received>{text("hello"), text("hello world"), text("hello world agai"),
                                               text("hello world again and"), text("hello world again")}));
}

// An error is held back until on_finished, and a later one replaces an earlier one. The text heard
// before it is then not posted as a result.
TEST_F(VoiceTranslateSinkTest, AnErrorThenTheEndPostsOnlyTheError) {
  VoiceTranslateSink voice = sink("en");
  voice.on_final("hello");
  (void)received();
  voice.on_error("first");
  voice.on_error("网络连接失败");
  EXPECT_TRUE(received().empty());
  voice.on_finished();
  EXPECT_EQ(received(), std::vector<Received>{end(CaptureOcrKind::Error, "网络连接失败")});
}

// The words still pending at the end count as heard, so "there" is in the result although no final
// confirmed it.
TEST_F(VoiceTranslateSinkTest, TheEndWithoutAnErrorPostsTheFinalTextOnceWithThePartial) {
  VoiceTranslateSink voice = sink("en");
  voice.on_final("hello");
  voice.on_partial("there");
  (void)received();
  voice.on_finished();
  EXPECT_EQ(received(), std::vector<Received>{end(CaptureOcrKind::Text, "hello there")});
}

// The rules shape what is shown and not what is collected. "hello," is shown as "hello", yet the
// next text is "hello, world", where the comma is no longer at the end.
TEST_F(VoiceTranslateSinkTest, TheVoiceSettingsShapeEveryText) {
  VoiceTextOptions options;
  options.strip_trailing = true;
  VoiceTranslateSink voice = sink("en", options);
  voice.on_final("hello,");
  voice.on_partial("world.");
  voice.on_finished();
  EXPECT_EQ(received(),
            (std::vector<Received>{text("hello"), text("hello, world"), end(CaptureOcrKind::Text, "hello, world")}));
}

TEST_F(VoiceTranslateSinkTest, AWindowThatIsGoneTakesNothingAndTheRecognitionGoesOn) {
  VoiceTranslateSink voice = sink("en");
  // From here posting has no target. The callbacks must bear that without stopping the
  // recognition.
  ASSERT_TRUE(destroy_window(window_));
  voice.on_partial("hello");
  voice.on_final("hello");
  voice.on_finished();
  EXPECT_TRUE(received().empty());
}

}  // namespace
}  // namespace tavn
