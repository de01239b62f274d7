// SPDX-License-Identifier: Apache-2.0
// Typing on the shipped packs as a text input processor would: its JSON requests decoded by the
// message codec and handed to handle_input_request, on sessions of a service context over the
// engine manager that installs and loads the default zh, mvf and mn_cyrl packs.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "candidate_task/lookahead_pool.h"
#include "default_packs/everyday_chinese.h"
#include "engine_mgr/candidate_query.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine_ops.h"
#include "engine_mgr/preview_text.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "input_channel/input_requests.h"
#include "ipc/message_codecs.h"
#include "keymap/key_names.h"
#include "scripted_pages/key_answers.h"
#include "scripted_pages/test_service_context.h"
#include "session/candidate_queries.h"
#include "session/chinese_page.h"
#include "session/pages_ahead.h"
#include "session/query_memo.h"
#include "session/session_engine.h"
#include "session/session_steps.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kPackDir = TAVN_DEFAULT_PACK_DIR;

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

// The virtual key and scan code of a letter key.
std::pair<std::uint32_t, std::uint32_t> letter_key(char c) {
  const KeyName* key = key_by_name(std::string("Key") + static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c));
  return {key->vk, key->scan};
}

class DefaultPackTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "tools/build-data has not built " << kPackDir;
    fs::create_directories(data_.path() / "data");
    auto manager = std::make_shared<EngineManager>(PackDirs{kPackDir, data_.path() / "packs"}, EngineManagerEnv{});
    context_ = testdata::make_test_service_context(manager, data_.path() / "data", log_, std::make_shared<QuietPoster>());
    session_ = testdata::make_test_session(context_, 1);
    session_->session_id = "tip";
    context_->hub->register_input_session(1, "tip", 1);
  }
  void TearDown() override {
    if (session_) testdata::end_test_session(*session_);
  }
  Response send(const std::string& json) {
    auto request = decode_request(json);
    EXPECT_TRUE(request.has_value()) << json;
    if (!request) return Response{response::Ack{}};
    Response answer = handle_input_request(*session_, *request).value_or(Response{response::Ack{}});
    // What the connection does once the answer is written.
    look_ahead_after_answer(*session_);
    return answer;
  }
  template <class Event>
  std::optional<Event> next_event(std::chrono::seconds within) {
    const auto deadline = EventHub::Clock::now() + within;
    while (auto event = context_->hub->wait_session_event(1, deadline)) {
      if (auto* wanted = std::get_if<Event>(&*event)) return *wanted;
    }
    return std::nullopt;
  }
  // The profile switched to the language and focused; its engine's load awaited and taken.
  void switch_to(std::string_view lang) {
    send(fmt::format(R"({{"t":"ProfileChanged","lang":"{}","native_mode":true}})", lang));
    send(R"({"t":"FocusChanged","in_password":false,"focused":true})");
    while (session_->waiting_for_engine) {
      auto ready = next_event<server_event::EngineReady>(120s);
      ASSERT_TRUE(ready.has_value()) << lang;
      if (ready->generation != session_->bind_generation) continue;
      send(fmt::format(R"({{"t":"RefreshEngine","lang":"{}","generation":{}}})", ready->lang, ready->generation));
    }
  }
  Response type(std::string_view letters) {
    Response last{response::Ack{}};
    for (char c : letters) {
      const auto [vk, scan] = letter_key(c);
      last = send(fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":{}}})", vk, scan, c >= 'A' && c <= 'Z' ? 1 : 0));
      send(fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":0,"key_up":true}})", vk, scan));
    }
    return last;
  }
  // The rows the worker announces, fetched until the session's own page answers with some.
  std::optional<response::KeyResponse> fetch_rows() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      auto ready = next_event<server_event::CandidatesReady>(30s);
      if (!ready) return std::nullopt;
      const Response page = send(fmt::format(R"({{"t":"RefreshCandidates","generation":{},"revision":{}}})",
                                             ready->generation, ready->revision));
      // An older query's page leaves the session's own still pending.
      if (session_->candidates_pending) continue;
      for (auto& key : testdata::key_responses(page)) {
        if (key.candidates && !key.candidates->empty()) return key;
      }
    }
    return std::nullopt;
  }
  // The events a host answers, answered until nothing is held back or pending.
  bool settle() {
    const auto deadline = EventHub::Clock::now() + 30s;
    while (session_->pending_input || session_->candidates_pending) {
      auto event = context_->hub->wait_session_event(1, deadline);
      if (!event) return false;
      if (const auto* ready = std::get_if<server_event::CandidatesReady>(&*event)) {
        send(fmt::format(R"({{"t":"RefreshCandidates","generation":{},"revision":{}}})", ready->generation,
                         ready->revision));
      } else if (const auto* input = std::get_if<server_event::InputReady>(&*event)) {
        // The replayed keys' commits are confirmed as they come.
        for (const auto& key :
             testdata::key_responses(send(fmt::format(R"({{"t":"ResumeInput","generation":{}}})", input->generation)))) {
          if (key.commit_token) confirm(key);
        }
      }
    }
    return true;
  }
  // The host applied the answer's commit where it said and reads back its text.
  void confirm(const response::KeyResponse& sent) {
    std::string target;
    if (const auto& t = sent.commit_target) target = fmt::format(R"(,"target":{{"start":{},"end":{}}})", t->start, t->end);
    send(fmt::format(
        R"({{"t":"CommitApplied","token":{},"success":true,"continue_input":true,"applied":{{"inserted_utf16":{}{}}}}})",
        sent.commit_token.value_or(0), testdata::units_json(testdata::utf16_of(sent.commit_text.value_or(""))), target));
  }
  std::vector<response::KeyResponse> space() {
    auto answer = testdata::key_responses(send(R"({"t":"KeyEvent","vk":32,"scan":57,"mods":0})"));
    send(R"({"t":"KeyEvent","vk":32,"scan":57,"mods":0,"key_up":true})");
    return answer;
  }

  testdata::TempDir data_;
  NullLogSink log_;
  std::shared_ptr<ServiceContext> context_;
  std::unique_ptr<InputSession> session_;
};

TEST_F(DefaultPackTyping, NiHaoShowsItsPinyinAndCommitsTheWordThatLearns) {
  switch_to("zh");
  const auto shown = testdata::key_responses(type("nihao"));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().composing, "ni'hao");
  auto rows = fetch_rows();
  ASSERT_TRUE(rows.has_value());
  ASSERT_TRUE(rows->candidates.has_value());
  EXPECT_EQ(rows->candidates->front().text, "你好") << testing::PrintToString(*rows->candidates);

  const auto engine = session_->engine;
  ASSERT_NE(engine, nullptr);
  const auto committed = space();
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(committed[0].commit_text, "你好");
  ASSERT_TRUE(committed[0].commit_token.has_value());
  const auto before = engine_owner_view_revision(*engine);
  ASSERT_TRUE(before.has_value());
  confirm(committed[0]);
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  const auto after = engine_owner_view_revision(*engine);
  ASSERT_TRUE(after.has_value());
  EXPECT_GT(after->revision, before->revision);
}

TEST_F(DefaultPackTyping, MongolianWordsCommitThroughTheirLayouts) {
  struct Case {
    const char* lang;
    const char* keys;
    const char* word;
  };
  // м о н г о л on the Cyrillic layout; ᠮᠣᠩᠭᠣᠯ typed in its Latin transliteration.
  for (const Case& c : {Case{"mn_cyrl", "bkyukl", "монгол"},
                        Case{"mvf", "mongGol", "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF"}}) {
    SCOPED_TRACE(c.lang);
    switch_to(c.lang);
    type(c.keys);
    auto rows = fetch_rows();
    ASSERT_TRUE(rows.has_value());
    std::optional<std::string> committed;
    for (const auto& key : space()) {
      if (!key.commit_text) continue;
      committed = key.commit_text;
      confirm(key);
    }
    ASSERT_TRUE(committed.has_value());
    EXPECT_NE(committed->find(c.word), std::string::npos) << *committed;
    EXPECT_TRUE(session_->pending_commits.empty());
  }
}

// The page's three texts as the engine wrote them: rows, syllables and preview.
std::string page_texts(const engine_mgr::CandidatePage& page) {
  PageInfo info;
  if (!page.page_holder || page_info_call(page.page_holder->page(), &info) != 0) return "no page";
  return fmt::format("{}\n{}\n{}\n{}", info.rows_json, info.syllables_json, info.preview_json, info.has_more);
}

// Typing with the time between keys a person leaves: each key's page is awaited, then the work
// between keys, before the next key.
class PagesAheadTyping : public DefaultPackTyping {
 protected:
  // One key: a letter, or '<' for Backspace; whether its page came with its own answer.
  bool press(char c) {
    const auto [vk, scan] = c == '<' ? std::pair<std::uint32_t, std::uint32_t>{8, 14} : letter_key(c);
    const auto answer = testdata::key_responses(
        send(fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":0}})", vk, scan)));
    send(fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":0,"key_up":true}})", vk, scan));
    shown_composing_ = answer.empty() ? std::nullopt : answer.front().composing;
    return !answer.empty() && !answer.front().candidates_pending && answer.front().candidates &&
           !answer.front().candidates->empty();
  }
  // The session's page is the page the engine makes of the same query now, from nothing.
  void expect_fresh_page(std::string_view typed) {
    ASSERT_TRUE(settle()) << typed;
    if (session_->composing.empty()) return;
    ASSERT_NE(session_->chinese_page, nullptr) << typed;
    ASSERT_TRUE(session_->chinese_query.has_value());
    const ChineseQuery& query = *session_->chinese_query;
    const engine_mgr::CandidatePage& shown = session_->chinese_page->page;
    const auto view = engine_owner_view_revision(*session_->engine);
    ASSERT_TRUE(view.has_value());
    ASSERT_EQ(shown.revision, view->revision) << typed << ": a page of an older view is shown";
    ChineseKeysRequest alone{query.text, query.context, query.fuzzy_mask,
                             static_cast<std::uint8_t>(query.traditional ? 1 : 0)};
    auto fresh = engine_candidate_page(*session_->engine, alone, kFirstRowLimit, view->owner_identity,
                                       view->revision, nullptr);
    ASSERT_TRUE(fresh.has_value()) << fresh.error();
    ASSERT_EQ(page_texts(*fresh), page_texts(shown)) << query.text << " after " << query.context.size() << " texts";
    // The key's answer showed the preview the assets make of the keys now.
    const Settings& settings = *session_->settings;
    auto preview = chinese_preview_text(*session_->chinese_input, session_->composing, settings.zh_fuzzy_mask,
                                        settings.recall.typo_correction);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    ASSERT_EQ(shown_composing_, *preview) << typed;
  }
  std::optional<std::string> shown_composing_;
  // Types the keys, each checked; how many pages came with their key's answer.
  std::size_t type_checked(std::string_view keys) {
    std::size_t in_answer = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_TRUE(LookaheadPool::shared().wait_idle(30s));
      if (press(keys[i])) ++in_answer;
      expect_fresh_page(keys.substr(0, i + 1));
      if (::testing::Test::HasFatalFailure()) return in_answer;
    }
    return in_answer;
  }
  void commit() {
    for (const auto& key : space()) {
      if (key.commit_token) confirm(key);
    }
    ASSERT_TRUE(settle());
    ASSERT_TRUE(flush_user_model(*session_->engine->writer.shared).has_value());
  }
};

// The session's queries continue one memo per composition and take the pages made between keys;
// each key's page is the page the engine makes of the same query from nothing, byte for byte, also
// once commits have learned and given the queries a context. The memo goes with its composition.
TEST_F(PagesAheadTyping, EveryKeysPageIsThePageOfTheSameQueryMadeFromNothing) {
  switch_to("zh");
  std::size_t in_answer = 0;
  std::size_t keys = 0;
  for (std::size_t s = 0; s < testdata::kEverydayChecks; ++s) {
    const std::string_view typed = testdata::kEverydayChinese[s].keys;
    in_answer += type_checked(typed);
    if (HasFatalFailure()) return;
    keys += typed.size();
    ASSERT_NE(session_->query_memo, nullptr);
    commit();
    EXPECT_EQ(session_->query_memo, nullptr) << typed;
  }
  // Most letters of everyday sentences are among the likely ones.
  EXPECT_GT(in_answer, keys / 2) << in_answer << " of " << keys;
  type_checked("ni");
  send(R"({"t":"KeyEvent","vk":27,"scan":1,"mods":0})");
  EXPECT_EQ(session_->query_memo, nullptr) << "a composition given up keeps its memo";
}

// Keys no sentence would have, Backspace among them: a page taken for a key is still its page.
TEST_F(PagesAheadTyping, RandomKeysAndBackspacesShowTheirOwnPages) {
  switch_to("zh");
  std::mt19937 random(98);
  const std::string keys = "abcdefghijklmnopqrstuvwxyz<<<";
  std::size_t in_answer = 0;
  for (int round = 0; round < 6; ++round) {
    std::string typed;
    const std::size_t length = 3 + random() % 8;
    for (std::size_t i = 0; i < length; ++i) typed.push_back(keys[random() % keys.size()]);
    typed += "<" + std::string(1, typed.front() == '<' ? 'a' : typed.front());
    SCOPED_TRACE(typed);
    in_answer += type_checked(typed);
    if (HasFatalFailure()) return;
    send(R"({"t":"KeyEvent","vk":27,"scan":1,"mods":0})");
    ASSERT_TRUE(settle());
  }
  EXPECT_GT(in_answer, 0u);
}

// The pages of the next letters go on from the composition's memo and leave it to the next key,
// which then starts from the rows of the keys typed so far instead of from nothing.
TEST_F(PagesAheadTyping, TheWorkBetweenKeysGoesOnWithTheCompositionsMemo) {
  switch_to("zh");
  type_checked("ni");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  ASSERT_GT(session_->pages_ahead->ahead_count(), 0u);
  const QueryMemoLease lease(session_->query_memo);
  ASSERT_NE(lease.memo(), nullptr) << "the work between keys let go of the memo";
  ASSERT_NE(lease.memo()->forward.graph, nullptr);
  EXPECT_EQ(lease.memo()->forward.last, 3u) << "the memo's last query was a page of three keys made ahead";
}

// The pages made after the list was expanded are still those of the first rows, which the next
// key asks for again.
TEST_F(PagesAheadTyping, PagesMadeAfterAnExpandedListAreThoseTheNextKeyAsksFor) {
  switch_to("zh");
  type_checked("ni");
  ASSERT_FALSE(HasFatalFailure());
  send(R"({"t":"KeyEvent","vk":40,"scan":80,"mods":0})");
  send(R"({"t":"KeyEvent","vk":40,"scan":80,"mods":0,"key_up":true})");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(session_->expanded);
  ASSERT_GT(session_->row_limit, kFirstRowLimit);
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  EXPECT_TRUE(press('h')) << "the page of nih was made for the expanded row count";
  expect_fresh_page("nih");
}

// What the user model learns between two keys makes the pages made before it stale: the next key
// waits for its own page instead.
TEST_F(PagesAheadTyping, APageMadeBeforeALearningWriteIsNeverTaken) {
  switch_to("zh");
  type_checked("ni");
  ASSERT_FALSE(HasFatalFailure());
  // Without the write, h takes the page made ahead, and Backspace the page shown before it.
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  EXPECT_TRUE(press('h'));
  expect_fresh_page("nih");
  EXPECT_TRUE(press('<'));
  expect_fresh_page("ni");
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  ASSERT_GT(session_->pages_ahead->ahead_count(), 0u);
  const auto engine = session_->engine;
  const auto before = engine_owner_view_revision(*engine);
  auto token = engine_prepare_commit_token(*engine, {"你好"}, {});
  ASSERT_TRUE(token.has_value()) << token.error();
  ASSERT_TRUE(engine_accept_commit_token(*engine, *token).has_value());
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  const auto after = engine_owner_view_revision(*engine);
  ASSERT_TRUE(before && after);
  ASSERT_NE(before->revision, after->revision);
  EXPECT_FALSE(press('h')) << "the page of nih was taken from before the write";
  expect_fresh_page("nih");
}

// After a commit the first letters of the next composition come with their pages, made once the
// commit's learning was written; a page made before a later write is not taken.
TEST_F(PagesAheadTyping, TheFirstLettersAfterACommitComeWithPagesOfTheLearnedView) {
  switch_to("zh");
  type_checked("nihao");
  ASSERT_FALSE(HasFatalFailure());
  commit();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  const auto next = engine_next_keys(*session_->engine, "");
  ASSERT_TRUE(next.has_value()) << next.error();
  const std::string first = *next;
  ASSERT_GE(first.size(), 2u);
  EXPECT_TRUE(press(first[0])) << "the first letter waited for its page";
  expect_fresh_page(first.substr(0, 1));
  send(R"({"t":"KeyEvent","vk":27,"scan":1,"mods":0})");
  ASSERT_TRUE(settle());

  type_checked("ni");
  ASSERT_FALSE(HasFatalFailure());
  commit();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  ASSERT_GT(session_->pages_ahead->ahead_count(), 0u);
  const auto engine = session_->engine;
  auto token = engine_prepare_commit_token(*engine, {"你好"}, {});
  ASSERT_TRUE(token.has_value()) << token.error();
  ASSERT_TRUE(engine_accept_commit_token(*engine, *token).has_value());
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  EXPECT_FALSE(press(first[1])) << "the page of the view before the write was taken";
  expect_fresh_page(first.substr(1, 1));
}

// The preview of a key made ahead is shown only with the settings it was made with: typo
// correction reads "sih" as one syllable, without it the h stands apart.
TEST_F(PagesAheadTyping, APreviewMadeAheadIsShownOnlyWithItsSettings) {
  switch_to("zh");
  type_checked("si");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(30s));
  auto changed = std::make_shared<Settings>(*session_->settings);
  changed->recall.typo_correction = !changed->recall.typo_correction;
  session_->settings = changed;
  press('h');
  expect_fresh_page("sih");
  EXPECT_EQ(shown_composing_, changed->recall.typo_correction ? "sih" : "si'h");
}

}  // namespace
}  // namespace tavn
