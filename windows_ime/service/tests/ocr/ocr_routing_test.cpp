// SPDX-License-Identifier: Apache-2.0
// Which recognizer a language goes to, what the cloud is sent and what its answers become, and
// the words a failure is shown in.
#include "ocr/ocr_routing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loopback_server/loopback_server.h"
#include "net/base64.h"
#include "ocr/ocr_error_text.h"
#include "ocr/ocr_languages.h"
#include "offline/runtime.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;
using testdata::LoopbackReply;

// Keeps what was logged in order, with the level in front, so that comparing the lines also
// catches a message logged at a level other than Warn.
class KeptLines final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override {
    lines.push_back((level == LogLevel::Warn ? "WARN " : "OTHER ") + std::string(text));
  }
  std::vector<std::string> lines;
};

TEST(OcrLanguages, DescriptorsWireTagsAndKitTags) {
  std::vector<std::string> codes;
  // The list is compared in order, so moving an entry fails the test as much as adding one.
  for (const OcrLanguageDescriptor& language : kOcrLanguages) codes.emplace_back(language.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"zh", "mvf", "mn_cyrl", "en", "ru"}));
  // "latin" is an alias: it is absent from the list above but resolves to the descriptor of "en".
  const auto latin = ocr_language_descriptor("latin");
  ASSERT_TRUE(latin.has_value());
  EXPECT_EQ(latin->code, "en");
  EXPECT_EQ(latin->name, "英文");
  EXPECT_EQ(ocr_language_descriptor("mvf")->tag, "mw");
  EXPECT_EQ(ocr_language_descriptor("mvf")->second_flag, 1);
  // Codes match exactly, so "ZH" finds nothing.
  for (const char* none : {"bo", "ug", "kk", "kk_arab", "fr", "", "ZH"}) {
    EXPECT_FALSE(ocr_language_descriptor(none).has_value()) << none;
  }

  const struct {
    const char* code;
    const char* tag;
  } tags[] = {{"zh", "zh"}, {"en", "en"},   {"latin", "en"}, {"mvf", "mw"},   {"mn_cyrl", "mn"}, {"bo", "zw"},
              {"ug", "ww"}, {"kk", "kk"},   {"kk_arab", "hw"}, {"ru", "ru"}, {"fr", "fr"},      {"", ""}};
  // Having a tag does not mean being recognised: "bo" maps to "zw" though it has no descriptor,
  // and an unknown code such as "fr" comes back unchanged.
  for (const auto& c : tags) EXPECT_EQ(ocr_language_tag(c.code), c.tag) << c.code;

  // The local lookup accepts a language code or the kit's own tag, so a value that was already
  // translated can pass through it again.
  for (const auto& [code, tag] : {std::pair{"mn_cyrl", "mn"}, std::pair{"mn", "mn"}, std::pair{"mvf", "mw"},
                                  std::pair{"mw", "mw"}}) {
    EXPECT_EQ(local_ocr_language(code), tag) << code;
  }
  // The cloud's languages are refused here with a catalog key, not a finished text, so the words
  // can follow the interface language.
  for (const char* other : {"zh", "en", "latin", "MN", ""}) {
    EXPECT_EQ(local_ocr_language(other), std::unexpected(ApiError{Kind::CatalogText, "ocr.local.language_unavailable", 0}))
        << other;
  }
}

TEST(OcrLanguages, TheNoticeKeysReadInChineseAndEnglish) {
  const struct {
    const char* key;
    const char* zh;
    const char* en;
  } keys[] = {
      {"ocr.local.language_unavailable", "当前语种不支持离线识字", "Offline OCR is unavailable for this language"},
      {"offline.st.error", "离线识字出现问题", "Offline OCR ran into a problem"},
      {"offline.st.service_down", "输入法服务未运行", "The input method service is not running"},
      {"msg.offline_mode_on", "单机模式已开启，联网功能不可用", "Offline mode is on — network features are unavailable"},
      {"msg.need_login", "登录后可用", "Sign in to use this"},
      {"msg.network", "网络不太顺畅，请检查网络后重试",
       "The network is not cooperating — check the connection and try again"},
      {"batch_ocr.failed", "识别失败", "Recognition failed"},
      {"msg.tr.capture_failed", "截图失败，请重新选择区域", "Screen capture failed. Select the area again"},
      {"msg.ocr_empty", "没有识别到文字", "No text was recognised"},
  };
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  const UiTables en = ui_string_tables(UiLanguage::En);
  // Each key is looked up in both tables separately, so a text missing in one language is not
  // hidden by the other.
  for (const auto& k : keys) {
    EXPECT_EQ(lookup_text(*zh.table, k.key), std::optional<std::string_view>(k.zh)) << k.key;
    EXPECT_EQ(lookup_text(*en.table, k.key), std::optional<std::string_view>(k.en)) << k.key;
  }
}

class CloudOcrTest : public ::testing::Test {
 protected:
  // Puts a new server in place of the old one, whose address and recorded requests go with it.
  // Call it before the first recognition of a test.
  void serve(std::vector<LoopbackReply> replies) {
    server_ = std::make_unique<testdata::LoopbackHttpServer>(testdata::replies_in_order(std::move(replies)));
  }
  std::vector<testdata::LoopbackRequest> requests() const { return server_->requests(); }
  ApiClient client() const {
    return join_api_url(server_->base_url(), std::string("tok"),
                        std::make_shared<ApiAgent>([] { return std::string("zh"); }));
  }
  // The client is built for every call, so it follows the server that serve() last put in place.
  std::expected<std::string, ApiError> recognize(std::string_view code, const std::function<bool()>& still_wanted = {}) {
    return route_capture_image(runtime_, code, png_, client(), still_wanted);
  }

  // The cloud route only has to carry these bytes as base64, so they need not form a whole
  // picture.
  std::vector<std::uint8_t> png_ = {0x89, 'P', 'N', 'G', 0, 1, 2, 250};
  // A new runtime has an empty last source, which the cancellation test relies on.
  std::shared_ptr<OfflineRuntime> runtime_ = std::make_shared<OfflineRuntime>();
  std::unique_ptr<testdata::LoopbackHttpServer> server_ = std::make_unique<testdata::LoopbackHttpServer>(
      testdata::replies_in_order({LoopbackReply(200, R"({"text":" 识别 \n"})")}));
};

TEST_F(CloudOcrTest, LatinGoesAsEnglishAndTheTextComesBackAsReceived) {
  const auto latin = recognize("latin");
  ASSERT_TRUE(latin.has_value()) << api_error_diagnostic(latin.error());
  // The leading blank and the trailing line break stay: recognised text is not trimmed on the way
  // back.
  EXPECT_EQ(*latin, " 识别 \n");
  ASSERT_EQ(requests().size(), 1u);
  const testdata::LoopbackRequest seen = requests().front();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/api/v1/ai/ocr");
  // The picture comes before the language in the body, and "latin" has become "en".
  EXPECT_EQ(seen.body, R"({"image":")" + base64_encode(png_) + R"(","lang":"en"})");
  EXPECT_EQ(seen.header("authorization"), "Bearer tok");
  EXPECT_EQ(runtime_->last_source, "cloud");
}

TEST_F(CloudOcrTest, AnAnswerWithoutAStringTextOrAFailureLeavesTheSourceAlone) {
  // One reply for each call below, in this order: no text, a text that is a number, and a failed
  // status.
  serve({LoopbackReply(200, R"({"words":"x"})"), LoopbackReply(200, R"({"text":12})"),
         LoopbackReply(500, R"({"detail":"坏了"})")});
  // Set beforehand, so that a source recorded too early would show at the end.
  runtime_->last_source = "local";
  const ApiError missing{Kind::InvalidResponse, "缺字段 text", 0};
  // A missing field and one of the wrong type give the same error.
  EXPECT_EQ(recognize("zh"), std::unexpected(missing));
  EXPECT_EQ(recognize("ru"), std::unexpected(missing));
  EXPECT_EQ(recognize("en").error().kind, Kind::Service);
  EXPECT_EQ(runtime_->last_source, "local");
}

TEST_F(CloudOcrTest, OfflineModeAndLanguagesWithoutADescriptorSendNothing) {
  set_offline_mode_switch(true);
  const auto offline = recognize("zh");
  // Turned off before anything is checked, as the switch would otherwise reach other tests.
  set_offline_mode_switch(false);
  EXPECT_EQ(offline.error().kind, Kind::OfflineMode);
  // Some of these codes do have a tag, but the route asks for a descriptor and refuses without a
  // request.
  for (const char* code : {"bo", "ug", "kk", "kk_arab", "fr"}) {
    EXPECT_EQ(recognize(code), std::unexpected(ApiError{Kind::CatalogText, "ocr.local.language_unavailable", 0}))
        << code;
  }
  EXPECT_TRUE(requests().empty());
}

TEST_F(CloudOcrTest, ACaptureNoLongerWantedIsCancelledBeforeOrAfterTheRequest) {
  const ApiError cancelled{Kind::InvalidResponse, "识别已取消", 0};
  // The n-th question is the first answered no.
  for (int first_no : {1, 2}) {
    int asked = 0;
    // With first_no 1 the first question already gets no (1 < 1 is false), before the request.
    // With 2 the first gets yes (1 < 2) and the second no, after the answer has arrived.
    const auto result = recognize("zh", [&] { return ++asked < first_no; });
    EXPECT_EQ(result, std::unexpected(cancelled)) << first_no;
    // Once the answer is no, it is not asked again.
    EXPECT_EQ(asked, first_no);
  }
  // Only the second run reached the server, and its answer counts for nothing.
  EXPECT_EQ(requests().size(), 1u);
  // The source is recorded only for a text that is handed back, so the dropped answer leaves it
  // empty.
  EXPECT_EQ(runtime_->last_source, "");
}

// A null runtime is a valid argument and means that no service was published; the two kit
// languages then report it as down instead of turning to the cloud.
TEST(LocalOcrRouting, WithoutAPublishedRuntimeTheServiceIsDown) {
  const ApiClient unused = join_api_url("https://unused.invalid", std::nullopt, nullptr);
  for (const char* code : {"mn_cyrl", "mvf"}) {
    EXPECT_EQ(route_capture_image(nullptr, code, std::vector<std::uint8_t>{1}, unused, {}),
              std::unexpected(ApiError{Kind::CatalogText, "offline.st.service_down", 0}));
  }
}

// A catalog key without an entry is shown as the key itself. A message is shown with its blanks,
// unless it is nothing but blanks (U+3000 included), when the generic offline notice takes its
// place. The remaining failures read as network trouble, even an invalid response with a text of
// its own, so internal wording does not reach the user.
TEST(OcrErrorText, CapturesShowTheCatalogTextOrAMessageOfTheirOwn) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  const struct {
    ApiError error;
    const char* shown;
  } cases[] = {
      {{Kind::OfflineMode, "", 0}, "单机模式已开启，联网功能不可用"},
      {{Kind::CatalogText, "offline.st.error", 0}, "离线识字出现问题"},
      {{Kind::CatalogText, "no.such.key", 0}, "no.such.key"},
      {{Kind::Message, " 页 面 ", 0}, " 页 面 "},
      {{Kind::Message, " \t\u3000", 0}, "离线识字出现问题"},
      {{Kind::SignedOut, "", 0}, "登录后可用"},
      {{Kind::Network, "timed out", 0}, "网络不太顺畅，请检查网络后重试"},
      {{Kind::Conflict, "", 409}, "网络不太顺畅，请检查网络后重试"},
      {{Kind::Service, "坏了", 500}, "网络不太顺畅，请检查网络后重试"},
      {{Kind::InvalidResponse, "识别已取消", 0}, "网络不太顺畅，请检查网络后重试"},
  };
  for (const auto& c : cases) EXPECT_EQ(capture_error_text(c.error, zh), c.shown) << api_error_diagnostic(c.error);
  // English tables, with Chinese where English has no text.
  EXPECT_EQ(capture_error_text({Kind::SignedOut, "", 0}, ui_string_tables(UiLanguage::En)), "Sign in to use this");
}

// Here the result is a key to look up later, except that a message is passed on as its own text.
// It parts from the capture texts in two places: an invalid response becomes "batch_ocr.failed"
// rather than the network notice, and an empty message stays empty.
TEST(OcrErrorText, BatchPagesGetAKeyAndTheErrorGoesToTheLog) {
  const struct {
    ApiError error;
    const char* key;
    const char* logged;
  } cases[] = {
      {{Kind::OfflineMode, "", 0}, "msg.offline_mode_on", "OfflineMode"},
      {{Kind::CatalogText, "offline.st.error", 0}, "offline.st.error", R"(CatalogText("offline.st.error"))"},
      {{Kind::CatalogText, "", 0}, "", R"(CatalogText(""))"},
      {{Kind::Message, "第 3 页", 0}, "第 3 页", R"(Message("第 3 页"))"},
      {{Kind::Message, "", 0}, "", R"(Message(""))"},
      {{Kind::SignedOut, "", 0}, "msg.need_login", "SignedOut"},
      {{Kind::InvalidResponse, "缺字段 text", 0}, "batch_ocr.failed", R"(InvalidResponse("缺字段 text"))"},
      {{Kind::Network, "refused", 0}, "msg.network", R"(Network("refused"))"},
      {{Kind::Conflict, "", 409}, "msg.network", "Conflict"},
      {{Kind::Service, R"(a "b")", 502}, "msg.network", R"(Service { status: 502, message: "a \"b\"" })"},
  };
  for (const auto& c : cases) {
    // A new log for each case, so the comparison below also proves that exactly one line was
    // written.
    KeptLines log;
    EXPECT_EQ(ocr_error_notice_key(log, c.error), c.key) << c.logged;
    // The log keeps what the key leaves out, such as the status 502, and quotes inside a message
    // are escaped.
    EXPECT_EQ(log.lines, std::vector<std::string>{std::string("WARN 批量识字：") + c.logged});
  }
}

}  // namespace
}  // namespace tavn
