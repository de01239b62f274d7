// SPDX-License-Identifier: Apache-2.0
// Recognition of a picture: the service is asked through an exchange file first; its answer or
// refusal is final; only a service that cannot be reached leads to the cloud request, and never
// for Mongolian or a language the page does not offer.
#include "control/recognize_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "answering_route.h"
#include "control/exchange_file.h"
#include "dirs/client_temp_files.h"
#include "fake_api_fixture.h"
#include "ime_core/json/json.h"
#include "image_writer/image_writer.h"
#include "net/base64.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;

using testing::AnsweringRoute;

// Text is optional because a reply that succeeded without text is a case of its own here, apart
// from one that carries an empty string.
Response result(bool ok, std::string message, std::optional<std::string> text, std::string source) {
  return response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), std::move(source), ""};
}

// The base class supplies api(), whose list of requests is how these tests tell whether the cloud
// was asked; AnsweringRoute stands in for the service.
class RecognizePngTest : public testing::FakeApiTest {
 protected:
  RecognizePngTest() : FakeApiTest({.settings_naming_api = true}) {}

  // With an error code given, a directory that cannot be opened yields an empty range instead of
  // an exception, so a temp directory that was never created counts as holding no files.
  std::vector<fs::path> files_left() const {
    std::vector<fs::path> left;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(client_temp_dir(), ignored)) left.push_back(entry.path());
    return left;
  }

  // Seven bytes that do not form a decodable picture: the tests using them pass only while
  // recognize_png hands bytes on without decoding them.
  const std::vector<std::uint8_t> png_ = {0x89, 'P', 'N', 'G', 1, 2, 3};
};

// The route would answer with the text "x", so asking the service by mistake would show up both in
// the result and in the recorded actions.
TEST_F(RecognizePngTest, AnEmptyPictureIsRefusedBeforeAnythingIsAsked) {
  AnsweringRoute route([](const ControlAction&) { return result(true, "", "x", "local"); });
  EXPECT_EQ(recognize_png(api().base_url(), {}, "zh"), std::unexpected(std::string("There is no image on the clipboard")));
  EXPECT_TRUE(route.actions().empty());
  EXPECT_TRUE(api().requests().empty());
}

// The service is given a file of tmp holding the bytes as they are, under an "ocr-….png" name,
// and the code itself; the file is gone afterwards.
TEST_F(RecognizePngTest, TheServiceReadsTheBytesFromAnOcrFileWhichIsRemovedAfterwards) {
  // A BMP, although the exchange file is named .png: a conversion on the way would make the bytes
  // in seen differ from these.
  const std::vector<std::uint8_t> bmp = testdata::bmp_file(testdata::solid_image(3, 2, 9, 9, 9));
  std::vector<std::uint8_t> seen;
  std::string seen_name;
  AnsweringRoute route([&](const ControlAction& action) {
    const auto* ocr = std::get_if<control_action::OcrFile>(&action);
    // Any other action gets a refusal, so the comparison with the expected Recognition fails
    // instead of a null pointer being read.
    if (ocr == nullptr) return result(false, "unexpected", std::nullopt, "");
    // The bytes have to be read inside the handler, because the file no longer exists once
    // recognize_png has returned.
    seen = testdata::read_file_bytes(ocr->path);
    seen_name = fs::path(ocr->path).filename().string();
    EXPECT_EQ(fs::path(ocr->path).parent_path(), client_temp_dir());
    EXPECT_EQ(ocr->lang, "mvf");
    return result(true, "", "ᠮᠣᠩᠭᠣᠯ", "local");
  });
  EXPECT_EQ(recognize_png(api().base_url(), bmp, "mvf"), (Recognition{"ᠮᠣᠩᠭᠣᠯ", "local"}));
  EXPECT_EQ(seen, bmp);
  EXPECT_TRUE(seen_name.starts_with("ocr-") && seen_name.ends_with(".png")) << seen_name;
  EXPECT_TRUE(files_left().empty());
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(RecognizePngTest, TheServicesAnswerOrRefusalIsFinal) {
  struct Case {
    const char* what;
    Response reply;
    std::expected<Recognition, std::string> expected;
  };
  // Success without text becomes a Recognition with empty text, not an error, and keeps its
  // source; a refusal's message comes back unchanged as the error.
  const Case cases[] = {
      {"recognised", result(true, "", "hello", "cloud"), Recognition{"hello", "cloud"}},
      {"nothing found", result(true, "", std::nullopt, "local"), Recognition{"", "local"}},
      {"refused", result(false, "识别失败", std::nullopt, ""), std::unexpected(std::string("识别失败"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnsweringRoute route([&](const ControlAction&) { return c.reply; });
    EXPECT_EQ(recognize_png(api().base_url(), png_, "en"), c.expected);
  }
  // Checked after all three cases, so it also shows that a refusal does not fall back to the
  // cloud.
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(RecognizePngTest, WithTheServiceDownTheCloudReadsWhatTheServiceCannotBeAskedFor) {
  // Signing in is what gives the request the bearer token compared further down.
  api().sign_in();
  api().script("POST /api/v1/ai/ocr", testdata::LoopbackReply(200, R"({"text":"привет"})"));
  AnsweringRoute route([](const ControlAction&) { return AnsweringRoute::not_running(); });
  EXPECT_EQ(recognize_png(api().base_url(), png_, "ru"), (Recognition{"привет", "cloud"}));
  ASSERT_EQ(api().requests().size(), 1u);
  const testdata::LoopbackRequest sent = api().requests()[0];
  EXPECT_EQ(sent.target, "/api/v1/ai/ocr");
  EXPECT_EQ(sent.header("authorization"), "Bearer " + std::string(testing::kSignedInToken));
  const auto body = parse_json(sent.body);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->find("lang")->text, "ru");
  // The cloud gets the same bytes the service would have read, as base64 inside the JSON body.
  EXPECT_EQ(body->find("image")->text, base64_encode(png_));
  // The exchange file has to go on this path too, where nobody read it.
  EXPECT_TRUE(files_left().empty());
}

// The two errors tell the reasons apart: for mvf and mn_cyrl only the service could have done it,
// while kk_arab and xx are reported as having no recognition for the language.
TEST_F(RecognizePngTest, WithTheServiceDownMongolianAndUnofferedLanguagesAreNotSentAnywhere) {
  AnsweringRoute route([](const ControlAction&) { return AnsweringRoute::not_running(); });
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"mvf", "The input method service is not running"},
      {"mn_cyrl", "The input method service is not running"},
      {"kk_arab", "Offline OCR is unavailable for this language"},
      {"xx", "Offline OCR is unavailable for this language"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recognize_png(api().base_url(), png_, c.code), std::unexpected(std::string(c.error))) << c.code;
  }
  // This must stand before the reply for latin is scripted and used: the four codes above left no
  // request, so the single one counted below belongs to latin.
  EXPECT_TRUE(api().requests().empty());
  // latin is the English row: it goes to the cloud as "en".
  api().script("POST /api/v1/ai/ocr", testdata::LoopbackReply(200, R"({"text":"abc"})"));
  EXPECT_EQ(recognize_png(api().base_url(), png_, "latin"), (Recognition{"abc", "cloud"}));
  ASSERT_EQ(api().requests().size(), 1u);
  EXPECT_EQ(parse_json(api().requests()[0].body)->find("lang")->text, "en");
}

// The reply has status 200 and is valid JSON, but lacks the text field. From the service, missing
// text means nothing was found; from the cloud it is an error. The wording is left open, only that
// there is some.
TEST_F(RecognizePngTest, ACloudReplyWithoutTextIsAFailureNotAnEmptyResult) {
  api().sign_in();
  api().script("POST /api/v1/ai/ocr", testdata::LoopbackReply(200, R"({"words":"x"})"));
  AnsweringRoute route([](const ControlAction&) { return AnsweringRoute::not_running(); });
  const auto recognised = recognize_png(api().base_url(), png_, "zh");
  ASSERT_FALSE(recognised.has_value());
  EXPECT_FALSE(recognised.error().empty());
}

}  // namespace
}  // namespace tavn::settings_control
