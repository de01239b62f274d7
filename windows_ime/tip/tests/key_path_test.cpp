// SPDX-License-Identifier: Apache-2.0
// Keys through the simulated framework into the text service, the service's scripted answers
// applied to the document, and what the service is told, as it decodes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "key_service_fixture.h"
#include "sim/box_layout.h"
#include "tip/tsf/input_scope.h"

namespace tavn::tip {
namespace {

using testing::eaten_reply;

constexpr std::uint32_t kVkA = 'A';
const std::string kUnderline = "  [composing: solid underline, COLOR_WINDOWTEXT]";

Response reply_of(const std::function<void(response::KeyResponse&)>& fill) {
  response::KeyResponse reply;
  reply.eaten = true;
  fill(reply);
  return Response{reply};
}

class KeyPathTest : public testing::KeyServiceTest {
 protected:
  // The service composes text first, as a key's answer would.
  void compose(sim::SimContext& context, std::string composing) {
    answer_real(reply_of([&](response::KeyResponse& r) { r.composing = composing; }));
    (void)host_.stroke(sim::KeyStroke{'N'});
    ASSERT_TRUE(service_->composition().active()) << line(context);
  }
  std::vector<request::KeyEvent> keys_since(std::size_t mark) const { return sent_of<request::KeyEvent>(mark); }
  // The real call of a press among them.
  std::optional<request::KeyEvent> real_press_since(std::size_t mark) const {
    for (const request::KeyEvent& key : keys_since(mark)) {
      if (!key.test_only && !key.key_up) return key;
    }
    return std::nullopt;
  }
};

TEST_F(KeyPathTest, AStoppedServiceNeverSwallowsAKey) {
  fake_.reset();
  service_fake_ = nullptr;
  start();
  sim::SimContext& document = open(u"");
  const std::vector<sim::KeyOffer> offers = host_.stroke(sim::KeyStroke{kVkA});
  ASSERT_FALSE(offers.empty());
  EXPECT_TRUE(offers[0].test_eaten) << "claimed so that the real call reconnects";
  EXPECT_TRUE(offers[0].real_called);
  EXPECT_FALSE(offers[0].eaten);
  EXPECT_EQ(line(document), "a|");
}

TEST_F(KeyPathTest, InAPasswordFieldEveryKeyPassesWithoutARequest) {
  start();
  contexts_.push_back(host_.new_document(u""));
  sim::SimContext& field = *contexts_.back();
  field.set_input_scopes(0, 0, {tsf::IS_PASSWORD});
  (void)host_.focus_document(field);
  const std::size_t mark = request_count();
  (void)host_.type_keys("ab");
  EXPECT_TRUE(keys_since(mark).empty());
  EXPECT_EQ(line(field), "ab|");
}

// One key's answer applied: the document before and after, and the key's eaten flag.
TEST_F(KeyPathTest, AnAnswerIsWrittenInOrderDeletionsCommitCaretComposition) {
  start();
  const struct {
    const char* name;
    std::u16string text;
    std::function<void(sim::SimContext&)> arrange;
    Response reply;
    std::string expected;
  } cases[] = {
      {"a commit and a composing letter", u"", {},
       reply_of([](response::KeyResponse& r) {
         r.commit_text = "你好";
         r.composing = "a";
         r.commit_token = 7;
       }),
       "你好⟨a⟩|" + kUnderline},
      // The selected text stays; the caret follows the commit.
      {"two units deleted before a selection", u"abcdef",
       [](sim::SimContext& c) { c.set_selection(3, 5); },
       reply_of([](response::KeyResponse& r) { r.delete_before = 2; }), "a|def"},
      {"two units deleted before a composition", u"xab",
       [this](sim::SimContext& c) { compose(c, "ni"); },
       reply_of([](response::KeyResponse& r) {
         r.delete_before = 2;
         r.commit_text = "";
       }),
       "x|"},
      {"the caret between brackets", u"",
       {}, reply_of([](response::KeyResponse& r) {
         r.commit_text = "()";
         r.caret_back = 1;
       }),
       "(|)"},
      {"an empty composing text", u"", [this](sim::SimContext& c) { compose(c, "ni"); },
       reply_of([](response::KeyResponse& r) { r.composing = ""; }), "|"},
      // The composition ends and the key, not eaten, is the application's.
      {"nothing, candidates not visible, while composing", u"",
       [this](sim::SimContext& c) { compose(c, "ni"); },
       Response{response::KeyResponse{}}, "a|"},
      {"a composing letter", u"", {}, reply_of([](response::KeyResponse& r) { r.composing = "n"; }),
       "⟨n⟩|" + kUnderline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimContext& document = open(c.text);
    if (c.arrange) c.arrange(document);
    answer_real(c.reply);
    const std::vector<sim::KeyOffer> offers = host_.stroke(sim::KeyStroke{kVkA});
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(line(document), c.expected);
    (void)document.terminate_all_compositions();
    (void)service_->composition().Forget();
  }
}

TEST_F(KeyPathTest, ACommitWithATokenIsReportedWithWhatTheDocumentHolds) {
  start();
  sim::SimContext& document = open(u"");
  answer_real(reply_of([](response::KeyResponse& r) {
    r.commit_text = "你好";
    r.composing = "a";
    r.commit_token = 7;
  }));
  const std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkA});
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].token, 7U);
  EXPECT_TRUE(reports[0].success);
  EXPECT_TRUE(reports[0].continue_input);
  ASSERT_TRUE(reports[0].applied.has_value());
  EXPECT_EQ(reports[0].applied->inserted_utf16, (Utf16Text{20320, 22909}));
  EXPECT_FALSE(reports[0].host_utf16.has_value()) << "a new composition follows the commit";
  EXPECT_EQ(line(document), "你好⟨a⟩|" + kUnderline);
}

TEST_F(KeyPathTest, AModifierIsClaimedExactlyWhenEatenAndAnEmptyAnswerLeavesTheDocumentAlone) {
  start();
  sim::SimContext& document = open(u"");
  compose(document, "ni");
  for (const bool eaten : {false, true}) {
    SCOPED_TRACE(eaten ? "eaten" : "not eaten");
    answer([eaten](const request::KeyEvent& key) {
      response::KeyResponse reply;
      reply.eaten = key.test_only && eaten;
      return Response{reply};
    });
    const std::vector<sim::KeyOffer> offers = host_.press(sim::KeyStroke{0x10});
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers[0].test_eaten != com::FALSE, eaten);
    EXPECT_EQ(offers[0].real_called, eaten);
    EXPECT_EQ(line(document), "⟨ni⟩|" + kUnderline);
    (void)host_.release(sim::KeyStroke{0x10});
  }
}

TEST_F(KeyPathTest, ABatchIsAppliedInOrderUntilTheFocusMoves) {
  start();
  sim::SimContext& document = open(u"");
  response::KeyBatch batch;
  batch.eaten = true;
  std::uint64_t token = 0;
  for (const char* text : {"a", "b", "c"}) {
    response::KeyResponse one;
    one.eaten = true;
    one.commit_text = text;
    one.commit_token = ++token;
    batch.responses.push_back(Response{one});
  }
  // The test phase leaves a batch unclaimed; the real call applies it.
  answer([batch](const request::KeyEvent&) { return Response{batch}; });
  tsf::BOOL eaten = com::TRUE;
  ASSERT_EQ(service_->OnTestKeyDown(&document, kVkA, 0x001E0001, &eaten), com::S_OK);
  EXPECT_EQ(eaten, com::FALSE);
  ASSERT_EQ(service_->OnKeyDown(&document, kVkA, 0x001E0001, &eaten), com::S_OK);
  EXPECT_EQ(eaten, com::TRUE);
  EXPECT_EQ(line(document), "abc|");

  // The focus report awaited after the first write: the rest is not written.
  sim::SimContext& other = open(u"");
  bool moved = false;
  other.on_range_write([&] {
    if (!moved) service_->RequestResync();
    moved = true;
  });
  answer([batch](const request::KeyEvent&) { return Response{batch}; });
  const std::size_t mark = request_count();
  ASSERT_EQ(service_->OnKeyDown(&other, kVkA, 0x001E0001, &eaten), com::S_OK);
  EXPECT_EQ(line(other), "a|");
  // The rest is not even tried: only the first commit is reported.
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].token, 1U);
}

TEST_F(KeyPathTest, TheCandidateSpaceIsToldOnlyWhileTheCaretStaysAfterIt) {
  start();
  sim::SimContext& document = open(u"");
  answer_real(reply_of([](response::KeyResponse& r) {
    r.commit_text = "你好 ";
    r.candidate_space = true;
  }));
  (void)host_.stroke(sim::KeyStroke{kVkA});
  ASSERT_EQ(line(document), "你好 |");
  std::size_t mark = request_count();
  answer_real(Response{response::KeyResponse{}});
  (void)host_.stroke(sim::KeyStroke{'B'});
  std::optional<request::KeyEvent> press = real_press_since(mark);
  ASSERT_TRUE(press.has_value());
  EXPECT_TRUE(press->candidate_space);

  // A commit that ends in no space leaves none to take back.
  answer_real(reply_of([](response::KeyResponse& r) {
    r.commit_text = "好";
    r.candidate_space = true;
  }));
  (void)host_.stroke(sim::KeyStroke{kVkA});
  mark = request_count();
  answer_real(Response{response::KeyResponse{}});
  (void)host_.stroke(sim::KeyStroke{'B'});
  press = real_press_since(mark);
  ASSERT_TRUE(press.has_value());
  EXPECT_FALSE(press->candidate_space);

  // The same again after the caret moved away: the space is gone for good.
  answer_real(reply_of([](response::KeyResponse& r) {
    r.commit_text = "你好 ";
    r.candidate_space = true;
  }));
  (void)host_.stroke(sim::KeyStroke{kVkA});
  host_.application_set_caret(document, 0);
  mark = request_count();
  answer_real(Response{response::KeyResponse{}});
  (void)host_.stroke(sim::KeyStroke{'B'});
  press = real_press_since(mark);
  ASSERT_TRUE(press.has_value());
  EXPECT_FALSE(press->candidate_space);
}

TEST_F(KeyPathTest, AnAnswerOvertakenByAFocusChangeWritesNothingAndSaysSo) {
  start();
  for (const bool token : {true, false}) {
    SCOPED_TRACE(token ? "with a commit token" : "without one");
    sim::SimContext& document = open(u"ab");
    answer_real(reply_of([token](response::KeyResponse& r) {
      r.commit_text = "你";
      if (token) r.commit_token = 9;
    }));
    // The focus's report is taken away while the key is read: the answer comes for a focus
    // that is no longer current.
    bool once = false;
    document.on_selection_read([&] {
      if (!once && service_->writing()) service_->RequestResync();
      once = once || service_->writing();
    });
    const std::size_t mark = request_count();
    (void)host_.press(sim::KeyStroke{kVkA});
    document.on_selection_read(nullptr);
    EXPECT_EQ(line(document), "ab|");
    if (token) {
      const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
      ASSERT_EQ(reports.size(), 1U);
      EXPECT_FALSE(reports[0].success);
      EXPECT_FALSE(reports[0].continue_input);
      // Only the resync's own report follows, with the text before the caret; the lost answer
      // sends no bare FocusChanged of its own.
      for (const request::FocusChanged& change : sent_of<request::FocusChanged>(mark)) {
        EXPECT_TRUE(change.host_utf16.has_value());
      }
    } else {
      EXPECT_TRUE(sent_of<request::CommitApplied>(mark).empty());
      const std::vector<request::FocusChanged> changes = sent_of<request::FocusChanged>(mark);
      ASSERT_FALSE(changes.empty());
      EXPECT_FALSE(changes[0].host_utf16.has_value());
      EXPECT_EQ(changes[0].focused, service_->has_focus());
    }
  }
}

TEST_F(KeyPathTest, APendingFocusReportGoesBeforeTheKey) {
  start();
  sim::SimContext& field = open(u"ab", sim::DocumentWindow{"", true});
  (void)send_message(host_.document_window(field), 0x0300 /* WM_CUT */, 0, 0);
  ASSERT_TRUE(service_->focus_report_pending());
  answer_real(Response{response::KeyResponse{}});
  const std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkA});
  const std::vector<std::string_view> order = names(mark);
  const auto focus = std::find(order.begin(), order.end(), "FocusChanged");
  ASSERT_NE(focus, order.end());
  EXPECT_NE(std::find(focus, order.end(), "KeyEvent"), order.end());
  EXPECT_EQ(std::find(order.begin(), focus, "KeyEvent"), focus) << "no key before the focus";
}

TEST_F(KeyPathTest, AComposingAnswerReportsTheCaret) {
  start();
  sim::SimContext& document = open(u"");
  document.create_layout(sim::BoxLayout{100, 200, 10, 20, 0});
  answer_real(reply_of([](response::KeyResponse& r) { r.composing = "n"; }));
  const std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{'N'});
  EXPECT_EQ(line(document), "⟨n⟩|" + kUnderline);
  const std::vector<std::string_view> order = names(mark);
  const auto key = std::find(order.begin(), order.end(), "KeyEvent");
  ASSERT_NE(key, order.end());
  EXPECT_NE(std::find(key, order.end(), "CaretRect"), order.end());
}

TEST_F(KeyPathTest, TheModeAnAnswerAsksForIsWrittenAfterTheSession) {
  start();
  sim::SimContext& document = open(u"");
  ASSERT_TRUE(service_->native_mode());
  answer_real(reply_of([](response::KeyResponse& r) { r.requested_native_mode = false; }));
  std::vector<sim::KeyOffer> offers = host_.stroke(sim::KeyStroke{kVkA});
  EXPECT_FALSE(service_->native_mode());
  EXPECT_EQ(host_.open_close_compartment().value(), 0);
  EXPECT_TRUE(offers[0].eaten);

  // A write that fails is the key's failure: the key keeps the service's decision.
  host_.open_close_compartment().fail_set_value(com::E_FAIL);
  answer_real(reply_of([](response::KeyResponse& r) { r.requested_native_mode = true; }));
  offers = host_.stroke(sim::KeyStroke{kVkA});
  EXPECT_TRUE(offers[0].eaten);
  EXPECT_EQ(line(document), "|");
}

TEST_F(KeyPathTest, AServiceOnALanguageWithoutAProfileLeavesTheKeysToTheApplication) {
  service_language("bo");
  start();
  sim::SimContext& document = open(u"");
  answer_real(eaten_reply());
  (void)host_.type_keys("ab");
  EXPECT_EQ(line(document), "ab|");
  EXPECT_TRUE(sent_of<request::KeyEvent>().empty());
}

TEST_F(KeyPathTest, TheKeyEventCarriesTheKeysFactsAndTheTextBeforeOnlyForARealPress) {
  start();
  (void)open(u"你好");
  answer_real(Response{response::KeyResponse{}});
  std::size_t mark = request_count();
  (void)host_.press(sim::KeyStroke{kVkA});
  std::vector<request::KeyEvent> keys = keys_since(mark);
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_TRUE(keys[0].test_only);
  EXPECT_FALSE(keys[0].host_utf16.has_value());
  EXPECT_FALSE(keys[1].test_only);
  EXPECT_EQ(keys[1].vk, kVkA);
  EXPECT_EQ(keys[1].scan, 0x1EU);
  EXPECT_EQ(keys[1].key_flags & 0x00FF0000U, 0x001E0000U);
  EXPECT_EQ(keys[1].lang_hint, std::optional<std::string>("zh"));
  EXPECT_EQ(keys[1].host_utf16, (std::optional<Utf16Text>{Utf16Text{20320, 22909}}));
  EXPECT_TRUE(keys[1].document_start);
  EXPECT_TRUE(service_->last_key().armed);
  EXPECT_EQ(service_->last_key().vk, kVkA);

  // An extended key's modifier word has 0x40; a release is told as one and sends no text.
  mark = request_count();
  (void)host_.release(sim::KeyStroke{kVkA});
  (void)host_.stroke(sim::KeyStroke{0x25 /* Left */});
  keys = keys_since(mark);
  ASSERT_FALSE(keys.empty());
  EXPECT_TRUE(keys[0].key_up);
  EXPECT_FALSE(keys[0].host_utf16.has_value());
  bool extended_seen = false;
  for (const request::KeyEvent& key : keys) extended_seen |= key.vk == 0x25 && (key.mods & 0x40) != 0;
  EXPECT_TRUE(extended_seen);
  EXPECT_LE(keys_since(mark).size(), 6U);
}

TEST_F(KeyPathTest, AShortcutTheServiceLeavesAloneIsAskedTwiceAndReachesTheApplication) {
  start();
  sim::SimContext& document = open(u"ab");
  answer([](const request::KeyEvent&) { return Response{response::KeyResponse{}}; });
  const std::size_t mark = request_count();
  host_.press(sim::KeyStroke{0x11});
  const std::vector<sim::KeyOffer> offers = host_.stroke(sim::KeyStroke{'Z'});
  host_.release(sim::KeyStroke{0x11});
  ASSERT_FALSE(offers.empty());
  EXPECT_FALSE(offers[0].test_eaten) << "no composition, nothing of the text service's pending";
  // At most three KeyEvents for one key; here the pre-test and the key's own test call.
  std::size_t z_presses = 0;
  for (const request::KeyEvent& key : keys_since(mark)) z_presses += key.vk == 'Z' && !key.key_up ? 1 : 0;
  EXPECT_LE(z_presses, 3U);
  EXPECT_FALSE(service_->last_key().armed && service_->last_key().vk == 'Z') << "a shortcut letter is not recorded";
  EXPECT_EQ(line(document), "ab|");
}

TEST_F(KeyPathTest, TheLastKeyLetThroughIsRecordedButNotDuringAReplayNorAShortcutLetter) {
  start();
  (void)open(u"ab");
  answer(
      [](const request::KeyEvent&) { return Response{response::KeyResponse{}}; });  // every key left alone
  const struct {
    const char* name;
    std::uint32_t vk;
    bool ctrl;
    bool replaying;
    bool recorded;
  } cases[] = {
      {"a letter", 'A', false, false, true},
      {"Ctrl+Left", 0x25, true, false, true},
      {"Ctrl+Backspace", 0x08, true, false, true},
      {"Ctrl+Z", 'Z', true, false, false},
      {"a letter during a host key replay", 'A', false, true, false},
      {"Shift", 0x10, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service_->last_key() = LastKey{};
    service_->replay_in_flight() = c.replaying;
    if (c.ctrl) (void)host_.press(sim::KeyStroke{0x11});
    (void)host_.press(sim::KeyStroke{c.vk});
    (void)host_.release(sim::KeyStroke{c.vk});
    if (c.ctrl) (void)host_.release(sim::KeyStroke{0x11});
    service_->replay_in_flight() = false;
    EXPECT_EQ(service_->last_key().armed, c.recorded);
    if (c.recorded) {
      EXPECT_EQ(service_->last_key().vk, c.vk);
    }
  }
}

TEST_F(KeyPathTest, TheKeySinksFocusMarksTheStateForAResyncAndItsLossClosesTheCandidates) {
  start();
  sim::SimContext& document = open(u"ab");
  service_->shortcut_presses().down['A'] = 1;
  std::uint64_t epoch = service_->focus_epoch();
  std::size_t mark = request_count();
  ASSERT_EQ(service_->OnSetFocus(com::TRUE), com::S_OK);
  EXPECT_TRUE(service_->resync_needed());
  EXPECT_TRUE(service_->focus_report_pending());
  EXPECT_TRUE(service_->has_focus());
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);
  EXPECT_EQ(service_->shortcut_presses().down['A'], 0);
  EXPECT_EQ(request_count(), mark) << "gaining the focus sends nothing by itself";

  // A voice hold on: its end, then the candidates closed.
  service_->voice_hold() = true;
  epoch = service_->focus_epoch();
  mark = request_count();
  ASSERT_EQ(service_->OnSetFocus(com::FALSE), com::S_OK);
  EXPECT_FALSE(service_->has_focus());
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);
  EXPECT_FALSE(service_->voice_hold());
  const std::vector<std::string_view> order = names(mark);
  ASSERT_EQ(order.size(), 2U);
  EXPECT_EQ(order[0], "PreservedKey");
  EXPECT_EQ(order[1], "CandidateAction");

  tsf::BOOL eaten = com::TRUE;
  EXPECT_EQ(service_->OnPreservedKey(&document, com::GUID{}, nullptr), com::E_INVALIDARG);
  EXPECT_EQ(service_->OnPreservedKey(&document, com::GUID{}, &eaten), com::S_OK);
  EXPECT_EQ(eaten, com::FALSE) << "no preserved key has an action";
}

TEST_F(KeyPathTest, AKeyLetThroughToATransitoryWindowIsTheApplicationsEditAndAnEatenOneIsNot) {
  start();
  sim::SimContext& field = open(u"", sim::DocumentWindow{"", true});
  ASSERT_NE(service_->subclassed_window(), 0U);
  for (const bool eaten : {false, true}) {
    SCOPED_TRACE(eaten ? "eaten" : "let through");
    service_->UpdateInputScope(&field);
    ASSERT_FALSE(service_->focus_report_pending());
    answer([eaten](const request::KeyEvent& key) {
      response::KeyResponse reply;
      reply.eaten = eaten && !key.key_up;
      return Response{reply};
    });
    const std::uint64_t epoch = service_->focus_epoch();
    // F5: a key the application acts on by itself, without typing into the document.
    const std::vector<sim::KeyOffer> offers = host_.press(sim::KeyStroke{0x74});
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers[0].reached_window, !eaten);
    EXPECT_EQ(service_->focus_epoch(), eaten ? epoch : epoch + 1);
    EXPECT_EQ(service_->focus_report_pending(), !eaten);
    (void)host_.release(sim::KeyStroke{0x74});
  }
}

}  // namespace
}  // namespace tavn::tip
