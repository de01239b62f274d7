// SPDX-License-Identifier: Apache-2.0
// The voice session's sink against a real event hub (its owner session registered) and, for the
// AI tidying, the loopback HTTP server.
#include "voice/voice_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "captured_log/captured_log.h"
#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "settings/output_encoding.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/popup.h"
#include "shared_state/ui_updates.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

// The id under which SetUp registers the hub's input session. The sinks are built with it and
// read_revisions waits on it, so the two must agree for a sent revision to be seen.
constexpr std::uint64_t kSession = 7;
constexpr std::uint64_t kCapture = 3;

// Builds an expected revision with kCapture filled in, so comparing whole revisions also checks
// that the sink stamped the right capture.
server_event::VoiceRevision revision(std::uint64_t number, std::string text, bool finished = false) {
  return server_event::VoiceRevision{kCapture, number, std::move(text), finished};
}

// Holds everything a sink shares with its surroundings, so a test can drive the callbacks and then
// look at the hub, the HUD, the two flags, the log and the server. A test may build several sinks
// in turn. They share this state, so what one case leaves behind has to be reset by hand.
class VoiceSinkTest : public ::testing::Test {
 protected:
  // Puts the dictation in the state a running capture has: the session registered and then
  // activated in the hub, and the recording indicator on. The tests that expect
  // RecordingState::Ended rely on the indicator having been set here.
  void SetUp() override {
    hub_->register_input_session(kSession, "tip-7", 100);
    hub_->activate_event_session(kSession);
    set_recording_indicator(*ui_, kSession, kCapture, true);
  }

  std::shared_ptr<VoiceSessionSink> sink(VoiceRequest request) {
    VoiceText text;
    // Word spacing hangs on the recogniser's code, not on the language: "zh" joins pieces
    // directly, while any other code, such as "en" or "mw", joins them with a space. It is read
    // here, before the request is moved away below.
    text.space_join = request.asr_code != "zh";
    // A request without an address gets the loopback server's, so a tidying call ends up in
    // server_.requests().
    if (request.api_base.empty()) request.api_base = server_.base_url();
    // The sink gets the fixture's own flags, so a test can both watch them and change them under a
    // running sink. The log goes in as a plain pointer and must outlive the sink, which it does as
    // a fixture member.
    return std::make_shared<VoiceSessionSink>(VoiceSinkParts{
        std::move(request), ui_, hub_, std::move(text), done_, recording_, kSession, kCapture,
        VoicePolishEnv{std::make_shared<ApiAgent>([] { return std::string("zh"); }), &log_}});
  }
  // Sets the two codes alone. Tidying, stripping, the token and the output encoding keep their
  // defaults until a test sets them.
  static VoiceRequest request(std::string language, std::string asr_code) {
    VoiceRequest request;
    request.language = std::move(language);
    request.asr_code = std::move(asr_code);
    return request;
  }
  // The hub keeps only a capture's newest revision, so each is read as soon as it is sent.
  void read_revisions() {
    // The deadline is the present moment, so the loop takes what is already waiting and stops
    // without lingering. std::get throws on any other kind of event, which fails the test.
    while (auto event = hub_->wait_session_event(kSession, std::chrono::steady_clock::now())) {
      seen_.push_back(std::get<server_event::VoiceRevision>(*event));
    }
  }
  // Every revision read since the last call, in order.
  std::vector<server_event::VoiceRevision> revisions() {
    read_revisions();
    // The exchange leaves seen_ empty, so the next call reports nothing twice.
    return std::exchange(seen_, {});
  }

  std::vector<LoopbackReply> replies_{LoopbackReply(200, R"({"text":"整理好的文本"})")};
  // The handler looks up replies_.front() at each request, so a test changes the answer by
  // assigning replies_. The server is declared after replies_ and is therefore destroyed before
  // the vector its handler reads.
  testdata::LoopbackHttpServer server_{[this](const testdata::LoopbackRequest&) { return replies_.front(); }};
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  // Set by the sink when the dictation is over, be it finished or refused by the hub.
  SharedFlag done_ = std::make_shared<std::atomic<bool>>(false);
  SharedFlag recording_ = std::make_shared<std::atomic<bool>>(true);
  testdata::CapturedLog log_;
  std::vector<server_event::VoiceRevision> seen_;
};

// Each revision carries the whole text so far, not a difference. With "en", the final "hello"
// repeats the partial as revision 2, "world" makes "hello world" as 3, and the partial "how are"
// replaces "how" in 5. The end sends the text of 5 again as 6, marked finished. With "zh" the
// pieces join without a space, but the space inside "how are" stays.
TEST_F(VoiceSinkTest, EachResultIsAWholeNumberedRevisionAndTheEndIsTheFinishedOne) {
  const struct {
    const char* asr_code;
    std::vector<std::string> shown;
  } cases[] = {
      {"en", {"hello", "hello world", "hello world how", "hello world how are"}},
      {"zh", {"hello", "helloworld", "helloworldhow", "helloworldhow are"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asr_code);
    // The case before left the shared flag true, and the check after on_finished would then prove
    // nothing.
    done_->store(false);
    auto voice = sink(request(c.asr_code, c.asr_code));
    voice->on_partial("hello");
    read_revisions();
    voice->on_final("hello");
    read_revisions();
    voice->on_final("world");
    read_revisions();
    voice->on_partial("how");
    read_revisions();
    voice->on_partial("how are");
    read_revisions();
    voice->on_finished();
    read_revisions();
    EXPECT_EQ(revisions(), (std::vector<server_event::VoiceRevision>{
                               revision(1, c.shown[0]), revision(2, c.shown[0]), revision(3, c.shown[1]),
                               revision(4, c.shown[2]), revision(5, c.shown[3]), revision(6, c.shown[3], true)}));
    EXPECT_TRUE(done_->load());
    EXPECT_FALSE(recording_->load());
    // A normal end takes the dictation's record off the HUD.
    EXPECT_EQ(current_hud_record(*ui_), std::nullopt);
    EXPECT_EQ((*ui_->state.lock())->recording.state, RecordingState::Ended);
    voice->on_finished();  // once only
    read_revisions();
    EXPECT_TRUE(revisions().empty());
  }
}

// The flag is cleared here without telling the sink, so the change of state shows with the next
// result. The sink must read the flag anew at each result, not remember it from the start.
TEST_F(VoiceSinkTest, TheHudFollowsTheRecordingFlag) {
  auto voice = sink(request("en", "en"));
  voice->on_partial("one");
  read_revisions();
  EXPECT_EQ(current_hud_record(*ui_)->state, HudVoiceState::Recording);
  recording_->store(false);
  voice->on_final("one");
  read_revisions();
  EXPECT_EQ(current_hud_record(*ui_)->state, HudVoiceState::Finishing);
  EXPECT_EQ(current_hud_record(*ui_)->capture, kCapture);
}

// The error ends the dictation with what was heard, the rules applied but never tidied, and tells
// the user on the HUD, where a notice behind the dictation's item would not be seen.
TEST_F(VoiceSinkTest, AnErrorFinishesWhatWasHeardUntidiedAndShowsTheTextOnTheHud) {
  VoiceRequest asked = request("zh", "zh");
  asked.strip_trailing = true;
  asked.ai_polish = true;
  auto voice = sink(asked);
  voice->on_final("你好。");
  read_revisions();
  voice->on_final("世界。");
  read_revisions();
  voice->on_error("语音识别服务不可用");
  read_revisions();
  voice->on_finished();
  read_revisions();
  // Stripping works on the joined text, not on each piece. "你好。" shows as "你好", yet the next
  // revision is "你好。世界": the inner mark is back because the collected text keeps it, and just the
  // last one goes. The on_finished after the error adds no fourth revision.
  EXPECT_EQ(revisions(), (std::vector<server_event::VoiceRevision>{revision(1, "你好"), revision(2, "你好。世界"),
                                                                   revision(3, "你好。世界", true)}));
  // Tidying was asked for, so an empty list shows that the error path skips it.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(recording_->load());
  EXPECT_EQ((*ui_->state.lock())->recording.state, RecordingState::Ended);
  // The notice outlives the on_finished that followed it, although a normal end clears the HUD.
  EXPECT_EQ(current_hud_record(*ui_), (HudVoiceRecord{"语音识别服务不可用", HudVoiceState::Notice, 0, 0, {}}));
  // A dictation that has ended takes no further error.
  voice->on_error("again");
  read_revisions();
  EXPECT_TRUE(revisions().empty());
}

// The owner is gone: nothing more is sent, not even the finished revision once it is back.
TEST_F(VoiceSinkTest, ARefusedRevisionStopsEveryLaterOne) {
  auto voice = sink(request("en", "en"));
  voice->on_partial("one");
  read_revisions();
  // From here the hub has no session to deliver to, so the next partial is refused, and the sink
  // answers by setting done_.
  hub_->unregister_session_events(kSession);
  voice->on_partial("one two");
  read_revisions();
  EXPECT_TRUE(done_->load());
  // The same id is made valid again, so the silence that follows comes from the sink's own memory
  // of the refusal and not from the hub.
  hub_->register_input_session(kSession, "tip-7", 100);
  hub_->activate_event_session(kSession);
  voice->on_final("one two");
  read_revisions();
  voice->on_partial("three");
  read_revisions();
  voice->on_finished();
  EXPECT_EQ(revisions(), (std::vector<server_event::VoiceRevision>{revision(1, "one")}));
}

// Where the AI gives nothing usable, the finished revision falls back to the dictated text. A
// server error is logged, but a blank answer is not. A usable answer is taken as it came, its
// leading space included. With nothing heard there is no request at all, and the finished text is
// empty.
TEST_F(VoiceSinkTest, TheAiTidiesTheFinishedTextOnlyWhenAskedAndAnswered) {
  const struct {
    const char* name;
    bool polish;
    std::vector<std::string> finals;
    LoopbackReply reply;
    std::string finished;
    std::size_t requests;
    std::size_t warnings;
  } cases[] = {
      {"off", false, {"我们", "明天见"}, LoopbackReply(200, R"({"text":"整理好"})"), "我们明天见", 0, 0},
      {"nothing heard", true, {}, LoopbackReply(200, R"({"text":"整理好"})"), "", 0, 0},
      {"server error", true, {"我们", "明天见"}, LoopbackReply(500, "{}"), "我们明天见", 1, 1},
      {"blank answer", true, {"我们", "明天见"}, LoopbackReply(200, R"({"text":" \n"})"), "我们明天见", 1, 0},
      {"answered", true, {"我们", "明天见"}, LoopbackReply(200, R"({"text":" 我们明天见。"})"), " 我们明天见。", 1, 0},
  };
  // A running total, because the server keeps the requests of the earlier cases.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replies_ = {c.reply};
    log_.clear();
    done_->store(false);
    VoiceRequest asked = request("zh", "zh");
    asked.ai_polish = c.polish;
    auto voice = sink(asked);
    for (const std::string& piece : c.finals) {
      voice->on_final(piece);
      read_revisions();
    }
    voice->on_finished();
    read_revisions();
    std::vector<server_event::VoiceRevision> shown = revisions();
    // back() on an empty vector is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(shown.empty());
    // One revision for each final and one for the end: two finals finish as revision 3, none as
    // revision 1.
    EXPECT_EQ(shown.back(), revision(c.finals.size() + 1, c.finished, true));
    sent += c.requests;
    EXPECT_EQ(server_.requests().size(), sent);
    EXPECT_EQ(log_.count(LogLevel::Warn, "语音整理失败："), c.warnings);
    // Together with the count above, this shows that nothing else was logged.
    EXPECT_EQ(log_.size(), c.warnings);
  }
}

TEST_F(VoiceSinkTest, TheTidyingRequestSaysExactlyWhatToDoInTheDictatedLanguage) {
  VoiceRequest asked = request("en", "en");
  asked.ai_polish = true;
  asked.token = "secret";
  auto voice = sink(asked);
  voice->on_final("um so we meet");
  read_revisions();
  // Still a partial when the dictation ends, yet the request body must contain it, joined by the
  // English rule as "um so we meet tomorrow".
  voice->on_partial("tomorrow");
  read_revisions();
  voice->on_finished();
  read_revisions();
  EXPECT_EQ(revisions().back(), revision(3, "整理好的文本", true));

  const std::vector<testdata::LoopbackRequest> sent = server_.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/api/v1/ai/writing");
  EXPECT_EQ(sent[0].header("authorization"), "Bearer secret");
  auto body = parse_json(sent[0].body);
  // The size is checked before the members are indexed, and a body that does not parse is printed
  // with the failure.
  ASSERT_TRUE(body && body->is_object() && body->members.size() == 2) << sent[0].body;
  EXPECT_EQ(body->members[0].key, "system");
  EXPECT_EQ(body->members[0].value.text,
            "你是精通英文的母语级语言专家。\n"
            "【严格要求】\n"
            "1. 必须且只能使用英文的原生文字符号输出。\n"
            "2. 严禁夹杂任何中文或英文。\n"
            "3. 绝对不可使用拉丁字母拼写或音译。\n"
            "4. 只输出最终结果本身，不要任何解释，不要加引号或多余标点。");
  EXPECT_EQ(body->members[1].key, "text");
  EXPECT_EQ(body->members[1].value.text,
            "以下是语音识别得到的口述文本，请整理成通顺的书面表达：去掉口头语与重复啰嗦，补上必要的断句标点，纠正明显的识别错误。"
            "不要增加或删减信息，不要改变语气，只输出整理后的文本：\num so we meet tomorrow");
}

TEST_F(VoiceSinkTest, TraditionalMongolianIsWrittenInTheOutputEncodingOnceFinished) {
  const std::string spoken = "ᠮᠣᠩᠭᠣᠯ";
  const std::string menksoft = encode_output_text(MongolianEncodingMode::Menksoft, spoken);
  // If the encoding left the word alone, the comparison below could not tell whether it had been
  // applied.
  ASSERT_NE(menksoft, spoken);
  VoiceRequest asked = request("mvf", "mw");
  asked.mongolian_encoding = static_cast<std::uint8_t>(MongolianEncodingMode::Menksoft);
  auto voice = sink(asked);
  voice->on_final(spoken);
  read_revisions();
  voice->on_finished();
  read_revisions();
  // The unfinished revision is already in Menksoft codes, so the window never has to swap one
  // encoding for the other at the end.
  EXPECT_EQ(revisions(), (std::vector<server_event::VoiceRevision>{revision(1, menksoft), revision(2, menksoft, true)}));
}

TEST(TimedHudNotice, ClearsItselfUnlessReplacedMeanwhile) {
  auto ui = std::make_shared<UiHandle>();
  show_timed_notice(ui, "没有听到声音", 0, 30'000'000);
  EXPECT_EQ(current_hud_record(*ui), (HudVoiceRecord{"没有听到声音", HudVoiceState::Notice, 0, 0, {}}));
  // A notice that stays up makes the test fail after two seconds instead of looping for good.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (current_hud_record(*ui) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(current_hud_record(*ui), std::nullopt);

  show_timed_notice(ui, "没有听到声音", 0, 30'000'000);
  HudVoiceRecord recording;
  recording.state = HudVoiceState::Recording;
  recording.session = kSession;
  (void)replace_hud_record(*ui, recording);
  // A fixed sleep, as there is no event to wait for when a clearing is rightly skipped.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  // The first notice's timer must compare before it clears, or it would wipe out a recording that
  // began in the meantime.
  EXPECT_EQ(current_hud_record(*ui), recording);
}

}  // namespace
}  // namespace tavn
