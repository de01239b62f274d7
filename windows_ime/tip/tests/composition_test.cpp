// SPDX-License-Identifier: Apache-2.0
// The text service's writes into a document, as the application shows them: the composition
// between ⟨⟩, the caret as |, and the composing underline as the module describes it.
#include "composition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "foreground_window.h"
#include "range_text.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "text_service_fixture.h"

namespace tavn::tip {
namespace {

// Drives the text service's composition against a simulated application and checks the document,
// the HRESULT and whether a composition is still active. A test activates the service with
// start(), then makes each write inside a read-write edit session, whose cookie the write needs.
// In these tests S_OK is a write that stands, S_FALSE one given up or not applicable, and a
// failure code a refusal by the host. Hooks in the simulated context run code in the middle of a
// write, which is how a focus change or an application's edit overtakes it.
const std::string kUnderline = "  [composing: solid underline, COLOR_WINDOWTEXT]";

class CompositionTest : public testing::TextServiceTest {
 protected:
  void SetUp() override {
    TextServiceTest::SetUp();
    context_ = host_.focus_new_document(u"");
  }
  void TearDown() override {
    // A composition still open holds its owner: the application ends it as the document goes.
    (void)context_->terminate_all_compositions();
    (void)host_.unload_text_service();
    context_.reset();
    TextServiceTest::TearDown();
  }

 public:
  // The table's rows write through the fixture.
  void start() {
    ASSERT_TRUE(host_.activate_text_service(service_, 0).has_value());
    // A channel opened by the first report asks for another: the service knows nothing yet.
    if (service_->focus_report_pending()) service_->UpdateInputScope(context_.get());
  }
  void document(const std::u16string& text, std::size_t caret) {
    context_->replace_text(0, context_->text().size(), text);
    context_->set_selection(caret, caret);
  }
  // One write in a session of its own; its result.
  HRESULT write(const std::function<HRESULT(Composition&, tsf::TfEditCookie)>& body) {
    // Stays E_FAIL if the session never runs the body, so a refused session cannot pass as a
    // write.
    HRESULT result = com::E_FAIL;
    // The session has to run before this call returns: the lambda refers to locals, and result is
    // read right after.
    sim::fixtures::run_session(*context_, host_.client_id(), tsf::TF_ES_READWRITE,
                               [&](tsf::TfEditCookie cookie) { result = body(service_->composition(), cookie); });
    return result;
  }
  HRESULT set_text(std::u16string_view text, std::uint64_t capture = 0) {
    return write([&](Composition& c, tsf::TfEditCookie cookie) { return c.SetText(context_.get(), cookie, text, capture); });
  }
  // delete_before counts what goes in front of the composition or caret, caret_back how far the
  // caret ends before the end of the committed text.
  HRESULT commit(std::u16string_view text, std::uint32_t delete_before, std::uint32_t caret_back) {
    return write([&](Composition& c, tsf::TfEditCookie cookie) {
      return c.Commit(context_.get(), cookie, text, delete_before, caret_back, nullptr, nullptr);
    });
  }
  std::string line() const { return host_.render_document(*context_); }

  com::ComPtr<sim::SimContext> context_;
};

// A row sets the document, opens a composition if it names one, then makes its write. With x
// before the composition ab, committing C with one deletion replaces ab and also takes x, leaving
// C|: the deletion counts from the composition's start, not from the caret behind it. With () and
// caret_back 1 the caret ends at 2 - 1 = 1, between the brackets.
TEST_F(CompositionTest, WritesAsTheApplicationShowsThem) {
  using Write = std::function<HRESULT(CompositionTest&)>;
  const struct {
    const char* name;
    std::u16string text;
    std::size_t caret;
    std::u16string composing;  // set first, when not empty
    Write write;
    HRESULT result;
    std::string line;
  } cases[] = {
      {"an empty text and no composition", u"ab", 2, u"", [](CompositionTest& t) { return t.set_text(u""); }, com::S_OK,
       "ab|"},
      {"a composing text", u"", 0, u"", [](CompositionTest& t) { return t.set_text(u"ni"); }, com::S_OK,
       "⟨ni⟩|" + kUnderline},
      {"a composing text replaced", u"你", 1, u"ni", [](CompositionTest& t) { return t.set_text(u"hao"); }, com::S_OK,
       "你⟨hao⟩|" + kUnderline},
      {"an empty text ends the composition", u"你", 1, u"ni", [](CompositionTest& t) { return t.set_text(u""); },
       com::S_OK, "你|"},
      {"a commit deleting the character before the composition", u"x", 1, u"ab",
       [](CompositionTest& t) { return t.commit(u"C", 1, 0); },
       com::S_OK, "C|"},
      {"a commit with the caret one back", u"", 0, u"k",
       [](CompositionTest& t) { return t.commit(u"()", 0, 1); },
       com::S_OK, "(|)"},
      {"a commit without a composition replaces the selection", u"ab", 1, u"",
       [](CompositionTest& t) { return t.commit(u"好", 0, 0); },
       com::S_OK, "a好|b"},
      {"a commit with a deletion before the caret", u"ab", 2, u"",
       [](CompositionTest& t) { return t.commit(u"", 1, 0); },
       com::S_OK, "a|"},
      {"a commit and the next composition", u"", 0, u"nihao",
       [](CompositionTest& t) {
         // One session both turns nihao into 你好 and opens the next composition behind it, so only
         // a is left composing.
         return t.write([&](Composition& c, tsf::TfEditCookie cookie) {
           return c.CommitAndCompose(t.context_.get(), cookie, u"你好", u"a", 0, nullptr, nullptr);
         });
       },
       com::S_OK, "你好⟨a⟩|" + kUnderline},
      {"a composition ended", u"", 0, u"ni",
       [](CompositionTest& t) {
         return t.write([&](Composition& c, tsf::TfEditCookie cookie) { return c.End(t.context_.get(), cookie); });
       },
       com::S_OK, "ni|"},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document(c.text, c.caret);
    if (!c.composing.empty()) {
      ASSERT_EQ(set_text(c.composing), com::S_OK);
    }
    EXPECT_EQ(c.write(*this), c.result);
    EXPECT_EQ(line(), c.line);
    // Whatever is left ends before the next row.
    (void)write([&](Composition& composition, tsf::TfEditCookie cookie) { return composition.End(context_.get(), cookie); });
  }
}

// The range must cover 你好 alone, without the a composed behind it. It is read inside the session,
// since the cookie is good for no longer than that.
TEST_F(CompositionTest, ACommitAndComposeGivesTheCommittedRange) {
  start();
  ASSERT_EQ(set_text(u"nihao"), com::S_OK);
  std::optional<std::u16string> committed_text;
  bool committed = false;
  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) {
              com::ComPtr<tsf::ITfRange> range;
              const HRESULT result = c.CommitAndCompose(context_.get(), cookie, u"你好", u"a", 0, &range, &committed);
              committed_text = ReadWholeRange(range.get(), cookie);
              return result;
            }),
            com::S_OK);
  EXPECT_TRUE(committed);
  EXPECT_EQ(committed_text, u"你好");
}

// The composition holds 你a when its start is to move past 你. If the host refuses the move, the
// composition must not stay over committed text, so it is ended: the text is kept, neither side
// has a composition left, and the host's E_FAIL comes back.
TEST_F(CompositionTest, AComposingStartTheHostWillNotMoveEndsTheOldCompositionWithTheJoinedTextLeft) {
  start();
  ASSERT_EQ(set_text(u"ni"), com::S_OK);
  context_->fail_composition_shift_start(com::E_FAIL);
  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) {
              return c.CommitAndCompose(context_.get(), cookie, u"你", u"a", 0, nullptr, nullptr);
            }),
            com::E_FAIL);
  EXPECT_EQ(line(), "你a|");
  EXPECT_FALSE(service_->composition().active());
  EXPECT_TRUE(context_->compositions().empty());
}

// Two things must match before voice text is removed: the capture number it was set with and the
// text itself. Capture 4 against 5 leaves the document alone; 5 removes 语音 and ends the
// composition.
TEST_F(CompositionTest, AVoiceTextIsTakenBackOnlyAsItWasGiven) {
  start();
  document(u"ab", 2);
  ASSERT_EQ(set_text(u"语音", 5), com::S_OK);
  EXPECT_EQ(service_->composition().capture(), 5U);
  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) { return c.CancelVoice(context_.get(), cookie, 4); }),
            com::S_FALSE);
  EXPECT_EQ(line(), "ab⟨语音⟩|" + kUnderline);

  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) { return c.CancelVoice(context_.get(), cookie, 5); }),
            com::S_OK);
  EXPECT_EQ(line(), "ab|");
  EXPECT_FALSE(service_->composition().active());

  // The user changed the voice text meanwhile: it is the user's now.
  ASSERT_EQ(set_text(u"语音", 5), com::S_OK);
  // Position 2 to 3 is 语, as ab takes 0 and 1. The capture number still matches, so the changed
  // text alone makes the cancel answer S_FALSE.
  context_->replace_text(2, 3, u"X");
  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) { return c.CancelVoice(context_.get(), cookie, 5); }),
            com::S_FALSE);
  EXPECT_EQ(line(), "ab⟨X音⟩|" + kUnderline);
}

// The underline is attached through an atom the category manager gives for the attribute's GUID.
// Without the manager the write still succeeds and only the decoration is missing.
TEST_F(CompositionTest, WithoutTheCategoryManagerTheTextIsComposedWithoutUnderline) {
  host_.set_category_mgr_present(false);
  start();
  ASSERT_EQ(set_text(u"ni"), com::S_OK);
  EXPECT_EQ(line(), "⟨ni⟩|");
}

// With nothing composing, EndAsync answers S_OK and the host's count of session requests must not
// move. With a composition it needs a session, as the caller has no cookie to give; here that
// session has run when the call returns.
TEST_F(CompositionTest, EndingFromOutsideASessionRunsOneOnlyWithAComposition) {
  start();
  const std::size_t requests = host_.edit_sessions().requests();
  EXPECT_EQ(service_->composition().EndAsync(host_.client_id()), com::S_OK);
  EXPECT_EQ(host_.edit_sessions().requests(), requests);
  ASSERT_EQ(set_text(u"ni"), com::S_OK);
  EXPECT_EQ(service_->composition().EndAsync(host_.client_id()), com::S_OK);
  EXPECT_EQ(line(), "ni|");
  EXPECT_FALSE(service_->composition().active());
}

// Overtaken writes: before the write nothing is touched; after it, the composition ends rather
// than stay over text the application changed.
TEST_F(CompositionTest, AWriteOvertakenByAFocusChangeIsAbandonedOrEndsTheComposition) {
  testing::ForegroundWindow windows{"CompositionTestWindow"};
  windows.make();
  start();
  // Runs while the service asks where to insert, before any text is written; the new window takes
  // the foreground.
  context_->on_insertion_query([&] { windows.make(10, 10); });
  EXPECT_EQ(set_text(u"ni"), com::S_FALSE);
  EXPECT_EQ(context_->text(), u"") << "nothing written";
  // Removed so that the next write gets as far as the text before it is overtaken.
  context_->on_insertion_query(nullptr);

  context_->on_range_write([&] { windows.make(20, 20); });
  EXPECT_EQ(set_text(u"ni"), com::S_FALSE);
  EXPECT_EQ(line(), "ni|");
  EXPECT_FALSE(service_->composition().active());
  EXPECT_TRUE(context_->compositions().empty());
}

// A language switch and a mode switched off end the composition and leave its text in the
// document; deactivation only drops the service's own hold on it.
TEST_F(CompositionTest, SwitchingTheLanguageOrTheModeOffEndsTheCompositionAndDeactivationForgetsIt) {
  start();
  ASSERT_EQ(set_text(u"ni"), com::S_OK);
  ASSERT_TRUE(service_->SetLanguage("mvf"));
  EXPECT_EQ(line(), "ni|");

  ASSERT_EQ(set_text(u"hao"), com::S_OK);
  host_.open_close_compartment().write_as_holder(0);
  EXPECT_EQ(line(), "nihao|");
  // Open again, so that the later write of 0 is once more a change.
  host_.open_close_compartment().write_as_holder(1);

  // A document that refuses the session: the failure is logged.
  ASSERT_EQ(set_text(u"a"), com::S_OK);
  tsf::TF_STATUS read_only;
  read_only.dwDynamicFlags = tsf::TF_SD_READONLY;
  context_->set_status(read_only);
  // The switch itself succeeds although the composition could not be ended.
  ASSERT_TRUE(service_->SetLanguage("zh"));
  EXPECT_TRUE(logged("切换语种时结束组字失败 hr=0x80040209"));
  context_->set_status(tsf::TF_STATUS{});
  ASSERT_EQ(set_text(u"b"), com::S_OK);
  context_->set_status(read_only);
  host_.open_close_compartment().write_as_holder(0);
  EXPECT_TRUE(logged("系统输入模式关闭后组字收口失败 hr=0x80040209"));
  context_->set_status(tsf::TF_STATUS{});

  host_.open_close_compartment().write_as_holder(1);
  ASSERT_EQ(set_text(u"c"), com::S_OK);
  const std::size_t live = context_->compositions().size();
  ASSERT_EQ(host_.unload_text_service().deactivated, com::S_OK);
  EXPECT_FALSE(service_->composition().active());
  EXPECT_EQ(context_->compositions().size(), live) << "forgotten, not ended: the framework ends it";
}

// The end comes from the application, so the service has to notice it, drop its composition and
// send a request to close the candidates. The fake service is in place before start(), to be there
// for activation; it answers a CandidateAction with a KeyResponse and, apart from the Hello, the
// rest with an Ack.
TEST_F(CompositionTest, ACompositionTheApplicationEndsIsForgottenAndTheCandidatesClosed) {
  testing::FakeService& service = serve([](const std::string& request) -> std::optional<std::string> {
    if (request.find(R"("t":"Hello")") != std::string::npos) return testing::hello_ack();
    return testing::frame(request.find(R"("t":"CandidateAction")") != std::string::npos ? R"({"t":"KeyResponse"})"
                                                                                          : R"({"t":"Ack"})");
  });
  start();
  ASSERT_EQ(set_text(u"ni"), com::S_OK);
  ASSERT_TRUE(context_->terminate_composition(0));
  EXPECT_FALSE(service_->composition().active());
  EXPECT_TRUE(logged("组字被外部终止"));
  ASSERT_FALSE(service.requests().empty());
  EXPECT_EQ(service.requests().back(), R"({"t":"CandidateAction","action":"close","index":0,"delta":0})");
  EXPECT_EQ(context_->text(), u"ni") << "the text is the application's now";
}

TEST_F(CompositionTest, ACompositionRestoredOnARangeIsUnderlinedAndOnlyWhenNoneIsActive) {
  start();
  document(u"abc", 3);
  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) {
              // Ranges are half-open: {1, 3} of abc is bc. detach and adopt pass the new range's
              // reference on without adding one.
              const auto range = com::ComPtr<tsf::ITfRange>::adopt(sim::SimRange::create(*context_, {1, 3}).detach());
              return c.StartOnRange(context_.get(), cookie, range.get());
            }),
            com::S_OK);
  EXPECT_EQ(line(), "a⟨bc⟩|" + kUnderline);
  // A second start is refused while bc is composing, even on text outside it.
  EXPECT_EQ(write([&](Composition& c, tsf::TfEditCookie cookie) {
              const auto range = com::ComPtr<tsf::ITfRange>::adopt(sim::SimRange::create(*context_, {0, 1}).detach());
              return c.StartOnRange(context_.get(), cookie, range.get());
            }),
            com::S_FALSE);
}

// The application's shortcut begins in the middle of SetText, with ni already behind abc. If the
// document stays as the write left it, so does the composition. If a becomes Q, the write answers
// S_FALSE and the composition ends, with both changes kept: Qbcni.
TEST_F(CompositionTest, AShortcutDuringAWriteKeepsTheCompositionOnlyOverTheDocumentTheWriteLeft) {
  testing::ForegroundWindow windows{"CompositionTestWindow"};
  windows.make();
  start();
  const struct {
    const char* name;
    std::function<void()> meanwhile;
    HRESULT result;
    bool composing;
    std::u16string text;
  } cases[] = {
      {"the shortcut changed nothing", [] {}, com::S_OK, true, u"abcni"},
      {"it changed a character elsewhere", [&] { context_->replace_text(0, 1, u"Q"); }, com::S_FALSE, false, u"Qbcni"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)context_->terminate_all_compositions();
    document(u"abc", 3);
    // The hook is installed before the session exists, so it reads the cookie through live, which
    // the body fills in before it writes.
    tsf::TfEditCookie live = 0;
    bool once = true;
    // The application runs its shortcut while the text service writes.
    context_->on_range_write([&] {
      // exchange gives the old value and stores false: the first range write goes on, a later one
      // returns at once.
      if (!std::exchange(once, false)) return;
      service_->BeginApplicationShortcut(context_.get(), live, false);
      c.meanwhile();
    });
    const HRESULT result = write([&](Composition& composition, tsf::TfEditCookie cookie) {
      live = cookie;
      return composition.SetText(context_.get(), cookie, u"ni", 0);
    });
    // The hook refers to live, once and c, which end with this row.
    context_->on_range_write(nullptr);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(service_->composition().active(), c.composing);
    EXPECT_EQ(context_->text(), c.text);
  }
}

// A shortcut is judged against the document text remembered when it began. The service's own
// writes must update that text, or they would look like the application's: it goes from abc to
// abcni with SetText and to abc你 with the commit.
TEST_F(CompositionTest, AWriteWhileAShortcutIsPendingIsWhatTheShortcutComparesAgainst) {
  testing::ForegroundWindow windows{"CompositionTestWindow"};
  windows.make();
  start();
  document(u"abc", 3);
  sim::fixtures::run_read_session(*context_, host_.client_id(), [&](tsf::TfEditCookie cookie) {
    service_->BeginApplicationShortcut(context_.get(), cookie, false);
  });
  ASSERT_TRUE(service_->shortcut_target());
  EXPECT_EQ(service_->shortcut_target()->document, u"abc");
  EXPECT_EQ(set_text(u"ni"), com::S_OK);
  EXPECT_EQ(service_->shortcut_target()->document, u"abcni") << "the text service's own write is not the application's";
  EXPECT_EQ(commit(u"你", 0, 0), com::S_OK);
  EXPECT_EQ(service_->shortcut_target()->document, u"abc你");
}

}  // namespace
}  // namespace tavn::tip
