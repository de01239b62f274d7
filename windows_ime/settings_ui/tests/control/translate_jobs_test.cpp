// SPDX-License-Identifier: Apache-2.0
// One translation: the service's Translate first, whose answer or refusal stands; only a service
// that cannot be reached leads to the cloud request, bounded and cleaned; and the text job's event.
#include "control/translate_jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answering_route.h"
#include "control/account_session.h"
#include "fake_api_fixture.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "ime_core/menksoft/menksoft.h"
#include "net/api_client.h"
#include "store/settings_store.h"

namespace tavn::settings_control {
namespace {

using testing::AnsweringRoute;

// Builds a service reply from the four fields that these tests vary: success, message, text and
// the source, which comes back as the translation's label.
Response result(bool ok, std::string message, std::optional<std::string> text, std::string source) {
  return response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), std::move(source), ""};
}

// The piece is a string and not a char because a Mongolian letter takes several bytes in UTF-8.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class TranslateTextTest : public testing::FakeApiTest {
 protected:
  TranslateTextTest() : FakeApiTest({.settings_naming_api = true}) {}

  // The service down and the cloud answering "done"; the text the cloud was sent.
  std::string sent_directly(std::string_view text, std::string_view source = "zh", std::string_view target = "en") {
    api().script("POST /api/v1/ai/translate", testdata::LoopbackReply(200, R"({"text":"done"})"));
    // The route is not passed to translate_text, but it must stay alive during the call, because
    // job_route() leads to it. Its not-running outcome is what opens the way to the cloud.
    AnsweringRoute route([](const ControlAction&) { return AnsweringRoute::not_running(); });
    const auto done = translate_text(job_route(), api().base_url(), text, source, target);
    // The cloud's reply holds just the text; the label "cloud" is added by translate_text.
    EXPECT_EQ(done, (TranslatedText{"done", "cloud"}));
    // Requests pile up when a test calls this helper repeatedly, so the last one is read. An empty
    // log or a body without text gives an empty string, which fails the caller's comparison
    // instead of crashing.
    const std::vector<testdata::LoopbackRequest> requests = api().requests();
    if (requests.empty()) return {};
    const auto body = parse_json(requests.back().body);
    if (!body || body->find("text") == nullptr) return {};
    return body->find("text")->text;
  }
};

// The codes used by the page differ from the tags that are sent: mvf goes as mw and mn_cyrl as mn.
// A code that is not known, here kk_arab, falls back to auto instead of failing.
TEST_F(TranslateTextTest, TheServiceIsAskedWithTheTrimmedTextAndTheWireTags) {
  AnsweringRoute route([](const ControlAction&) { return result(true, "", "ᠰᠠᠢᠨ", "local"); });
  EXPECT_EQ(translate_text(job_route(), api().base_url(), "  你好\n", "zh", "mvf"), (TranslatedText{"ᠰᠠᠢᠨ", "local"}));
  ASSERT_EQ(route.actions().size(), 1u);
  EXPECT_EQ(route.actions()[0], ControlAction(control_action::Translate{"你好", "zh", "mw"}));
  // auto and a code without a row go as "auto"; latin as en.
  (void)translate_text(job_route(), api().base_url(), "x", "auto", "latin");
  (void)translate_text(job_route(), api().base_url(), "x", "kk_arab", "mn_cyrl");
  ASSERT_EQ(route.actions().size(), 3u);
  EXPECT_EQ(route.actions()[1], ControlAction(control_action::Translate{"x", "auto", "en"}));
  EXPECT_EQ(route.actions()[2], ControlAction(control_action::Translate{"x", "auto", "mn"}));
  EXPECT_TRUE(api().requests().empty());
}

// A successful reply without text, or a bare acknowledgement, is an empty translation and not an
// error. A refusal becomes the error with the service's message, and the text that came with it is
// dropped.
TEST_F(TranslateTextTest, TheServicesAnswerOrRefusalIsFinal) {
  struct Case {
    const char* what;
    Response reply;
    std::expected<TranslatedText, std::string> expected;
  };
  const Case cases[] = {
      {"translated", result(true, "", "hello", "cloud"), TranslatedText{"hello", "cloud"}},
      {"no text", result(true, "", std::nullopt, "local"), TranslatedText{"", "local"}},
      {"refused", result(false, "翻译失败", "ignored", "cloud"), std::unexpected(std::string("翻译失败"))},
      {"an ack", response::ControlAck{true, "", std::nullopt, std::nullopt}, TranslatedText{"", ""}},
  };
  // The cloud is ready to answer, so a wrong fallback would succeed and show up as a request in
  // the last check.
  api().script("POST /api/v1/ai/translate", testdata::LoopbackReply(200, R"({"text":"cloud"})"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnsweringRoute route([&](const ControlAction&) { return c.reply; });
    EXPECT_EQ(translate_text(job_route(), api().base_url(), "hi", "en", "zh"), c.expected);
  }
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(TranslateTextTest, BlankTextIsRefusedBeforeAnythingIsAsked) {
  // The service would accept anything, so an empty action list means that the blank text was
  // stopped before the route was used.
  AnsweringRoute route([](const ControlAction&) { return result(true, "", "x", "local"); });
  for (const char* text : {"", " \n\t", "\u3000"}) {
    EXPECT_EQ(translate_text(job_route(), api().base_url(), text, "zh", "en"),
              std::unexpected(std::string("Enter some text first")));
  }
  EXPECT_TRUE(route.actions().empty());
  EXPECT_TRUE(api().requests().empty());
}

// The direct request must match what the service would have been asked: trimmed text and the
// mapped tags mn and mw. The stored login's token goes along as a bearer header.
TEST_F(TranslateTextTest, WithTheServiceDownTheCloudGetsTheTagsAndTheTokenAndAnswersAsCloud) {
  api().sign_in();
  EXPECT_EQ(sent_directly(" hello ", "mn_cyrl", "mvf"), "hello");
  ASSERT_EQ(api().requests().size(), 1u);
  const testdata::LoopbackRequest sent = api().requests()[0];
  EXPECT_EQ(sent.target, "/api/v1/ai/translate");
  EXPECT_EQ(sent.header("authorization"), "Bearer " + std::string(testing::kSignedInToken));
  const auto body = parse_json(sent.body);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->find("source")->text, "mn");
  EXPECT_EQ(body->find("target")->text, "mw");
}

// The limit counts characters, not bytes. This letter takes three bytes in UTF-8, so 6000 of them
// are 18000 bytes and the 5000 that are sent are 15000. A cut by bytes would keep far fewer and
// could split a letter.
TEST_F(TranslateTextTest, TheDirectRequestSendsAtMostFiveThousandCharacters) {
  const std::string sent = sent_directly(repeated("ᠠ", 6000));
  EXPECT_EQ(count_chars(sent), 5000u);
  EXPECT_EQ(sent, repeated("ᠠ", 5000));
}

TEST_F(TranslateTextTest, TheDirectRequestSendsMenksoftCodesAsUnicode) {
  const std::string sent = sent_directly("\uE2A0\uE2A0 abc", "mvf", "zh");
  bool private_use = false;
  bool mongolian = false;
  // take_code_point removes one character from the front of rest at each step, which ends the
  // loop. One pass looks for leftover private-use glyph codes and for letters from the Mongolian
  // block.
  for (std::string_view rest = sent; !rest.empty();) {
    const char32_t c = take_code_point(rest);
    private_use = private_use || (c >= 0xE234 && c <= 0xE34F);
    mongolian = mongolian || (c >= 0x1820 && c <= 0x18AA);
  }
  EXPECT_FALSE(private_use) << sent;
  EXPECT_TRUE(mongolian) << sent;
  // Text outside the converted codes, including the space before it, must come through unchanged.
  EXPECT_TRUE(sent.ends_with(" abc")) << sent;
}

// The input mixes ordinary Mongolian letters with one glyph code, so the conversion does run, and
// the part already in Unicode has to survive it.
TEST_F(TranslateTextTest, TheDirectRequestKeepsTheVowelSeparatorBesideMenksoftCodes) {
  // Only the glyph codes are converted; a U+180E before a suffix is not rewritten as U+202F.
  const std::string sent = sent_directly("ᠮᠣᠷᠢ\u180Eᠶᠢ \uE2A0", "mvf", "zh");
  EXPECT_TRUE(sent.starts_with("ᠮᠣᠷᠢ\u180Eᠶᠢ ")) << sent;
  EXPECT_EQ(sent.find("\u202F"), std::string::npos) << sent;
  EXPECT_FALSE(holds_menksoft_codes(sent)) << sent;
}

// In the first case six invisible characters between the letters go, while U+180E stays because it
// is part of the spelling. The second run holds just punctuation and is left alone. In the third,
// the joiner between Latin letters stays and the one after the Mongolian letter is dropped.
TEST_F(TranslateTextTest, TheDirectRequestDropsSelectorsAndJoinersOnlyInRunsWithALetter) {
  struct Case {
    const char* what;
    std::string text;
    std::string sent;
  };
  const Case cases[] = {
      {"selectors, FVS4 and joiners dropped, MVS kept", "ᠮ\u180B\u180C\u180D\u180F\u200C\u200Dᠠ\u180Eᠠ", "ᠮᠠ\u180Eᠠ"},
      {"a punctuation run keeps everything", "\u1802\u180B\u200D\u1803", "\u1802\u180B\u200D\u1803"},
      {"other characters around a run stay", "a\u200Db ᠮ\u200D", "a\u200Db ᠮ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sent_directly(c.text, "mvf", "zh"), c.sent);
  }
}

TEST_F(TranslateTextTest, DirectFailuresAreTheirUserTexts) {
  AnsweringRoute route([](const ControlAction&) { return AnsweringRoute::not_running(); });
  api().script("POST /api/v1/ai/translate", testdata::LoopbackReply(200, R"({"result":"x"})"));
  const auto missing = translate_text(job_route(), api().base_url(), "hi", "en", "zh");
  ASSERT_FALSE(missing.has_value());
  // The expected text is worked out from the same body by the same functions, so the test checks
  // that the error is passed on and does not repeat its wording.
  EXPECT_EQ(missing.error(), api_error_text(response_text_field(parse_json(R"({"result":"x"})").value()).error()));
  ASSERT_EQ(api().requests().size(), 1u);

  set_offline_mode_switch(true);
  const auto offline = translate_text(job_route(), api().base_url(), "hi", "en", "zh");
  // Switched back before the assertions, because a failing ASSERT leaves the test at once and
  // would leave offline mode on.
  set_offline_mode_switch(false);
  ASSERT_FALSE(offline.has_value());
  EXPECT_EQ(offline.error(), api_error_text(ApiError{ApiError::Kind::OfflineMode, {}, 0}));
  EXPECT_NE(offline.error(), missing.error());
  EXPECT_EQ(api().requests().size(), 1u) << "offline mode sends nothing";
}

// The event returns the request's generation, input and language codes as they were asked, so its
// receiver can tell which request it answers. The codes are the page's own, not the mapped tags.
TEST_F(TranslateTextTest, TheJobCarriesItsRequestWithTheTranslationOrTheFailureAsMessage) {
  AnsweringRoute route([](const ControlAction& action) -> settings_link::ControlOutcome {
    // The handler refuses "bad" and wraps any other text in brackets, so one route serves both the
    // success and the failure.
    const auto& asked = std::get<control_action::Translate>(action);
    if (asked.text == "bad") return result(false, "翻译失败", std::nullopt, "");
    return result(true, "", "[" + asked.text + "]", "local");
  });
  const JobEvent good = translate_job(job_route(), TranslateJob{api().base_url(), "good", "en", "zh", 7});
  EXPECT_EQ(good.message, "");
  const auto& done = std::get<job_event::TranslationDone>(good.payload);
  EXPECT_EQ(done.generation, 7u);
  EXPECT_EQ(done.result.input, "good");
  EXPECT_EQ(done.result.source, "en");
  EXPECT_EQ(done.result.target, "zh");
  EXPECT_EQ(done.result.text, "[good]");
  EXPECT_EQ(done.result.label, "local");

  const JobEvent bad = translate_job(job_route(), TranslateJob{api().base_url(), "bad", "auto", "ru", 8});
  EXPECT_EQ(bad.message, "翻译失败");
  const auto& failed = std::get<job_event::TranslationDone>(bad.payload);
  // A failed translation still carries its generation and input. The reason is in the message, and
  // the text stays empty.
  EXPECT_EQ(failed.generation, 8u);
  EXPECT_EQ(failed.result.input, "bad");
  EXPECT_EQ(failed.result.text, "");
}

}  // namespace
}  // namespace tavn::settings_control
