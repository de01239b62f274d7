// SPDX-License-Identifier: Apache-2.0
// Cloud translation against the loopback server: what the text becomes before it is sent and
// what is sent.
#include "ocr/cloud_translate.h"

#include <gtest/gtest.h>

#include <string>

#include "loopback_server/loopback_server.h"
#include "ime_core/menksoft/menksoft.h"
#include "offline/runtime.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;
using testdata::LoopbackReply;

// The limit tests count characters, not bytes: "中" takes three bytes in UTF-8, so 5001 copies make
// 15,003 bytes and must be cut to 5000 whole characters, never inside one.
std::string repeated(std::string_view character, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += character;
  return text;
}

// Cleaning goes run by run, and a run loses its selectors and joiners only when it holds a
// Mongolian letter. In "runs apart" the first run is punctuation and keeps U+200D, while the
// second has the letter U+1820 and loses it. The Uyghur non-joiner stays because that word is not
// Mongolian.
TEST(TranslationRequestText, BoundedConvertedAndCleanedOfSelectorsInMongolianWords) {
  const struct {
    const char* name;
    std::string text;
    std::string sent;
  } cases[] = {
      {"trimmed", "  你好\n", "你好"},
      {"5001 characters", repeated("中", 5001), repeated("中", 5000)},
      {"5000 characters", repeated("中", 5000), repeated("中", 5000)},
      {"a Mongolian word's selector and joiner", "\u182A\u180B\u1820\u200D\u1828 x", "\u182A\u1820\u1828 x"},
      {"every free selector", "\u1820\u180C\u180D\u180F\u200C", "\u1820"},
      {"a Uyghur word keeps its non-joiner", "\u0626\u200C\u06C7", "\u0626\u200C\u06C7"},
      {"punctuation and a joiner alone", "\u1800\u1801\u180A\u200D", "\u1800\u1801\u180A\u200D"},
      {"runs apart", "\u1802\u200D \u1820\u200D", "\u1802\u200D \u1820"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translation_request_text(c.text), c.sent);
  }
  // A text that is empty after trimming is an error rather than an empty request; the ideographic
  // space U+3000 counts as blank too.
  for (const char* blank : {"", " \n\t ", "\u3000"}) {
    EXPECT_EQ(translation_request_text(blank), std::unexpected(ApiError{Kind::InvalidResponse, "没有选中要处理的文本", 0}));
  }
}

TEST(TranslationRequestText, MenksoftCodesAreConvertedBeforeTheRunsAreCleaned) {
  // U+E234 is a glyph code: the whole text is converted, as the conversion itself would give it.
  const std::string menksoft = "\uE2E0\uE234";
  // The expected text is built from the same steps in the same order: conversion, separators, then
  // run cleaning.
  const std::string converted = clean_mongolian_runs(normalize_mongolian_separators(menksoft_to_unicode_text(menksoft)));
  // If the conversion left the text as it was, the next check would also pass for code that never
  // converts.
  ASSERT_NE(converted, menksoft);
  EXPECT_EQ(translation_request_text(menksoft), converted);
  EXPECT_EQ(translation_request_text("\uE233"), "\uE233") << "below the glyph codes";
}

class CloudTranslateTest : public ::testing::Test {
 protected:
  ApiClient client(std::optional<std::string> token = std::nullopt) const {
    return join_api_url(server_.base_url(), std::move(token),
                        std::make_shared<ApiAgent>([] { return std::string("zh"); }));
  }
  // The single scripted reply has to serve tests that send more than one request. Its extra field
  // "x" must not disturb the parsing.
  testdata::LoopbackHttpServer server_{testdata::replies_in_order({LoopbackReply(200, R"({"text":"hello","x":1})")})};
};

TEST_F(CloudTranslateTest, TheTextAndBothLanguagesAreSentAsGivenAndTheAnswerIsTheClouds) {
  // The language codes are not checked on this side: "xx_unknown" must reach the service as it is.
  for (const auto& [source, target] : {std::pair{"auto", "en"}, std::pair{"zh", "xx_unknown"}}) {
    const auto translated = cloud_translate(client("tok"), " 你好 ", source, target);
    ASSERT_TRUE(translated) << translated.error().text;
    EXPECT_EQ(*translated, (Translation{"hello", "cloud"}));
    // The server keeps the requests of earlier rounds, so the newest one belongs to this round.
    const testdata::LoopbackRequest seen = server_.requests().back();
    EXPECT_EQ(seen.target, "/api/v1/ai/translate");
    // The body is compared as a whole string, so field order and spacing count, and the blanks
    // around the text must be gone.
    EXPECT_EQ(seen.body, std::string(R"({"text":"你好","source":")") + source + R"(","target":")" + target + R"("})");
    EXPECT_EQ(seen.header("authorization"), "Bearer tok");
  }
}

TEST_F(CloudTranslateTest, NothingIsSentForABlankTextOrWhileOffline) {
  EXPECT_EQ(cloud_translate(client(), " \n", "auto", "en").error().kind, Kind::InvalidResponse);
  // The switch holds for the whole process. It is turned off again before the last check, and no
  // ASSERT stands between that could leave it on for later tests.
  set_offline_mode_switch(true);
  EXPECT_EQ(cloud_translate(client(), "你好", "auto", "en").error().kind, Kind::OfflineMode);
  set_offline_mode_switch(false);
  EXPECT_TRUE(server_.requests().empty());
}

// A reply of the service names the cloud as the last source, a refused call does not.
TEST_F(CloudTranslateTest, AnAnswerOfTheServiceIsRecordedAsTheLastSource) {
  // cloud_translate takes no runtime argument, so the source can only be recorded on the published
  // one.
  publish_offline_runtime(std::make_shared<OfflineRuntime>());
  const std::shared_ptr<OfflineRuntime> runtime = published_offline_runtime();
  // A value other than "cloud" lets both outcomes show: the refused call must leave it, the
  // answered one must replace it.
  runtime->last_source = "local";
  set_offline_mode_switch(true);
  EXPECT_FALSE(cloud_translate(client(), "你好", "auto", "en").has_value());
  set_offline_mode_switch(false);
  EXPECT_EQ(runtime->last_source, "local");
  ASSERT_TRUE(cloud_translate(client(), "你好", "auto", "en").has_value());
  EXPECT_EQ(runtime->last_source, "cloud");
}

// Status 200 is not enough: without the field "text" the answer counts as invalid, and its other
// fields are not used in its place.
TEST(CloudTranslate, AnAnswerWithoutTextIsAnInvalidResponse) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"translation":"x"})")}));
  const auto translated = cloud_translate(
      join_api_url(server.base_url(), std::nullopt, std::make_shared<ApiAgent>([] { return std::string("zh"); })),
      "你好", "zh", "en");
  EXPECT_EQ(translated, std::unexpected(ApiError{Kind::InvalidResponse, "缺字段 text", 0}));
}

}  // namespace
}  // namespace tavn
