// SPDX-License-Identifier: Apache-2.0
// The translation window's translation request against the loopback server: the request, the
// record the window receives, and the catalog key each failure is shown by.
#include "ocr/translation_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "net/api_client.h"
#include "recording_window.h"
#include "store/settings_store.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

using Kind = ApiError::Kind;
using testdata::LoopbackReply;

TEST(TranslationRequestFailureKey, EachKindHasItsKey) {
  const struct {
    ApiError error;
    std::string key;
  } cases[] = {
      {{Kind::OfflineMode, "", 0}, "msg.offline_mode_on"},
      {{Kind::CatalogText, "ocr.local.language_unavailable", 0}, "ocr.local.language_unavailable"},
      {{Kind::Message, "识别器内部错误", 0}, "offline.st.error"},
      {{Kind::SignedOut, "", 0}, "msg.need_login"},
      {{Kind::Network, "timed out", 0}, "msg.network"},
      {{Kind::Service, "服务异常", 500}, "msg.network"},
      {{Kind::Conflict, "", 0}, "msg.network"},
      {{Kind::InvalidResponse, "缺字段 text", 0}, "msg.network"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.error.text);
    EXPECT_EQ(translation_failure_key(c.error), c.key);
  }
}

class TranslationRequestTest : public ::testing::Test {
 protected:
  TranslationRequestJob job(std::string text = "你好") {
    TranslationRequestJob job;
    job.api_base = server_->base_url() + "/";
    job.token = "tok";
    job.text = std::move(text);
    job.source_text = "the window's copy";
    job.source_language = "auto";
    job.target_language = "en";
    job.owner = 7;
    job.generation = 42;
    job.window = window_.handle();
    job.agent = std::make_shared<ApiAgent>([this] {
      std::lock_guard guard(mutex_);
      sending_thread_ = current_thread_name();
      return std::string("zh");
    });
    return job;
  }
  void serve(LoopbackReply reply) {
    server_ = std::make_unique<testdata::LoopbackHttpServer>(testdata::replies_in_order({std::move(reply)}));
  }
  static TranslationResultMsg failed(std::string key) {
    return TranslationResultMsg{"the window's copy", std::move(key), true, "", 7, 42};
  }

  std::mutex mutex_;
  std::string sending_thread_;
  testdata::RecordingWindow window_;
  std::unique_ptr<testdata::LoopbackHttpServer> server_ = std::make_unique<testdata::LoopbackHttpServer>(
      testdata::replies_in_order({LoopbackReply(200, R"({"text":"Hello"})")}));
};

TEST_F(TranslationRequestTest, ATranslationReachesTheWindowFromItsThreadWithTheCloudAsItsSource) {
  ASSERT_TRUE(start_translation_request(job()));
  const auto posted = window_.wait_for(1);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, 0x8000u + 41);
  EXPECT_EQ(std::get<TranslationResultMsg>(posted[0].record),
            (TranslationResultMsg{"the window's copy", "Hello", false, "cloud", 7, 42}));
  {
    std::lock_guard guard(mutex_);
    EXPECT_EQ(sending_thread_, "tavn-translation-preview");
  }
  const auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/api/v1/ai/translate");
  EXPECT_EQ(requests[0].header("authorization"), "Bearer tok");
  EXPECT_EQ(requests[0].body, R"({"text":"你好","source":"auto","target":"en"})");
}

TEST_F(TranslationRequestTest, FailuresAreCatalogKeysWithoutASource) {
  const struct {
    const char* name;
    LoopbackReply reply;
    std::string text;
    std::string key;
  } cases[] = {
      {"a service error", LoopbackReply(500, R"({"detail":"坏了"})"), "你好", "msg.network"},
      {"signed out", LoopbackReply(401, "{}"), "你好", "msg.need_login"},
      {"an answer without its text", LoopbackReply(200, R"({"words":"x"})"), "你好", "msg.network"},
      {"nothing to translate", LoopbackReply(200, R"({"text":"x"})"), " \n", "msg.network"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve(c.reply);
    run_translation_request(job(c.text));
    const auto posted = window_.wait_for(1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::get<TranslationResultMsg>(posted[0].record), failed(c.key));
  }
}

TEST_F(TranslationRequestTest, OfflineModeSendsNothing) {
  set_offline_mode_switch(true);
  const TranslationResultMsg outcome = translation_request_outcome(job());
  set_offline_mode_switch(false);
  EXPECT_EQ(outcome, failed("msg.offline_mode_on"));
  EXPECT_TRUE(server_->requests().empty());
}

}  // namespace
}  // namespace tavn
