// Keys the service leaves to the application as its own shortcuts while the text service
// composes: the composition settled before the key, the document recorded and compared after it,
// the application's selection kept, a composition it ended only to copy brought back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "key_service_fixture.h"
#include "platform/window_system/window_input.h"
#include "sim_test_session.h"

namespace tavn::tip {
namespace {

constexpr std::uint32_t kShortcutModifiers = 0x16;

class ApplicationShortcutTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    reset_key_state();
    // The service composes "ni" with one candidate for N and leaves every shortcut alone.
    answer([](const request::KeyEvent& key) -> Response {
      if (key.key_up || (key.mods & kShortcutModifiers) != 0 || key.vk != 'N') return Response{response::KeyResponse{}};
      if (key.test_only) return testing::eaten_reply();
      response::KeyResponse reply;
      reply.eaten = true;
      reply.composing = "ni";
      reply.candidates_visible = true;
      reply.candidates = std::vector<Cand>{Cand{"你"}};
      return Response{reply};
    });
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    reset_key_state();
  }
  void compose() {
    (void)host_.stroke(sim::KeyStroke{'N'});
    ASSERT_TRUE(service_->composition().active());
  }
  bool candidate_list_shown() { return host_.ui_elements().current().has_value(); }
  // The document's text and selection as the application holds them.
  static std::u16string text_of(const sim::SimContext& context) { return context.text(); }
  void begin_shortcut(sim::SimContext& context, bool keep_composition = false) {
    sim::fixtures::run_read_session(context, host_.client_id(), [&](tsf::TfEditCookie cookie) {
      service_->BeginApplicationShortcut(&context, cookie, keep_composition);
    });
  }
  bool selection_still_saved(sim::SimContext& context) {
    bool saved = false;
    sim::fixtures::run_read_session(context, host_.client_id(), [&](tsf::TfEditCookie cookie) {
      saved = service_->SelectionStillSaved(&context, cookie);
    });
    return saved;
  }
  std::vector<std::string> logged_starting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& message : log_messages()) {
      if (message.starts_with(prefix)) found.push_back(message);
    }
    return found;
  }
};

TEST_F(ApplicationShortcutTest, SettlingEndsTheCompositionWithItsTextOnlyWhenNothingElseWrites) {
  start();
  sim::SimContext& behind = open(u"zz");
  sim::SimContext& document = open(u"ab");
  EXPECT_EQ(service_->SettleApplicationComposition(&document), com::S_OK) << "nothing to settle";
  compose();
  ASSERT_TRUE(candidate_list_shown());

  service_->writing() = true;
  EXPECT_EQ(service_->SettleApplicationComposition(&document), com::S_FALSE);
  service_->writing() = false;
  EXPECT_TRUE(service_->composition().active()) << "the text service's own write is under way";
  EXPECT_EQ(service_->SettleApplicationComposition(&behind), com::S_FALSE) << "not the focused context";
  EXPECT_TRUE(service_->composition().active());

  EXPECT_EQ(service_->SettleApplicationComposition(&document), com::S_OK);
  EXPECT_FALSE(service_->composition().active());
  EXPECT_TRUE(document.compositions().empty() || document.compositions().back()->ended());
  EXPECT_EQ(text_of(document), u"abni");
  EXPECT_FALSE(candidate_list_shown());
}

TEST_F(ApplicationShortcutTest, TheRecordedSelectionIsSavedOnlyUnderTheShortcutsFocus) {
  start();
  sim::SimContext& document = open(u"abc");
  sim::SimContext& other = open(u"xyz");
  const struct {
    const char* name;
    std::function<void()> meanwhile;
    bool saved;
  } cases[] = {
      {"nothing moved", [] {}, true},
      {"the selection moved", [&] { document.set_selection(0, 3); }, false},
      {"the focus went elsewhere and came back", [&] {
         (void)host_.focus_document(other);
         (void)host_.focus_document(document);
       }, false},
      {"the service reconnected", [&] {
         drop_next_request();
         (void)service_->PushProfile();
         ASSERT_TRUE(service_->PushProfile());
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)host_.focus_document(document);
    document.set_selection(3, 3);
    begin_shortcut(document);
    ASSERT_TRUE(service_->shortcut_target());
    c.meanwhile();
    EXPECT_EQ(selection_still_saved(document), c.saved);
  }
  EXPECT_FALSE(selection_still_saved(other)) << "another context than the recorded one";
}

}  // namespace
}  // namespace tavn::tip
