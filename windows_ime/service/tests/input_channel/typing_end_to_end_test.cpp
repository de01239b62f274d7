// SPDX-License-Identifier: Apache-2.0
// Typing end to end before the pipe exists: requests decoded from the text input processor's JSON
// by the message codec and handed to handle_input_request, on sessions over the small zh, mvf and
// mn_cyrl engines the engine manager loads, with the real candidate worker, model writer and
// event hub. The events the text input processor would poll come from the hub.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "engine_mgr/engine_texts.h"
#include "ime_core/base/utf8.h"
#include "input_channel/input_requests.h"
#include "ipc/message_codecs.h"
#include "keymap/key_names.h"
#include "scripted_pages/key_answers.h"
#include "scripted_pages/test_service_context.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::AssetLanguage;
using testdata::key_responses;
using testdata::units_json;
using testdata::utf16_of;

struct Key {
  std::uint32_t vk;
  std::uint32_t scan;
  std::uint32_t mods = 0;
};

// A letter key as the text input processor sends it; an upper-case letter with Shift.
Key letter(char c) {
  const bool upper = c >= 'A' && c <= 'Z';
  const KeyName* key = key_by_name(std::string("Key") + static_cast<char>(upper ? c : c - 'a' + 'A'));
  return Key{key->vk, key->scan, upper ? 1U : 0U};
}
constexpr Key kSpace{0x20, 0x39};

const response::KeyResponse& key_response(const Response& response) {
  EXPECT_TRUE(std::holds_alternative<response::KeyResponse>(response)) << response.index();
  static const response::KeyResponse none;
  const auto* key = std::get_if<response::KeyResponse>(&response);
  return key ? *key : none;
}

bool has_candidate(const response::KeyResponse& key, std::string_view text) {
  if (!key.candidates) return false;
  return std::any_of(key.candidates->begin(), key.candidates->end(), [&](const Cand& c) { return c.text == text; });
}

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

class FixedMonitors final : public MonitorWorkAreas {
 public:
  std::optional<WorkArea> nearest_work_area(std::int32_t, std::int32_t) override { return area; }
  std::optional<WorkArea> area;
};

class TypingTest : public testdata::EngineOpsTest {
 protected:
  void TearDown() override {
    if (session_) teardown();
    EngineOpsTest::TearDown();
  }
  // The language's pack shipped or installed; its engine loaded now unless asked not to.
  void start(Language language, bool preload = true) {
    switch (language) {
      case Language::Zh:
        ship(language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, testdata::nihao_words()));
        break;
      case Language::Mvf: install_folder(AssetLanguage::mvf); break;
      default: install_folder(AssetLanguage::mn_cyrl); break;
    }
    manager_ = make_manager();
    if (preload) (void)loaded(language);
    std::filesystem::create_directories(dir_ / "data");
    context_ = testdata::make_test_service_context(manager_, dir_ / "data", *log_, poster_);
    session_ = testdata::make_test_session(context_, 1);
    session_->session_id = "tip-1";
    context_->hub->register_input_session(1, session_->session_id, 1);
    const std::string code(language_code(language));
    send(fmt::format(R"({{"t":"ProfileChanged","lang":"{}","native_mode":true}})", code));
    send(R"({"t":"FocusChanged","in_password":false,"focused":true})");
  }
  void teardown() {
    testdata::end_test_session(*session_);
    session_.reset();
  }
  std::optional<Response> send_raw(const std::string& json) {
    auto request = decode_request(json);
    EXPECT_TRUE(request.has_value()) << json << ": " << (request ? "" : request.error());
    if (!request) return std::nullopt;
    return handle_input_request(*session_, *request);
  }
  Response send(const std::string& json) {
    auto answer = send_raw(json);
    EXPECT_TRUE(answer.has_value()) << json;
    return answer ? std::move(*answer) : Response{response::Ack{}};
  }
  Response press(Key key, bool test_only = false) {
    return send(fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":{},"test_only":{}}})", key.vk, key.scan,
                            key.mods, test_only));
  }
  Response release(Key key) {
    return send(
        fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":{},"key_up":true}})", key.vk, key.scan, key.mods));
  }
  Response type(Key key) {
    Response answer = press(key);
    release(key);
    return answer;
  }
  Response type_text(std::string_view letters) {
    Response last{response::Ack{}};
    for (char c : letters) last = type(letter(c));
    return last;
  }
  // The host reports the commit of the answer applied, reading back read_back where it put it.
  Response confirm(const response::KeyResponse& sent, std::u16string_view read_back) {
    std::string target;
    if (sent.commit_target) {
      target = fmt::format(R"(,"target":{{"start":{},"end":{}}})", sent.commit_target->start, sent.commit_target->end);
    }
    return send(fmt::format(
        R"({{"t":"CommitApplied","token":{},"success":true,"continue_input":true,"applied":{{"inserted_utf16":{}{}}}}})",
        sent.commit_token.value_or(0), units_json(read_back), target));
  }
  // The next event of the kind the hub holds for the session, waiting up to 10 s; earlier events
  // of other kinds are dropped.
  template <class Event>
  std::optional<Event> next_event(std::chrono::milliseconds within = 10s) {
    const auto deadline = EventHub::Clock::now() + within;
    while (EventHub::Clock::now() < deadline) {
      auto event = context_->hub->wait_session_event(1, deadline);
      if (!event) break;
      if (auto* wanted = std::get_if<Event>(&*event)) return *wanted;
    }
    return std::nullopt;
  }
  // Waits for the engine the session is bound to and answers RefreshEngine for it.
  Response refresh_engine() {
    for (;;) {
      auto ready = next_event<server_event::EngineReady>();
      EXPECT_TRUE(ready.has_value());
      if (!ready) return Response{response::Ack{}};
      if (ready->generation != session_->bind_generation) continue;
      return send(fmt::format(R"({{"t":"RefreshEngine","lang":"{}","generation":{}}})", ready->lang,
                              ready->generation));
    }
  }
  // Fetches the page the candidate worker announces. A page of an older query is answered Ack, or
  // with the state while the session's own is still made: the next announcement is taken until an
  // answer shows rows or commits.
  Response refresh_candidates() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      auto ready = next_event<server_event::CandidatesReady>();
      EXPECT_TRUE(ready.has_value());
      if (!ready) break;
      Response answer = send(fmt::format(R"({{"t":"RefreshCandidates","generation":{},"revision":{}}})",
                                         ready->generation, ready->revision));
      for (const auto& key : key_responses(answer)) {
        if ((key.candidates && !key.candidates->empty()) || key.commit_text) return answer;
      }
    }
    return Response{response::Ack{}};
  }
  // The rows of the page fetched.
  std::optional<response::KeyResponse> fetch_rows() {
    for (auto& key : key_responses(refresh_candidates())) {
      if (key.candidates && !key.candidates->empty()) return key;
    }
    return std::nullopt;
  }
  // монгол typed on the Cyrillic layout, its rows fetched, and Space: the answers of the commit.
  std::vector<response::KeyResponse> commit_mongol() {
    type_text("bkyukl");
    refresh_candidates();
    return key_responses(press(kSpace));
  }
  Settings current_settings_of() { return testdata::current_test_settings(*context_); }
  std::size_t warns(std::string_view part) { return log_->count(LogLevel::Warn, part); }

  std::shared_ptr<QuietPoster> poster_ = std::make_shared<QuietPoster>();
  std::shared_ptr<ServiceContext> context_;
  std::unique_ptr<InputSession> session_;
};


TEST_F(TypingTest, ChineseNiHaoShowsItsPinyinFetchesItsRowsAndCommitsWithAToken) {
  start(Language::Zh);
  ASSERT_FALSE(session_->waiting_for_engine);
  const response::KeyResponse shown = key_response(type_text("nihao"));
  EXPECT_TRUE(shown.eaten);
  EXPECT_EQ(shown.composing, "ni'hao");
  const std::optional<response::KeyResponse> rows = fetch_rows();
  ASSERT_TRUE(rows.has_value());
  EXPECT_TRUE(has_candidate(*rows, "你好")) << testing::PrintToString(rows->candidates);
  EXPECT_NE(rows->candidate_revision, std::nullopt);

  const auto engine = session_->engine;
  const auto view_before = engine_owner_view_revision(*engine);
  ASSERT_TRUE(view_before.has_value());
  const std::vector<response::KeyResponse> committed = key_responses(press(kSpace));
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(committed[0].commit_text, "你好");
  ASSERT_TRUE(committed[0].commit_token.has_value());
  release(kSpace);

  EXPECT_TRUE(std::holds_alternative<response::Ack>(confirm(committed[0], u"你好")));
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  const auto view_after = engine_owner_view_revision(*engine);
  ASSERT_TRUE(view_after.has_value());
  EXPECT_GT(view_after->revision, view_before->revision);  // the writer took the choice
  EXPECT_EQ(warns("宿主回读"), 0u);
}

TEST_F(TypingTest, AReadBackOneUnitOffLearnsNothingAndWarnsOnce) {
  start(Language::Zh);
  ASSERT_FALSE(session_->waiting_for_engine);
  type_text("nihao");
  const std::optional<response::KeyResponse> rows = fetch_rows();
  ASSERT_TRUE(rows.has_value());
  const auto engine = session_->engine;
  const std::vector<response::KeyResponse> committed = key_responses(press(kSpace));
  ASSERT_FALSE(committed.empty());
  ASSERT_EQ(committed[0].commit_text, "你好");
  release(kSpace);
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  const auto view_before = engine_owner_view_revision(*engine);
  confirm(committed[0], u"你妤");
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  EXPECT_EQ(engine_owner_view_revision(*engine)->revision, view_before->revision);
  EXPECT_EQ(warns("宿主回读与待提交文本/UTF-16目标不符，未接受学习事件"), 1u);
}

TEST_F(TypingTest, MongolianWordsCommitThroughTheirLayouts) {
  struct Case {
    Language language;
    std::string keys;
    std::string word;
  };
  const Case cases[] = {
      {Language::MnCyrl, "bkyukl", "монгол"},  // м о н г о л on the Cyrillic layout
      {Language::Mvf, "mongGol", "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(language_code(c.language)));
    start(c.language);
    ASSERT_FALSE(session_->waiting_for_engine);
    const response::KeyResponse typed = key_response(type_text(c.keys));
    EXPECT_TRUE(typed.eaten);
    EXPECT_TRUE(typed.candidates_pending);
    // Space commits through the rows, so it is held until they are there; their page replays it.
    const response::KeyResponse held = key_response(press(kSpace));
    EXPECT_TRUE(held.eaten);
    EXPECT_EQ(held.commit_text, std::nullopt);
    std::optional<std::string> committed;
    const Response replayed = refresh_candidates();
    for (const auto& key : key_responses(replayed)) {
      if (key.commit_text) committed = key.commit_text;
    }
    ASSERT_TRUE(committed.has_value());
    EXPECT_NE(committed->find(c.word), std::string::npos) << *committed;
    teardown();
  }
}

TEST_F(TypingTest, AKeyTypedWhileACommitIsUnconfirmedComesBackAfterInputReady) {
  start(Language::MnCyrl);
  ASSERT_FALSE(session_->waiting_for_engine);
  const std::vector<response::KeyResponse> committed = commit_mongol();
  ASSERT_FALSE(committed.empty());
  ASSERT_TRUE(committed[0].commit_token.has_value());
  // The next letter waits for the confirmation; the host still sees it typed.
  const response::KeyResponse held = key_response(press(letter('y')));
  EXPECT_TRUE(held.eaten);
  EXPECT_EQ(held.commit_text, std::nullopt);
  // Before the confirmation the held keys are not given back.
  EXPECT_TRUE(std::holds_alternative<response::Ack>(
      send(fmt::format(R"({{"t":"ResumeInput","generation":{}}})", session_->bind_generation))));

  confirm(committed[0], utf16_of(*committed[0].commit_text));
  auto input_ready = next_event<server_event::InputReady>();
  ASSERT_TRUE(input_ready.has_value());
  const Response resumed = send(fmt::format(R"({{"t":"ResumeInput","generation":{}}})", input_ready->generation));
  ASSERT_TRUE(std::holds_alternative<response::KeyBatch>(resumed)) << resumed.index();
  const auto parts = key_responses(resumed);
  ASSERT_GE(parts.size(), 2u);
  EXPECT_EQ(parts.back().composing, "н");
}

TEST_F(TypingTest, AKeyHeldForACommitNeverConfirmedComesBackAfterTheGiveUp) {
  start(Language::MnCyrl);
  auto now = std::make_shared<std::uint64_t>(100'000'000'000);
  session_->monotonic_clock = [now] { return *now; };
  ASSERT_FALSE(session_->waiting_for_engine);
  const std::vector<response::KeyResponse> committed = commit_mongol();
  ASSERT_FALSE(committed.empty());
  ASSERT_TRUE(committed[0].commit_token.has_value());
  EXPECT_TRUE(key_response(press(letter('y'))).eaten);

  // The host never confirms. Three seconds later its next request gives the commit up.
  *now += 3'000'000'000;
  send(R"({"t":"Selection","text":""})");
  EXPECT_EQ(warns("提交确认超时，放弃学习事件"), 1u);
  auto input_ready = next_event<server_event::InputReady>();
  ASSERT_TRUE(input_ready.has_value());
  const Response resumed = send(fmt::format(R"({{"t":"ResumeInput","generation":{}}})", input_ready->generation));
  const auto parts = key_responses(resumed);
  ASSERT_GE(parts.size(), 2u);
  EXPECT_EQ(parts.back().composing, "н");
  // A confirmation after all is for a token no longer known.
  confirm(committed[0], utf16_of(*committed[0].commit_text));
  EXPECT_EQ(warns("宿主回读"), 0u);
}

TEST_F(TypingTest, KeysTypedBeforeTheEngineIsReadyReplayOnRefreshEngine) {
  start(Language::MnCyrl, false);
  for (char c : std::string("bky")) EXPECT_TRUE(key_response(type(letter(c))).eaten);
  const Response replayed = refresh_engine();
  const auto parts = key_responses(replayed);
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(parts.back().composing, "мон");
}

// Pinyin and Space typed while the zh engine loads, for one sentence and for two: replayed once
// the engine is there, they commit and the choices are learned, the composition trace followed
// all the way.
TEST_F(TypingTest, ChineseTypedBeforeTheEngineIsReadyCommitsAndIsLearnedOnReplay) {
  struct Case {
    std::vector<std::string> words;
    std::string committed;
  };
  const Case cases[] = {{{"nihao"}, "你好"}, {{"nihao", "nihao"}, "你好你好"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.committed);
    start(Language::Zh, false);
    for (const std::string& word : c.words) {
      for (char letter_key : word) EXPECT_TRUE(key_response(type(letter(letter_key))).eaten);
      EXPECT_TRUE(key_response(press(kSpace)).eaten);
      release(kSpace);
    }
    // Answered as the host does: each event by its request, each commit confirmed.
    std::string committed;
    std::shared_ptr<NativeEngine> engine;
    std::optional<OwnerView> view_before;
    const auto deadline = EventHub::Clock::now() + 10s;
    while (committed != c.committed && EventHub::Clock::now() < deadline) {
      auto event = context_->hub->wait_session_event(1, deadline);
      if (!event) break;
      Response answer{response::Ack{}};
      if (auto* ready = std::get_if<server_event::EngineReady>(&*event)) {
        answer = send(fmt::format(R"({{"t":"RefreshEngine","lang":"{}","generation":{}}})", ready->lang,
                                  ready->generation));
      } else if (auto* page = std::get_if<server_event::CandidatesReady>(&*event)) {
        answer = send(fmt::format(R"({{"t":"RefreshCandidates","generation":{},"revision":{}}})", page->generation,
                                  page->revision));
      } else if (auto* input = std::get_if<server_event::InputReady>(&*event)) {
        answer = send(fmt::format(R"({{"t":"ResumeInput","generation":{}}})", input->generation));
      }
      for (const auto& key : key_responses(answer)) {
        if (!key.commit_token) continue;
        const std::string text = key.commit_text.value_or("");
        if (!text.empty() && !engine) {
          engine = session_->engine;
          ASSERT_NE(engine, nullptr);
          if (auto view = engine_owner_view_revision(*engine)) view_before = *view;
        }
        committed += text;
        confirm(key, utf16_of(text));
      }
    }
    ASSERT_EQ(committed, c.committed);
    ASSERT_TRUE(view_before.has_value());
    ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
    EXPECT_GT(engine_owner_view_revision(*engine)->revision, view_before->revision);
    EXPECT_EQ(warns("中文轨迹更新失败"), 0u);
    EXPECT_EQ(warns("中文最终动作缺少真实待插入文本"), 0u);
    teardown();
  }
}

// The model changes under a query the candidate worker is running (the writer took a learned
// word): the next key, even a release, finds the view stale and starts the query again, and
// that query is handed to the worker too, or its page would never come.
TEST_F(TypingTest, AQueryRestartedForAChangedModelStillGetsItsPage) {
  start(Language::Zh);
  ASSERT_FALSE(session_->waiting_for_engine);
  const auto engine = session_->engine;
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  press(letter('n'));
  ASSERT_TRUE(session_->candidates_pending);
  engine_forget_words(*engine, {"你好"});
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  const Response released = release(letter('n'));
  // The cancelled query may have kept its page of the new model between keys: the release then
  // shows it in its own answer, and no worker is asked.
  std::optional<response::KeyResponse> rows;
  if (session_->candidates_pending) {
    EXPECT_TRUE(session_->candidates_submitted);
    rows = fetch_rows();
  } else {
    for (const auto& key : key_responses(released)) {
      if (key.candidates && !key.candidates->empty()) rows = key;
    }
  }
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->composing, "n");
}

// The worker reads the model only once it has changed, so the page it keeps as shown is the one
// the restarted query wants: the release builds it at once, and its answer is all that shows it.
TEST_F(TypingTest, AReleaseWhoseRestartedQueryFindsItsPageAtOnceShowsItInItsAnswer) {
  start(Language::Zh);
  ASSERT_FALSE(session_->waiting_for_engine);
  const auto engine = session_->engine;
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  static std::atomic<bool> model_changed;
  static std::thread::id key_thread;
  model_changed = false;
  key_thread = std::this_thread::get_id();
  static NativeEngineOps ops = native_engine_ops();
  ops.owner_view_revision = [](const NativeEngine& native) {
    while (std::this_thread::get_id() != key_thread && !model_changed) std::this_thread::sleep_for(1ms);
    return native_engine_ops().owner_view_revision(native);
  };
  session_->engine_ops = &ops;
  press(letter('n'));
  ASSERT_TRUE(session_->candidates_pending);
  engine_forget_words(*engine, {"你好"});
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  model_changed = true;
  ASSERT_TRUE(next_event<server_event::CandidatesReady>().has_value());  // the page of the old query

  const Response released = release(letter('n'));
  EXPECT_FALSE(session_->candidates_pending);
  std::optional<response::KeyResponse> shown;
  for (const auto& key : key_responses(released)) {
    if (key.candidates && !key.candidates->empty()) shown = key;
  }
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->composing, "n");
}

TEST_F(TypingTest, CaretReportsBoundTheCandidateWidth) {
  start(Language::MnCyrl);
  auto monitors = std::make_shared<FixedMonitors>();
  context_->monitors = monitors;
  struct Case {
    std::int32_t area;
    std::uint32_t dpi;
    float width;
  };
  for (const Case& c : {Case{1920, 0, 900.0F}, Case{1920, 192, 900.0F}, Case{300, 96, 292.0F}}) {
    monitors->area = WorkArea{0, 0, c.area, 1000};
    EXPECT_TRUE(std::holds_alternative<response::Ack>(
        send(fmt::format(R"({{"t":"CaretRect","x":5,"y":5,"w":1,"h":20,"dpi":{}}})", c.dpi))));
    EXPECT_FLOAT_EQ(session_->max_candidate_width, c.width) << c.area << " at " << c.dpi;
  }
  session_->max_candidate_width = 292.4F;
  send(R"({"t":"CaretRect","x":5,"y":5,"w":1,"h":20,"dpi":96})");
  EXPECT_FLOAT_EQ(session_->max_candidate_width, 292.4F);
}

TEST_F(TypingTest, ATibetanProfileTypesLatinAndLettersGoToTheApplication) {
  start(Language::MnCyrl);
  ASSERT_FALSE(session_->waiting_for_engine);
  send(R"({"t":"ProfileChanged","lang":"bo","native_mode":true})");
  EXPECT_EQ(session_->language, Language::Latin);
  EXPECT_FALSE(key_response(type(letter('b'))).eaten);
}

TEST_F(TypingTest, StaleRefreshesAndActionsWithoutARevisionAreAnsweredAck) {
  start(Language::Zh);
  ASSERT_FALSE(session_->waiting_for_engine);
  type_text("nihao");
  const std::uint64_t generation = session_->bind_generation;
  EXPECT_TRUE(std::holds_alternative<response::Ack>(send(fmt::format(
      R"({{"t":"RefreshCandidates","generation":{},"revision":{}}})", generation - 1, session_->query_revision))));
  EXPECT_TRUE(std::holds_alternative<response::Ack>(
      send(fmt::format(R"({{"t":"RefreshEngine","lang":"zh","generation":{}}})", generation - 1))));
  EXPECT_TRUE(std::holds_alternative<response::Ack>(
      send(fmt::format(R"({{"t":"ResumeInput","generation":{}}})", generation - 1))));
  const std::optional<response::KeyResponse> rows = fetch_rows();
  ASSERT_TRUE(rows.has_value());
  // A selection must name the rows it saw; a close needs no revision.
  EXPECT_TRUE(std::holds_alternative<response::Ack>(send(R"({"t":"CandidateAction","action":"select","index":0})")));
  EXPECT_EQ(session_->composing, "nihao");
  const Response closed = send(R"({"t":"CandidateAction","action":"close"})");
  EXPECT_TRUE(std::holds_alternative<response::KeyResponse>(closed));
  EXPECT_EQ(session_->composing, "");
}

TEST_F(TypingTest, TheInputChannelRefusesPollsControlAndPanelsWithoutAWindow) {
  start(Language::MnCyrl);
  EXPECT_EQ(std::get<response::Error>(send(R"({"t":"PollEvent","timeout_ms":10})")).code, 1u);
  EXPECT_EQ(std::get<response::Error>(send(R"({"t":"Control","action":{"a":"Status"}})")).code, 2u);
  EXPECT_EQ(std::get<response::Error>(send(R"({"t":"OpenEmojiPanel","capture":3,"host_window":0})")),
            (response::Error{3, "表情插入目标无效"}));
  EXPECT_TRUE(std::holds_alternative<response::Ack>(send(R"({"t":"Hello","proto_ver":24,"build":"b"})")));
  EXPECT_EQ(send_raw(R"({"t":"Bye"})"), std::nullopt);
}

TEST_F(TypingTest, APassthroughHostGetsEveryKeyBackAndATestKeyChangesNothing) {
  start(Language::MnCyrl);
  type_text("bk");
  EXPECT_EQ(session_->composing, "мо");
  // A test key answers whether it would be eaten, and types nothing.
  EXPECT_TRUE(key_response(press(letter('y'), true)).eaten);
  EXPECT_EQ(session_->composing, "мо");
  session_->quirk.passthrough = true;
  for (Key key : {letter('y'), kSpace, Key{0x10, 0x2A, 1}}) {
    EXPECT_EQ(key_response(press(key)), response::KeyResponse{});
  }
  EXPECT_EQ(session_->composing, "мо");
}

TEST_F(TypingTest, AShiftTapWithin350MsAsksForTheOtherInputMode) {
  start(Language::MnCyrl);
  auto now = std::make_shared<std::uint64_t>(1'000'000'000);
  session_->monotonic_clock = [now] { return *now; };
  const Key shift{0x10, 0x2A, 1};
  const auto tap = [&](std::uint64_t held_ns) {
    press(shift);
    *now += held_ns;
    return key_response(send(R"({"t":"KeyEvent","vk":16,"scan":42,"mods":0,"key_up":true})"));
  };
  const response::KeyResponse quick = tap(350'000'000);
  EXPECT_TRUE(quick.eaten);
  EXPECT_EQ(quick.requested_native_mode, false);
  const response::KeyResponse slow = tap(351'000'000);
  EXPECT_FALSE(slow.eaten);
  EXPECT_EQ(slow.requested_native_mode, std::nullopt);
}

TEST_F(TypingTest, PreservedKeysToggleTheMarksTwiceBackAndAnUnknownOneIsLogged) {
  start(Language::Zh);
  const bool chinese_marks = current_settings_of().zh_punct_chinese;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(key_response(send(R"({"t":"PreservedKey","id":"punct"})")).eaten);
    EXPECT_EQ(current_settings_of().zh_punct_chinese, i == 0 ? !chinese_marks : chinese_marks);
  }
  EXPECT_EQ(key_response(send(R"({"t":"PreservedKey","id":"no_such_key"})")), response::KeyResponse{});
  EXPECT_EQ(warns("收到未知保留键 no_such_key"), 1u);
}

TEST_F(TypingTest, AnUnlearnOnTheRowsTheHostSawNamesTheWordInItsNotice) {
  start(Language::Zh);
  type_text("nihao");
  const std::optional<response::KeyResponse> rows = fetch_rows();
  ASSERT_TRUE(rows.has_value());
  ASSERT_TRUE(rows->candidate_revision.has_value());
  ASSERT_EQ(rows->candidates->front().text, "你好");
  // A revision the host never saw is ignored.
  EXPECT_TRUE(std::holds_alternative<response::Ack>(send(fmt::format(
      R"({{"t":"CandidateAction","action":"unlearn","index":0,"candidate_revision":{}}})", *rows->candidate_revision + 7))));
  EXPECT_FALSE((*context_->ui->voice.lock())->record.has_value());

  const auto unlearned = key_responses(send(fmt::format(
      R"({{"t":"CandidateAction","action":"unlearn","index":0,"candidate_revision":{}}})", *rows->candidate_revision)));
  const auto notice = (*context_->ui->voice.lock())->record;
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->state, HudVoiceState::Notice);
  EXPECT_EQ(notice->text, "已删除“你好”的学习记录");

  ASSERT_FALSE(unlearned.empty());
  EXPECT_TRUE(unlearned.back().eaten);
}

}  // namespace
}  // namespace tavn
