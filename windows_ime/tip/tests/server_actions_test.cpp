// SPDX-License-Identifier: Apache-2.0
// Each kind of event the service sends, applied on the application's thread: what the document
// shows, what the service is asked or told, and what is refused.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "event_service_fixture.h"
#include "platform/window_system/window_objects.h"
#include "platform/program_spawn.h"
#include "web_address.h"

namespace tavn::tip {
namespace {

using Kind = ServerActionKind;

class ServerActionsTest : public testing::EventServiceTest {
 protected:
  void SetUp() override {
    EventServiceTest::SetUp();
    start();
    document_ = &open(u"ab");
    ASSERT_TRUE(service_->pipe().is_connected());
  }
  ServerAction action(Kind kind) const {
    ServerAction made;
    made.kind = kind;
    made.epoch = service_->pipe().connection_epoch().load();
    return made;
  }
  void answer_refreshes_with(std::string composing) {
    answer_requests([composing](const Request& request) -> std::optional<Response> {
      const auto& any = static_cast<const Request::Base&>(request);
      if (std::holds_alternative<request::RefreshCandidates>(any) ||
          std::holds_alternative<request::RefreshEngine>(any) || std::holds_alternative<request::ResumeInput>(any) ||
          std::holds_alternative<request::CandidateAction>(any)) {
        return testing::key_reply([&](response::KeyResponse& r) {
          r.eaten = true;
          r.composing = composing;
          r.candidates_visible = true;
          r.candidates = std::vector<Cand>{Cand{.text = "你"}, Cand{.text = "呢"}};
        });
      }
      return std::nullopt;
    });
  }
  sim::SimContext* document_ = nullptr;
};

TEST_F(ServerActionsTest, AnActionOfAnOlderConnectionIsDropped) {
  ServerAction commit = action(Kind::Commit);
  commit.text = u"你";
  commit.epoch -= 1;
  service_->ApplyServerAction(commit);
  ServerAction notice = action(Kind::Notice);
  notice.text = u"旧的";
  notice.epoch -= 1;
  service_->ApplyServerAction(notice);
  (void)host_.pump();
  EXPECT_EQ(line(*document_), "ab|");
  EXPECT_FALSE(logged("服务端提示："));
}

TEST_F(ServerActionsTest, ACommitReplacesWhatItSaysBeforeTheCaretAndNeedsAFocusedDocument) {
  ServerAction commit = action(Kind::Commit);
  commit.text = u"你好";
  commit.delete_before = 1;
  service_->ApplyServerAction(commit);
  (void)host_.pump();
  EXPECT_EQ(line(*document_), "a你好|");
  (void)host_.focus_no_document();
  (void)host_.pump();
  const std::size_t mark = request_count();
  service_->ApplyServerAction(commit);
  (void)host_.pump();
  EXPECT_EQ(document_->text(), u"a你好");
  EXPECT_EQ(request_count(), mark);
}

TEST_F(ServerActionsTest, ReadyEventsRefreshTheCompositionOnlyForTheCurrentLanguageAndFocus) {
  answer_refreshes_with("ni");
  struct Case {
    const char* name;
    ServerAction event;
    bool refreshed;
  };
  ServerAction other_engine = action(Kind::EngineReady);
  other_engine.text = u"mvf";
  ServerAction engine = action(Kind::EngineReady);
  engine.text = u"zh";
  engine.generation = 4;
  ServerAction candidates = action(Kind::CandidatesReady);
  candidates.generation = 4;
  candidates.revision = 9;
  ServerAction input = action(Kind::InputReady);
  input.generation = 5;
  const std::vector<Case> cases = {
      {"another language's engine", other_engine, false},
      {"the current language's engine", engine, true},
      {"late candidates", candidates, true},
      {"the engine ready for held keys", input, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)document_->terminate_all_compositions();
    const std::size_t mark = request_count();
    service_->ApplyServerAction(c.event);
    (void)host_.pump();
    // The application's ending of the last composition keeps its text.
    EXPECT_EQ(line(*document_).find("⟨ni⟩|") != std::string::npos, c.refreshed) << line(*document_);
    // The list the refresh brought is the one the framework holds.
    const std::optional<sim::CandidateListView> list = host_.ui_elements().current();
    const std::vector<std::u16string> expected = {u"你", u"呢"};
    EXPECT_EQ(list && list->candidates == expected, c.refreshed);
    EXPECT_EQ(sent_of<request::RefreshEngine>(mark).empty() && sent_of<request::RefreshCandidates>(mark).empty() &&
                  sent_of<request::ResumeInput>(mark).empty(),
              !c.refreshed);
  }
  const std::size_t mark = request_count();
  service_->ApplyServerAction(engine);
  service_->ApplyServerAction(candidates);
  service_->ApplyServerAction(input);
  (void)host_.pump();
  EXPECT_EQ(sent_of<request::RefreshEngine>(mark), (std::vector<request::RefreshEngine>{{"zh", 4}}));
  EXPECT_EQ(sent_of<request::RefreshCandidates>(mark), (std::vector<request::RefreshCandidates>{{4, 9}}));
  EXPECT_EQ(sent_of<request::ResumeInput>(mark), (std::vector<request::ResumeInput>{{5}}));

  // A focus whose report is still owed is not the one the event was made for.
  service_->RequestResync();
  const std::size_t later = request_count();
  service_->ApplyServerAction(candidates);
  EXPECT_TRUE(sent_of<request::RefreshCandidates>(later).empty());
}

TEST_F(ServerActionsTest, ClicksInTheServicesWindowAskForTheirCandidateAction) {
  answer_refreshes_with("ni");
  struct Case {
    Kind kind;
    std::int32_t index;
    std::int32_t delta;
    request::CandidateAction expected;
  };
  const std::vector<Case> cases = {
      {Kind::CandidateClick, 2, 0, {CandidateActionKind::select, 2, 0, 7}},
      {Kind::CandidatePage, 0, -1, {CandidateActionKind::page, 0, -1, 7}},
      {Kind::CandidateExpand, 0, 0, {CandidateActionKind::expand, 0, 0, 7}},
      {Kind::CandidateUnlearn, 3, 0, {CandidateActionKind::unlearn, 3, 0, 7}},
  };
  for (const Case& c : cases) {
    ServerAction click = action(c.kind);
    click.index = c.index;
    click.delta = c.delta;
    click.candidate_revision = 7;
    const std::size_t mark = request_count();
    service_->ApplyServerAction(click);
    (void)host_.pump();
    EXPECT_EQ(sent_of<request::CandidateAction>(mark), std::vector<request::CandidateAction>{c.expected});
  }
  EXPECT_TRUE(line(*document_).starts_with("ab⟨ni⟩|"));
  (void)host_.focus_no_document();
  (void)host_.pump();
  const std::size_t mark = request_count();
  service_->ApplyServerAction(action(Kind::CandidateClick));
  (void)host_.pump();
  EXPECT_EQ(request_count(), mark) << "nothing is sent without a focused document";
}

TEST_F(ServerActionsTest, ActivateLangSwitchesNativeInputOnAfterTheUserChoseLatin) {
  service_->SelectLanguage("latin");
  ASSERT_FALSE(service_->native_mode());
  service_->ApplyServerAction(action(Kind::ActivateLang));
  EXPECT_TRUE(service_->native_mode());
  EXPECT_EQ(service_->language(), "zh");
}

TEST_F(ServerActionsTest, ASelectionAskedForIsSentAndEmptyWithoutAFocusedDocument) {
  document_->set_selection(1, 2);
  std::size_t mark = request_count();
  service_->ApplyServerAction(action(Kind::RequestSelection));
  std::vector<request::Selection> sent = sent_of<request::Selection>(mark);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].text, "b");
  (void)host_.focus_no_document();
  mark = request_count();
  service_->ApplyServerAction(action(Kind::RequestSelection));
  sent = sent_of<request::Selection>(mark);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].text, "");
}

TEST_F(ServerActionsTest, ANoticeIsLogged) {
  ServerAction notice = action(Kind::Notice);
  notice.text = u"词库已更新";
  service_->ApplyServerAction(notice);
  EXPECT_TRUE(logged("服务端提示：词库已更新"));
}

TEST_F(ServerActionsTest, OnlyWebPagesAreOpenedAndEachAsOneArgument) {
  std::mutex mutex;
  std::vector<std::vector<std::string>> started;
  set_program_spawner([&](const std::vector<std::string>& arguments) {
    std::lock_guard guard(mutex);
    started.push_back(arguments);
    return true;
  });
  struct Case {
    std::u16string url;
    bool opened;
  };
  const std::vector<Case> cases = {
      {u"https://example.org/a", true},
      {u"HTTP://example.org:8080/b?q=1#c", true},
      {u"https://[::1]/", true},
      {u"file:///etc/passwd", false},
      {u"javascript:x", false},
      {u"https://", false},
      {u"https:///path", false},
      {u"https://user@/x", false},
      {u"https://example.org/a b", false},
      {u"https://example.org/\n--help", false},
      {u"--help", false},
      {u"example.org", false},
  };
  for (const Case& c : cases) {
    ServerAction open_url = action(Kind::OpenUrl);
    open_url.text = c.url;
    started.clear();
    service_->ApplyServerAction(open_url);
    if (c.opened) {
      EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", toUtf8(c.url)}})) << toUtf8(c.url);
    } else {
      EXPECT_TRUE(started.empty()) << toUtf8(c.url);
    }
  }
  EXPECT_TRUE(logged("OpenUrl 已拒绝：只打开 http/https 地址"));
  started.clear();
  service_->ApplyServerAction(action(Kind::OpenUrl));
  EXPECT_TRUE(started.empty()) << "an empty address opens nothing";
  set_program_spawner(nullptr);
}

// The voice text shown in the document while the user speaks into the focused window.
class VoiceRevisionTest : public ServerActionsTest {
 protected:
  void SetUp() override {
    ServerActionsTest::SetUp();
    ASSERT_TRUE(set_window_subclass(
        WindowHandle{service_->event_window()},
        [this](WindowHandle target, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
               std::uintptr_t, std::uintptr_t) {
          if (message == 0x8012) ++ends_of_own_writes_;
          return def_subclass_proc(target, message, wparam, lparam);
        },
        1, 0));
    service_->voice_window() = host_.document_window(*document_).value;
    service_->voice_epoch() = service_->focus_epoch();
  }
  void revise(std::uint64_t capture, std::uint64_t revision, std::u16string text, bool finished) {
    ServerAction voice = action(Kind::VoiceRevision);
    voice.capture = capture;
    voice.revision = revision;
    voice.text = std::move(text);
    voice.finished = finished;
    service_->ApplyServerAction(voice);
    (void)host_.pump();
  }
  int ends_of_own_writes_ = 0;
  std::vector<request::VoiceCommitApplied> answers(std::size_t mark) const {
    return sent_of<request::VoiceCommitApplied>(mark);
  }
};

TEST_F(VoiceRevisionTest, InterimTextsComposeAndTheFinishedOneIsCommittedAndAnswered) {
  revise(7, 0, u"", false);
  EXPECT_EQ(service_->voice_capture(), 7U);
  revise(8, 0, u"", false);
  EXPECT_EQ(service_->voice_capture(), 7U) << "a new voice text does not replace the one shown";
  revise(7, 1, u"你", false);
  EXPECT_TRUE(line(*document_).starts_with("ab⟨你⟩|")) << line(*document_);
  revise(8, 1, u"别的", false);
  revise(7, 1, u"旧", false);
  EXPECT_TRUE(line(*document_).starts_with("ab⟨你⟩|")) << "another capture and an older revision change nothing";
  const std::size_t mark = request_count();
  revise(8, 2, u"别的", true);
  EXPECT_EQ(answers(mark), (std::vector<request::VoiceCommitApplied>{{8, false}}));
  const std::size_t final_mark = request_count();
  const int ends_before = ends_of_own_writes_;
  revise(7, 2, u"你好", true);
  EXPECT_EQ(line(*document_), "ab你好|");
  EXPECT_EQ(answers(final_mark), (std::vector<request::VoiceCommitApplied>{{7, true}}));
  EXPECT_EQ(service_->voice_capture(), 0U);
  EXPECT_EQ(service_->voice_window(), 0U);
  EXPECT_EQ(ends_of_own_writes_, ends_before + 1) << "its end went to the event window";
}

TEST_F(VoiceRevisionTest, AFinishedTextForAWindowThatLostTheFocusIsRefusedAndWritesNothing) {
  revise(7, 0, u"", false);
  sim::SimContext& other = open(u"cd");
  const std::size_t mark = request_count();
  revise(7, 1, u"你好", true);
  EXPECT_EQ(answers(mark), (std::vector<request::VoiceCommitApplied>{{7, false}}));
  EXPECT_EQ(line(other), "cd|");
  EXPECT_EQ(document_->text(), u"ab");
  // An interim one is just ignored.
  const std::size_t later = request_count();
  revise(7, 2, u"你", false);
  EXPECT_TRUE(answers(later).empty());
  EXPECT_EQ(line(other), "cd|");
  // Nor does a new voice text start there.
  service_->voice_capture() = 0;
  revise(9, 0, u"", false);
  EXPECT_EQ(service_->voice_capture(), 0U);
}

TEST_F(VoiceRevisionTest, AFinishedTextWhoseSessionIsRefusedIsAnsweredNotAccepted) {
  revise(7, 0, u"", false);
  tsf::TF_STATUS status = document_->status();
  status.dwDynamicFlags |= tsf::TF_SD_READONLY;
  document_->set_status(status);
  host_.edit_sessions().queue_async_sessions(false);
  const std::size_t mark = request_count();
  revise(7, 1, u"你好", true);
  EXPECT_EQ(answers(mark), (std::vector<request::VoiceCommitApplied>{{7, false}}));
  EXPECT_EQ(service_->voice_capture(), 0U);
  EXPECT_EQ(document_->text(), u"ab");
}

}  // namespace
}  // namespace tavn::tip
