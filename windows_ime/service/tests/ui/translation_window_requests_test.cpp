// SPDX-License-Identifier: Apache-2.0
// The translation window's requests against the loopback server: the debounce on the window
// clock, late and stale answers, failures as status texts, direct translation and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "ime_core/json/json.h"
#include "net/ai_prompts.h"
#include "ocr/session_capture.h"
#include "shared_state/posted_record.h"
#include "translation_window_input_fixture.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;
using testdata::TranslationInputTest;

// Matches the whole name and ignores other entries, for a test in which more than one worker may
// have started.
bool has_thread(const std::vector<std::string>& threads, std::string_view name) {
  return std::find(threads.begin(), threads.end(), name) != threads.end();
}

using TranslationRequests = TranslationInputTest;

TEST_F(TranslationRequests, ABlankInputAsksForTextAndSendsNothing) {
  open_window();
  // A space, a line break and a tab together still count as blank.
  set_input(" \n\t");
  press(kIdTranslate);
  answer();
  EXPECT_EQ(state_->status, text("msg.ai_input_empty"));
  EXPECT_TRUE(state_->status_is_error);
  // The refusal comes before a worker is started, not only before something is sent.
  EXPECT_TRUE(started_threads().empty());
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(TranslationRequests, TypingStartsOneRequestSixHundredMillisecondsAfterTheLastKeyOutsideAiMode) {
  for (const bool ai : {false, true}) {
    SCOPED_TRACE(ai ? "AI mode" : "translate mode");
    open_window("", ai);
    // The server's requests and the list of threads go on growing through both rounds, so each
    // round counts from where it began.
    const std::size_t before = translation_requests();
    const std::size_t threads_before = started_threads().size();
    const auto started_now = [&] {
      const std::vector<std::string> all = started_threads();
      return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(threads_before), all.end());
    };
    type(u"a");
    advance(200);
    type(u"b");
    advance(200);
    type(u"c");
    // The keys come at 0, 200 and 400 ms, and this step ends at 999. A wait still running from the
    // first key would have ended at 600 and one from the second at 800, so the silence shows that
    // each key starts the wait again.
    advance(599);
    EXPECT_TRUE(started_now().empty());
    // This is the 600th millisecond after the last key.
    advance(1);
    answer();
    EXPECT_EQ(started_now(), ai ? std::vector<std::string>{} : std::vector<std::string>{"tavn-translation-preview"});
    EXPECT_EQ(translation_requests() - before, ai ? 0U : 1U);
    if (!ai) {
      // The body holds all three keys, so the text is read when the wait ends and not when it
      // begins.
      EXPECT_EQ(server_->requests().back().body, R"({"text":"abc","source":"auto","target":"mw"})");
      EXPECT_EQ(result_text(), "Hello");
    }
    // A long further wait shows that the timer does not repeat once it has started its request.
    advance(5000);
    answer();
    EXPECT_EQ(translation_requests() - before, ai ? 0U : 1U);
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationRequests, OfTwoQuickRequestsOnlyTheSecondAnswerIsShown) {
  // The replies are served in this order, so the texts tell which request an answer belongs to.
  serve({LoopbackReply(200, R"({"text":"first"})"), LoopbackReply(200, R"({"text":"second"})")});
  open_window();
  set_input("twice");
  (void)send_message(state_->hwnd, kWmCommand, kIdTranslate, 0);
  join_workers();  // the first answer waits in the queue
  (void)send_message(state_->hwnd, kWmCommand, kIdTranslate, 0);
  // Both answers are taken here, the older one first. The second press has made that one stale, so
  // it is passed over.
  answer();
  // The first request did reach the server: only its answer is dropped.
  EXPECT_EQ(server_->requests().size(), 2U);
  EXPECT_EQ(result_text(), "second");
  // The stored result is checked besides the shown text, because the two are kept separately.
  EXPECT_EQ(state_->result, "second");
}

TEST_F(TranslationRequests, AnAnswerThatArrivesAfterACloseIsDropped) {
  open_window();
  set_input("late");
  (void)send_message(state_->hwnd, kWmCommand, kIdTranslate, 0);
  (void)send_message(state_->hwnd, kWmClose, 0, 0);
  // Opened again before the answer is taken: only the generation tells it is old.
  open_window();
  answer();
  // The request itself went out before the close, so it is the answer that is ignored.
  EXPECT_EQ(server_->requests().size(), 1U);
  EXPECT_EQ(result_text(), "");
  // The late answer leaves no trace in the reopened window: no text, no stored result and no
  // status.
  EXPECT_FALSE(state_->result);
  EXPECT_EQ(state_->status, "");
}

TEST_F(TranslationRequests, FailuresAreShownAsErrorStatus) {
  const struct {
    const char* name;
    bool offline;
    LoopbackReply reply;
    std::string key;
    // Offline mode is noticed before anything is sent, so its count is 0. The other two failures
    // are the server's own replies and cost one request each.
    std::size_t requests;
  } cases[] = {
      {"offline mode", true, LoopbackReply(200, R"({"text":"x"})"), "msg.offline_mode_on", 0},
      {"signed out", false, LoopbackReply(401, "{}"), "msg.need_login", 1},
      {"a server failure", false, LoopbackReply(500, "{}"), "msg.network", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reply also starts a new count of requests, so the counts below belong to one case
    // alone.
    serve({c.reply});
    open_window();
    set_input("some text");
    set_offline_mode_switch(c.offline);
    press(kIdTranslate);
    answer();
    // Switched back before the checks, so that the next case does not run offline as well.
    set_offline_mode_switch(false);
    EXPECT_EQ(state_->status, text(c.key));
    EXPECT_TRUE(state_->status_is_error);
    EXPECT_EQ(server_->requests().size(), c.requests);
    // A failure turns the button on again, so that the user can try once more.
    EXPECT_TRUE(is_window_enabled(child(TranslationControl::translate)));
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationRequests, TranslateModeResultsAreKeptInTheRecentsAndAiResultsNever) {
  // AI mode has to go first: a file written by the translate round would still be there and hide
  // whether the AI round wrote one.
  for (const bool ai : {true, false}) {
    SCOPED_TRACE(ai ? "AI mode" : "translate mode");
    open_window("", ai);
    set_input("keep me");
    press(ai ? kIdAiRun : kIdTranslate);
    answer();
    EXPECT_EQ(result_text(), "Hello");
    EXPECT_EQ(std::filesystem::exists(recents_file()), !ai);
    EXPECT_EQ(state_->recents.size(), ai ? 0U : 1U);
    close_translation_session(*state_, std::nullopt, false);
  }
  // Checked after the last close, so the recents outlive the session that made them.
  ASSERT_EQ(state_->recents.size(), 1U);
  // The target is kept under the window's own code "mvf", although the request to the server calls
  // the same language "mw".
  EXPECT_EQ(state_->recents[0], (Recent{"keep me", "Hello", "cloud", "auto", "mvf"}));
}

class AiActions : public TranslationInputTest {
 protected:
  // This language must reach the prompt as the one the answer is to be written in.
  void adjust_more(Settings& settings) override { settings.input_language = "mvf"; }
};

TEST_F(AiActions, TheChosenActionRunsInTheInputLanguage) {
  open_window("", true);
  set_input("一段文字");
  // The actions' command ids follow one another, so adding 3 picks the action with index 3, which
  // is Shorten below.
  press(kIdFirstAiAction + 3);
  EXPECT_EQ(state_->ai_action, 3U);
  ASSERT_TRUE(state_->layout);
  // The choice has to reach the layout as well as the state, since the layout holds its own copy.
  EXPECT_EQ(state_->layout->ai_action, 3U);
  (void)send_message(state_->hwnd, kWmCommand, kIdAiRun, 0);
  // The command was sent without taking the answer, so the running state can still be seen. Both
  // start buttons are off meanwhile.
  EXPECT_EQ(state_->status, text("msg.task_running"));
  EXPECT_FALSE(is_window_enabled(child(TranslationControl::ai_run)));
  EXPECT_FALSE(is_window_enabled(child(TranslationControl::translate)));
  answer();
  // The list is compared whole, which also shows that choosing the action started nothing.
  EXPECT_EQ(started_threads(), std::vector<std::string>{"tavn-ai-preview"});
  ASSERT_EQ(server_->requests().size(), 1U);
  EXPECT_EQ(server_->requests()[0].target, "/api/v1/ai/writing");
  // Built by the same function the window's code has for prompts, so the test checks which action
  // and language were used and not the wording.
  const AiPrompt expected = ai_writing_prompt(AiAction::Shorten, "一段文字", "传统蒙古文（老蒙文）");
  const auto body = parse_json(server_->requests()[0].body);
  ASSERT_TRUE(body);
  const JsonValue* system = body->find("system");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->text, expected.system);
  EXPECT_EQ(result_text(), "Hello");
  EXPECT_TRUE(is_window_enabled(child(TranslationControl::ai_run)));
}

class DirectTranslation : public TranslationInputTest {
 protected:
  void start(const std::string& selection) {
    // The hub must be waiting for this very capture, or the translation is cancelled before a
    // request is made.
    ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
    start_direct_translation(*state_, kSession, kCapture, app_window_, selection);
    answer();
  }
  static std::string characters(std::size_t n) {
    std::string out;
    // This character takes three bytes in UTF-8, so 5000 of them are 15000 bytes. The limit counts
    // characters, not bytes.
    for (std::size_t i = 0; i < n; ++i) out += "字";
    return out;
  }
};

TEST_F(DirectTranslation, FiveThousandCharactersAreTranslatedAndOneMoreIsRefused) {
  const struct {
    const char* name;
    // The second case is 5004 characters long with its white space and still passes, so the text
    // is trimmed before it is counted.
    std::string selection;
    bool commits;
  } cases[] = {
      {"5000 characters", characters(5000), true},
      {"5000 characters within white space", "  " + characters(5000) + "\n ", true},
      {"5001 characters", characters(5001), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server_->requests().size();
    start(c.selection);
    const std::vector<ServerEvent> got = events();
    ASSERT_EQ(got.size(), 1U);
    if (c.commits) {
      EXPECT_EQ(std::get<server_event::TranslationPanelCommit>(got[0]),
                (server_event::TranslationPanelCommit{kCapture, "Hello"}));
      EXPECT_EQ(server_->requests().size(), before + 1);
      EXPECT_EQ(notice(), text("item.tr.translating"));
    } else {
      EXPECT_EQ(std::get<server_event::TranslationPanelCancel>(got[0]),
                (server_event::TranslationPanelCancel{kCapture}));
      // The refusal is made locally: the session gets its cancel and the server sees nothing.
      EXPECT_EQ(server_->requests().size(), before);
      EXPECT_EQ(notice(), text("msg.tr.selection_too_long"));
    }
    // Whatever the outcome, the translation is no longer under way and the window is not on
    // screen.
    EXPECT_FALSE(state_->direct);
    EXPECT_FALSE(is_window_visible(state_->hwnd));
  }
}

TEST_F(DirectTranslation, AFailedRequestCancelsWithItsNotice) {
  serve({LoopbackReply(401, "{}")});
  start("你好");
  const std::vector<ServerEvent> got = events();
  ASSERT_EQ(got.size(), 1U);
  // The session gets exactly one event even on failure, so it is not left waiting for an answer.
  EXPECT_TRUE(std::holds_alternative<server_event::TranslationPanelCancel>(got[0]));
  EXPECT_EQ(notice(), text("msg.need_login"));
  EXPECT_FALSE(std::filesystem::exists(recents_file()));
}

TEST_F(DirectTranslation, ASessionThatNoLongerWaitsGetsACancelAndNoRequestIsMade) {
  // start() is not used here, because it would set the hub to wait for kCapture and the mismatch
  // would be gone.
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture + 1));  // it waits for another capture
  start_direct_translation(*state_, kSession, kCapture, app_window_, "你好");
  answer();
  EXPECT_TRUE(server_->requests().empty());
  EXPECT_FALSE(state_->direct);
}

// The screen part of a capture: the selection is given, its text recognised at once.
class FixedScreenOcr final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()>) override { return CaptureRegion{1, 2, 30, 40}; }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion&) override {
    return std::vector<std::uint8_t>{1, 2, 3};
  }
  std::expected<std::string, ApiError> recognize(std::string_view language, std::span<const std::uint8_t>,
                                                 const ApiClient&, const std::function<bool()>&) override {
    // Copied, because a string_view does not own its text and the test reads the language after
    // the call has returned.
    language_ = std::string(language);
    return std::string("recognised words");
  }
  std::string language_;
};

class ScreenshotTranslation : public TranslationInputTest {
 protected:
  TranslationWindowEnv test_env() override {
    TranslationWindowEnv env = TranslationInputTest::test_env();
    env.screen_ocr = ocr_;
    // The flag is read while the environment is being built, so it has to be set before that. The
    // replacement reports failure and never runs the work it was given.
    if (refuse_threads_) env.start_thread = [](std::string, std::function<void()>) { return false; };
    return env;
  }
  // Shared with the window's environment, so that the test can still ask which language the
  // recogniser was given.
  std::shared_ptr<FixedScreenOcr> ocr_ = std::make_shared<FixedScreenOcr>();
  bool refuse_threads_ = false;
};

TEST_F(ScreenshotTranslation, TheWindowHidesAndTheRecognisedTextFillsTheInput) {
  open_window();
  state_->source_choice = 4;  // en
  // Sent, not pumped: the capture's answers wait in the queue meanwhile.
  (void)send_message(state_->hwnd, kWmCommand, kIdScreenshot, 0);
  EXPECT_FALSE(is_window_visible(state_->hwnd));
  // The phase is 0 while a capture is under way and 2 once it has ended or could not start.
  EXPECT_EQ(state_->capture_phase, 0U);
  EXPECT_EQ(state_->status, text("msg.tr.recognizing"));
  // An end of capture with another generation changes nothing.
  on_capture_done(*state_, CaptureFinishedMsg{state_->capture_serial, state_->capture_stamp + 1});
  // The serial was right and only the stamp was one too high, so both have to match before the
  // window comes back.
  EXPECT_FALSE(is_window_visible(state_->hwnd));
  EXPECT_EQ(state_->capture_phase, 0U);

  answer();
  EXPECT_TRUE(has_thread(started_threads(), "tavn-tr-ocr"));
  EXPECT_EQ(ocr_->language_, "en");
  EXPECT_TRUE(is_window_visible(state_->hwnd));
  EXPECT_EQ(get_focus(), state_->input);
  EXPECT_EQ(state_->capture_phase, 2U);
  EXPECT_EQ(input_text(), "recognised words");
  // Filling the input this way arms the automatic translation, as a change of text does.
  EXPECT_TRUE(state_->auto_translate_armed);

  // A recognised text of an older capture is dropped.
  auto stale = std::make_unique<CaptureOcrResultMsg>(CaptureOcrResultMsg{
      0, std::string("old words"), state_->open_serial, state_->capture_generation - 1});
  // A post that failed would leave the input unchanged too, so it is ruled out first. The record
  // names the current open, which leaves the older capture generation as the only reason to drop
  // it.
  ASSERT_EQ(post_record(state_->hwnd, kCaptureOcrResultMessage, std::move(stale)), nullptr);
  pump();
  EXPECT_EQ(input_text(), "recognised words");
}

class RefusedWorkers : public ScreenshotTranslation {
 protected:
  void SetUp() override {
    // Set before the base SetUp, because test_env() looks at this flag. Set afterwards, real
    // workers would be started.
    refuse_threads_ = true;
    ScreenshotTranslation::SetUp();
  }
};

TEST_F(RefusedWorkers, AWorkerThatCannotStartShowsTheNetworkText) {
  const struct {
    const char* name;
    std::uintptr_t button;
    bool ai;
  } cases[] = {
      {"translate", kIdTranslate, false},
      {"AI action", kIdAiRun, true},
      {"screenshot", kIdScreenshot, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_window("", c.ai);
    set_input("text");
    press(c.button);
    // No answer() is needed: the failure to start is reported by the press itself.
    EXPECT_EQ(state_->status, text("msg.network"));
    EXPECT_TRUE(state_->status_is_error);
    // This matters for the screenshot case, where the window hides for the capture and has to come
    // back when there is none.
    EXPECT_TRUE(is_window_visible(state_->hwnd));
    EXPECT_EQ(state_->capture_phase, 2U);
    EXPECT_TRUE(is_window_enabled(child(TranslationControl::translate)));
    close_translation_session(*state_, std::nullopt, false);
  }
}

}  // namespace
}  // namespace tavn
