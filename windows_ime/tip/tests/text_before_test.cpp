// SPDX-License-Identifier: Apache-2.0
// The text before the caret as the service gets it with a focus report or a key, and the space
// the text service committed after a candidate.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "focus_fixture.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "tip/tsf/input_scope.h"

namespace tavn::tip {
namespace {

// The helpers each open a read session of their own under the host's client id, call the service
// with its cookie and bring the result out through a captured local. They must not be called from
// inside another session's body.
class TextBeforeTest : public testing::FocusTest {
 protected:
  // The defaults are also what a refused read is expected to leave: not ok, no text, and no claim
  // to have reached the start.
  struct Read {
    bool ok = false;
    std::u16string text;
    bool document_start = false;
  };
  Read read(sim::SimContext& context) {
    Read result;
    sim::fixtures::run_session(context, host_.client_id(), tsf::TF_ES_READ, [&](tsf::TfEditCookie cookie) {
      result.ok = service_->CollectTextBefore(&context, cookie, &result.text, &result.document_start);
    });
    return result;
  }
  bool candidate_space(sim::SimContext& context) {
    bool space = false;
    sim::fixtures::run_session(context, host_.client_id(), tsf::TF_ES_READ,
                               [&](tsf::TfEditCookie cookie) { space = service_->IsCandidateSpace(&context, cookie); });
    return space;
  }
  // The range [start, end) stands for the text just committed. Whether anything is tracked depends
  // on its last unit and on where the caret is, so tests set the caret first.
  void track(sim::SimContext& context, std::size_t start, std::size_t end) {
    const auto committed = com::ComPtr<tsf::ITfRange>::adopt(sim::SimRange::create(context, {start, end}).detach());
    sim::fixtures::run_session(context, host_.client_id(), tsf::TF_ES_READ, [&](tsf::TfEditCookie cookie) {
      service_->TrackCandidateSpace(&context, cookie, committed.get());
    });
  }
};

TEST_F(TextBeforeTest, AtMost64UnitsBeforeACaretAndWhetherTheyReachTheStart) {
  start();
  // Six units over the limit of 64: the read must drop the first six and so report that it did not
  // reach the start.
  const std::u16string seventy(70, u'字');
  const struct {
    const char* name;
    std::u16string text;
    // Left empty where the document is read as opened, with the caret after its last unit; the
    // loop tests for that before calling it.
    std::function<void(sim::SimContext&)> arrange;
    Read expected;
  } cases[] = {
      {"a short text", u"你好", {}, {true, u"你好", true}},
      {"an empty document", u"", {}, {true, u"", true}},
      {"70 characters", seventy, {}, {true, std::u16string(64, u'字'), false}},
      {"the caret inside", u"abcdef", [](sim::SimContext& c) { c.set_selection(2, 2); }, {true, u"ab", true}},
      {"a selection", u"abcdef", [](sim::SimContext& c) { c.set_selection(1, 3); }, {false, u"", false}},
      {"a password field", u"pw",
       [](sim::SimContext& c) { c.set_input_scopes(0, 2, {tsf::IS_PASSWORD}); }, {false, u"", false}},
      {"a telephone number field", u"0123",
       [](sim::SimContext& c) { c.set_input_scopes(0, 4, {tsf::IS_TELEPHONE_FULLTELEPHONENUMBER}); }, {false, u"", false}},
      {"a transitory context", u"ab",
       [](sim::SimContext& c) {
         // The flag is added to a copy of the present status, so the context's other flags stay as
         // they were.
         tsf::TF_STATUS status = c.status();
         status.dwStaticFlags |= tsf::TF_SS_TRANSITORY;
         c.set_status(status);
       },
       {false, u"", false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A document for each case, so a selection, scope or status set by one does not carry over
    // into the next.
    sim::SimContext& context = open(c.text);
    if (c.arrange) c.arrange(context);
    const Read got = read(context);
    EXPECT_EQ(got.ok, c.expected.ok);
    EXPECT_EQ(got.text, c.expected.text);
    EXPECT_EQ(got.document_start, c.expected.document_start);
  }
}

TEST_F(TextBeforeTest, NothingIsReadDuringACompositionOrInSecureMode) {
  start();
  sim::SimContext& context = open(u"ab");
  // A composition changes the document's text, so this session needs write access, unlike the
  // helpers' sessions.
  sim::fixtures::run_session(context, host_.client_id(), tsf::TF_ES_READWRITE, [&](tsf::TfEditCookie cookie) {
    ASSERT_EQ(service_->composition().SetText(&context, cookie, u"ni", 0), com::S_OK);
  });
  EXPECT_FALSE(read(context).ok);
  (void)context.terminate_all_compositions();
  // The same context can be read again, so it was the composition that stopped the read.
  EXPECT_TRUE(read(context).ok);

  (void)host_.unload_text_service();
  service_->Release();
  // Secure mode is given as an activation flag. The first service is unloaded and released, and a
  // fresh one activated with the flag on the same host; the context that was readable a moment ago
  // is now refused.
  service_ = new CTextService(pipe_system(), event_system());
  start(tsf::TF_TMAE_SECUREMODE);
  EXPECT_FALSE(read(context).ok);
}

TEST_F(TextBeforeTest, TheCandidateSpaceHoldsWhileTheCaretStaysRightAfterIt) {
  start();
  sim::SimContext& context = open(u"你好 ");
  // Units 0 and 1 are the characters and unit 2 is the space; the caret stands at 3, right after
  // it.
  track(context, 0, 3);
  ASSERT_TRUE(service_->has_candidate_space());
  EXPECT_TRUE(candidate_space(context));

  // The same focus reported again keeps it; the caret moved away lets it go.
  service_->UpdateInputScope(&context);
  EXPECT_TRUE(service_->has_candidate_space());
  context.set_selection(1, 1);
  // The answer follows the caret of the moment: at 1 it is no longer just behind the space at unit
  // 2.
  EXPECT_FALSE(candidate_space(context));
  service_->UpdateInputScope(&context);
  EXPECT_FALSE(service_->has_candidate_space());

  // A commit that ends in no space, or a caret elsewhere, tracks nothing.
  context.set_selection(3, 3);
  // [0, 2) ends in a character, so there is no space to track even though the caret follows one.
  track(context, 0, 2);
  EXPECT_FALSE(service_->has_candidate_space());
  context.set_selection(0, 0);
  // Here the range does end in the space, but the caret is at 0 and not at 3.
  track(context, 0, 3);
  EXPECT_FALSE(service_->has_candidate_space());

  // Another document's report lets it go too.
  context.set_selection(3, 3);
  track(context, 0, 3);
  // Must hold first, or the check after the other document opens would prove nothing.
  ASSERT_TRUE(service_->has_candidate_space());
  (void)open(u"x");
  EXPECT_FALSE(service_->has_candidate_space());
}

}  // namespace
}  // namespace tavn::tip
