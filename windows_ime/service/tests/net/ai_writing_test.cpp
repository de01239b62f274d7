// SPDX-License-Identifier: Apache-2.0
// AI writing against the loopback server: the prompts each action sends, the text bound, the URL,
// how answers and failures become the window's outcome, and the message that carries it.
#include "net/ai_writing.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "net/api_client.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

std::string repeated(std::string_view character, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += character;
  return text;
}

// The "system" and "text" members of a request body, in that order and nothing else.
AiPrompt sent_prompt(const testdata::LoopbackRequest& request) {
  auto body = parse_json(request.body);
  EXPECT_TRUE(body && body->is_object() && body->members.size() == 2) << request.body;
  if (!body || body->members.size() != 2) return {};
  EXPECT_EQ(body->members[0].key, "system");
  EXPECT_EQ(body->members[1].key, "text");
  return AiPrompt{body->members[0].value.text, body->members[1].value.text};
}

class AiWritingTest : public ::testing::Test {
 protected:
  AiWritingJob job(std::string text, AiAction action = AiAction::Polish, std::string language = "zh") const {
    AiWritingJob job;
    job.api_base = server_.base_url();
    job.text = std::move(text);
    job.source_text = "the source copy";
    job.result_language = std::move(language);
    job.owner = 7;
    job.generation = 42;
    job.action = action;
    job.agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
    return job;
  }
  static TranslationResultMsg failed(std::string key) {
    return TranslationResultMsg{"the source copy", std::move(key), true, "cloud", 7, 42};
  }

  testdata::LoopbackHttpServer server_{[](const testdata::LoopbackRequest&) { return LoopbackReply(200, R"({"text":"好"})"); }};
};

const std::string kExpertEnglish =
    "你是精通英文的母语级语言专家。\n"
    "【严格要求】\n"
    "1. 必须且只能使用英文的原生文字符号输出。\n"
    "2. 严禁夹杂任何中文或英文。\n"
    "3. 绝对不可使用拉丁字母拼写或音译。\n"
    "4. 只输出最终结果本身，不要任何解释，不要加引号或多余标点。";

const std::string kExpertMongolian =
    "你是精通传统蒙古文（老蒙文）的母语级语言专家。\n"
    "【严格要求】\n"
    "1. 必须且只能使用传统蒙古文（老蒙文）的原生文字符号输出。\n"
    "2. 严禁夹杂任何中文或英文。\n"
    "3. 绝对不可使用拉丁字母拼写或音译。\n"
    "4. 只输出最终结果本身，不要任何解释，不要加引号或多余标点。";

const std::string kTranslator = "你是专业翻译。把用户提供的文本翻译成中文，只输出译文本身，不要解释、不要加引号。";

TEST_F(AiWritingTest, EachActionSendsItsPromptsExactly) {
  const struct {
    AiAction action;
    const char* language;
    std::string system;
    std::string user;
  } cases[] = {
      {AiAction::Polish, "latin", kExpertEnglish, "请润色以下文本，使其更通顺自然、用词得体，保持原意不变：\nab c"},
      {AiAction::Correct, "latin", kExpertEnglish, "请校对并改正以下文本中的拼写、语法与用词错误，保持原意不变：\nab c"},
      {AiAction::Expand, "mvf", kExpertMongolian,
       "请围绕以下文本的核心意思自然扩写，使其内容更充实完整，保持风格与语境一致：\nab c"},
      {AiAction::Shorten, "latin", kExpertEnglish, "请精简压缩以下文本，提炼核心信息，使其简洁干练，保持原意不变：\nab c"},
      {AiAction::Continue, "latin", kExpertEnglish,
       "请承接以下文本自然续写一到两句话，保持风格与语境一致，只输出续写的内容（不重复原文）：\nab c"},
      {AiAction::Rewrite, "mvf", kExpertMongolian, "请在保持原意的前提下，换一种表达方式改写以下文本：\nab c"},
      {AiAction::TranslateZh, "latin", kTranslator, "ab c"},
      {AiAction::TranslateZh, "mvf", kTranslator, "ab c"},
      {AiAction::Ask, "latin", kExpertEnglish, "请用英文简洁回答以下问题：\nab c"},
      {AiAction::Ask, "mvf", kExpertMongolian, "请用传统蒙古文（老蒙文）简洁回答以下问题：\nab c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ai_action_label_key(c.action)) + " " + c.language);
    const std::size_t before = server_.requests().size();
    EXPECT_EQ(ai_writing_outcome(job("\n ab c\t", c.action, c.language)).outcome, "好");
    ASSERT_EQ(server_.requests().size(), before + 1);
    EXPECT_EQ(sent_prompt(server_.requests().back()), (AiPrompt{c.system, c.user}));
  }
}

TEST(AiActions, KindsInButtonOrderWithTheirLabels) {
  const char* labels[] = {"ai.act.polish",   "ai.act.correct", "item.ai.expand",      "item.ai.shorten",
                          "ai.act.continue", "ai.act.rewrite", "ai.act.translate_zh", "ai.act.ask"};
  for (std::uint8_t kind = 0; kind < kAiActionCount; ++kind) {
    ASSERT_TRUE(ai_action_from_kind(kind)) << int(kind);
    EXPECT_EQ(ai_action_label_key(*ai_action_from_kind(kind)), labels[kind]);
  }
  EXPECT_FALSE(ai_action_from_kind(8));
}

TEST_F(AiWritingTest, ABlankTextIsANetworkFailureWithoutARequest) {
  for (const char* blank : {"", "   ", " \n\t\u3000 "}) {
    EXPECT_EQ(ai_writing_outcome(job(blank)), failed("msg.network")) << "[" << blank << "]";
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AiWritingTest, ALongTextIsTrimmedThenCutToItsFirst5000Characters) {
  // Cut before trimming, the two spaces would push "乙" out.
  const std::string text = "  " + repeated("甲", 4999) + "乙" + repeated("丙", 1000) + " ";
  ai_writing_outcome(job(text, AiAction::TranslateZh));
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(sent_prompt(server_.requests().back()).user, repeated("甲", 4999) + "乙");
}

TEST_F(AiWritingTest, TrailingSlashesOfTheBaseLeaveOneBeforeThePath) {
  EXPECT_EQ(api_client_new("https://h///", std::nullopt, nullptr).url(kAiWritingPath), "https://h/api/v1/ai/writing");
  AiWritingJob slashed = job("你好");
  slashed.api_base += "///";
  EXPECT_EQ(ai_writing_outcome(slashed).outcome, "好");
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests().back().target, "/api/v1/ai/writing");
  EXPECT_EQ(server_.requests().back().method, "POST");
}

TEST_F(AiWritingTest, TheTokenIsSentWhenThereIsOneAndAnEmptyOneCountsAsNone) {
  const struct {
    std::optional<std::string> account;
    std::optional<std::string> authorization;
  } cases[] = {{"tok", "Bearer tok"}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
  EXPECT_EQ(api_client_new("https://h", "", nullptr).token, std::nullopt);
  EXPECT_EQ(api_client_new("https://h", "tok", nullptr).token, "tok");
  for (const auto& c : cases) {
    AiWritingJob with = job("你好");
    with.account = c.account;
    ai_writing_outcome(with);
    EXPECT_EQ(server_.requests().back().header("authorization"), c.authorization) << c.account.value_or("(none)");
  }
}

TEST(AiWritingAnswers, EachAnswerBecomesTheTextOrItsCatalogKey) {
  const struct {
    LoopbackReply reply;
    std::string outcome;
    bool is_key;
  } cases[] = {
      {LoopbackReply(200, R"({"text":"润色后","x":1})"), "润色后", false},
      {LoopbackReply(200, R"({"text":5})"), "msg.network", true},
      {LoopbackReply(200, R"({"result":"x"})"), "msg.network", true},
      {LoopbackReply(200, "not json"), "msg.network", true},
      {LoopbackReply(401, R"({"detail":"x"})"), "msg.need_login", true},
      {LoopbackReply(403, "{}"), "msg.need_login", true},
      {LoopbackReply(500, "{}"), "msg.network", true},
      {LoopbackReply(429, R"({"detail":"slow down"})"), "msg.network", true},
      {LoopbackReply::hang_up_reply(), "msg.network", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome + " for " + c.reply.body);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    AiWritingJob job;
    job.api_base = server.base_url();
    job.text = "你好";
    job.agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
    const TranslationResultMsg message = ai_writing_outcome(job);
    EXPECT_EQ(message.outcome, c.outcome);
    EXPECT_EQ(message.outcome_is_catalog_key, c.is_key);
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST_F(AiWritingTest, OfflineModeRefusesWithoutTraffic) {
  set_offline_mode_switch(true);
  const TranslationResultMsg message = ai_writing_outcome(job("你好"));
  set_offline_mode_switch(false);
  EXPECT_EQ(message, failed("msg.offline_mode_on"));
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(server_.accepted_connections(), 0u);
}

TEST(AiResultLanguage, TheSessionsLanguageUnlessItIsLatinOrThereIsNone) {
  const struct {
    std::optional<Language> session;
    const char* settings;
    const char* result;
  } cases[] = {
      {Language::Mvf, "zh", "mvf"},
      {Language::Zh, "bo", "zh"},
      {Language::Latin, "ug", "ug"},
      {std::nullopt, "kk_arab", "kk_arab"},
      {std::nullopt, "latin", "latin"},
  };
  for (const auto& c : cases) EXPECT_EQ(ai_result_language(c.session, c.settings), c.result) << c.result;
}

// A stand-in for the translation window: keeps every WM_APP+41 record it is posted.
struct RecordingWindow {
  std::vector<TranslationResultMsg> received;
  std::vector<std::uint32_t> messages;
  WindowHandle handle = create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
    messages.push_back(message);
    if (message == kTranslationResultMessage) received.push_back(*adopt_translation_result(lparam));
    return std::intptr_t{0};
  });
  ~RecordingWindow() { (void)destroy_window(handle); }
};

TEST_F(AiWritingTest, TheWorkerPostsTheRecordWithOwnerGenerationAndCloud) {
  RecordingWindow window;
  AiWritingJob posted = job("你好");
  posted.window = window.handle;
  std::thread worker(ai_writing_job, std::move(posted));
  worker.join();
  process_queued_messages();
  EXPECT_EQ(window.messages, std::vector<std::uint32_t>{0x8029});
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0], (TranslationResultMsg{"the source copy", "好", false, "cloud", 7, 42}));
}

TEST_F(AiWritingTest, ARecordThatCannotBePostedStaysWithTheSenderToBeFreed) {
  WindowHandle gone;
  {
    RecordingWindow window;
    gone = window.handle;
  }
  auto record = std::make_unique<TranslationResultMsg>(failed("msg.network"));
  const TranslationResultMsg* address = record.get();
  const std::unique_ptr<TranslationResultMsg> back = post_translation_result(gone, std::move(record));
  EXPECT_EQ(back.get(), address);
  // The worker drops it the same way (run under valgrind or ASan: no leak).
  AiWritingJob unposted = job("你好");
  unposted.window = gone;
  ai_writing_job(std::move(unposted));
  EXPECT_EQ(server_.requests().size(), 1u);
}

}  // namespace
}  // namespace tavn
