// SPDX-License-Identifier: Apache-2.0
// The translation page's jobs in the settings window: a text translated or shown as it is, a
// result that no longer answers the input translated again, and a PDF opened with the real
// decoder, its pages recognised and translated one by one or all in turn, translated again or
// reopened when the languages change, and closed with its child and folder gone; late results of
// an old request or document are dropped.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "../control/answering_route.h"
#include "../control/fake_api_server.h"
#include "control/document_session.h"
#include "job_test_support.h"
#include "pdf_writer/pdf_writer.h"
#include "settings_file/ui_language.h"
#include "settings_window_fixture.h"
#include "store/translation_recents_file.h"
#include "temp_dir/temp_dir.h"
#include "window/document_actions.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"
#include "window/row_actions.h"
#include "window/text_field_edits.h"
#include "window/translate_starters.h"
#include "window/translation_events.h"
#include "window/window_option_rows.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
namespace ev = settings_control::job_event;
using settings_control::testing::AnsweringRoute;
using settings_model::RowAction;
using settings_model::RowActionKind;
using testing::with_state;

// The key of the input field in text_values. Tests write the field through it because a finished
// translation is compared with what the field holds at that moment.
constexpr std::string_view kInput = "ux.txt.tr_input";

// Shortens the answers below to the four parts that vary. The source ends up as the engine shown
// on the page, "cloud" for instance.
Response result(bool ok, std::string message, std::optional<std::string> text, std::string source) {
  return response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), std::move(source), ""};
}

// What install_translation_jobs puts in place, taken away again.
class InstalledTranslationJobs {
 public:
  // Handlers and hooks live outside the window, in registries that outlast a test, so this object
  // ties them to the lifetime of one fixture.
  InstalledTranslationJobs() { install_translation_jobs(); }
  ~InstalledTranslationJobs() {
    (void)register_job_event_handler(JobEventKind::TranslationDone, {});
    (void)register_job_event_handler(JobEventKind::DocumentPages, {});
    (void)register_job_event_handler(JobEventKind::PageRecognized, {});
    // An empty value takes each hook out again; otherwise a later test in the same process would
    // still find the jobs installed.
    row_action_jobs().translate = {};
    row_action_jobs().document_translate = {};
    register_action_work<pending::ChooseDocument>({});
  }
  // A copy's destructor would take the handlers away while the first object still relies on them.
  InstalledTranslationJobs(const InstalledTranslationJobs&) = delete;
  InstalledTranslationJobs& operator=(const InstalledTranslationJobs&) = delete;
};

// The service: OCR reads "text <n>" for the n-th picture it is given, Translate answers the text
// with the target before it.
class ScriptedService {
 public:
  // Jobs call this from their own threads, so the counter and the list are changed under the lock.
  settings_link::ControlOutcome answer(const ControlAction& action) {
    std::lock_guard lock(mutex_);
    if (std::holds_alternative<control_action::OcrFile>(action)) {
      // The counter runs over the whole test and not per page or document. The number in "text 2"
      // therefore shows how many recognitions had been asked for, which later tests use to tell a
      // fresh recognition from a kept one.
      ++ocr_;
      return result(true, "", "text " + std::to_string(ocr_), "local");
    }
    if (const auto* asked = std::get_if<control_action::Translate>(&action)) {
      translated_.push_back(asked->text);
      // The target "en" with the text "hello" answers "en:hello", so the result shows which
      // language was asked for.
      return result(true, "", asked->target + ":" + asked->text, "cloud");
    }
    // Other actions get a failure, so a job that asks for something unplanned does not look
    // successful.
    return result(false, "unexpected", std::nullopt, "");
  }
  int ocr() {
    std::lock_guard lock(mutex_);
    return ocr_;
  }
  // Returns a copy made under the lock, so the caller can compare it while jobs go on adding to
  // the list.
  std::vector<std::string> translated() {
    std::lock_guard lock(mutex_);
    return translated_;
  }

 private:
  std::mutex mutex_;
  int ocr_ = 0;
  std::vector<std::string> translated_;
};

// Signal 0 delivers nothing and only checks that the process can be signalled. Pids of 0 or below
// are refused first, since kill would address a process group with them. A child that has ended
// but was not waited for still counts as alive, so false also means it was reaped.
bool child_alive(std::int64_t pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// A test changes the state and starts jobs inside with_state, calls settle() so that the jobs
// finish and their results reach the state, then enters with_state again to look. Jobs get their
// answers from route_, which has to be set up with serve() or serve_scripted() before a job that
// asks for something starts.
class TranslationWindowTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    api_.emplace(dir_);
    // The folder has to exist even if no document is opened, because session_folders() iterates
    // over it and a missing folder would throw.
    fs::create_directories(temp_parent());
    // The real decoder program is used, but its session folders go below the test's own folder,
    // where they can be counted.
    settings_control::replace_document_decoder_context(DecoderContext{TAVN_OCR_DECODE, temp_parent(), {}});
    create();
    with_state([this](SettingsWindowState& s) {
      s.settings.ui_language = UiLanguage::En;
      // The jobs' messages speak the process's language, which the window keeps as its own.
      settings_file::set_ui_language(UiLanguage::En);
      s.settings.api_base_url = api_->base_url();
      s.data_dir = dir_;
      // page_position searches page_models, so the models are refreshed before the translate page
      // is looked up.
      refresh_page(s);
      s.current_page = testing::page_position(s.page_models, "translate");
      // Mode 2 is the image mode, where a translation belongs to a page of the open document; mode
      // 0 is plain text.
      s.page_data.translate_mode = 2;
      // zh into en.
      s.option_choices["ux.opt.tr_src"] = 1;
      // Choices are positions in the option lists. For the source 0 is auto, 1 zh and 2 mvf; for
      // the target 0 is zh, 1 mvf, 3 en and 4 ru.
      s.option_choices["ux.opt.tr_dst"] = 3;
      // Refreshed a second time so that the page is built with the mode and the languages just
      // set.
      refresh_page(s);
    });
  }
  void TearDown() override {
    // The document goes first, which ends its child and removes its folder while the decoder
    // context is still in place.
    with_state([](SettingsWindowState& s) { s.open_document.reset(); });
    // Jobs still running may ask route_ for an answer, so they are finished before it is taken
    // down.
    settle();
    route_.reset();
    settings_control::replace_document_decoder_context(std::nullopt);
    api_.reset();
    SettingsWindowTest::TearDown();
  }

  fs::path temp_parent() const { return dir_ / "tmp-decoder"; }
  fs::path three_page_pdf() const {
    const fs::path path = dir_ / "three.pdf";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(path, std::ios::binary) << pdf_writer::write_pdf(pdf_writer::sample_document());
    return path;
  }
  // Each open decoder session has one folder here, so the count shows whether closed or replaced
  // documents cleaned up.
  std::size_t session_folders() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(temp_parent()), fs::directory_iterator()));
  }

  // Every job joined and every result drained, until none is left.
  void settle() {
    // One round is often not enough, because handling a result can start the next job: an opened
    // document starts its first page, and a finished page may start the following one. The limit
    // keeps a chain that never ends from hanging the test.
    for (int round = 0; round < 50; ++round) {
      // Joined before the messages are handled, so the results of these jobs are already posted
      // when the queue is drained.
      starter_.join_all();
      (void)process_queued_messages();
      // Both are checked: a job started while draining is not joined yet, and a posted result may
      // still be waiting.
      if (running_job_count() == 0 && !job_results_waiting()) return;
    }
    // FAIL returns from settle() only; the calling test is marked as failed but goes on.
    FAIL() << "the jobs did not settle";
  }
  void serve(AnsweringRoute::Answer answer) { route_.emplace(std::move(answer)); }
  void serve_scripted() {
    // The answer refers to service_ through this. service_ is declared before route_, so it is
    // destroyed after it.
    serve([this](const ControlAction& action) { return service_.answer(action); });
  }

  // "a.pdf", nothing recognised yet, opened by the document request `sequence`; translations are at
  // generation 10 unless the test moves them.
  static void open_sample_document(SettingsWindowState& s, std::uint64_t sequence, std::size_t pages = 2) {
    // The sequence is set both here and in the document, since a result is accepted only for the
    // document request it belongs to.
    s.jobs.document_sequence = sequence;
    s.jobs.translation_generation = 10;
    // There is no session behind this document, so no child and no folder; the tests that use it
    // post results by hand or translate typed text.
    s.open_document =
        OpenDocument{"a.pdf", "a.pdf", "zh", settings_model::PdfPageResults(pages), nullptr, sequence};
  }

  // Tells three cases apart: nullopt for a page without a result, "" for a page that is recognised
  // but not translated, and otherwise the translation. A document has to be open.
  static std::vector<std::optional<std::string>> translations() {
    return with_state([](SettingsWindowState& s) {
      std::vector<std::optional<std::string>> out;
      for (const auto& page : s.open_document->pages)
        out.push_back(page ? std::optional(page->translation) : std::nullopt);
      return out;
    });
  }

  // Declared first, so the handlers are in place before SetUp creates the window and are removed
  // after the other members of this class are gone.
  InstalledTranslationJobs installed_;
  testing::JoiningJobStarter starter_;
  // Optional because it needs dir_, which is ready only once the base class has run its SetUp.
  std::optional<settings_control::testing::FakeApiServer> api_;
  ScriptedService service_;
  std::optional<AnsweringRoute> route_;
};

TEST_F(TranslationWindowTest, SameLanguagesShowTheInputItselfWithoutARequest) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    s.option_choices["ux.opt.tr_src"] = 2;  // mvf
    s.option_choices["ux.opt.tr_dst"] = 1;  // mvf
    // Busy state and engine are set as if left by an earlier request, so the checks show that this
    // path resets them as well.
    s.page_data.translating = true;
    s.page_data.translate_engine = "cloud";
    start_translate_job(s, "ᠠ\nᠡ");
    // The input is split at its line break, and the result is there before start_translate_job
    // returns; no settle() is needed.
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"ᠠ", "ᠡ"}));
    EXPECT_TRUE(s.page_data.translate_vertical);
    EXPECT_FALSE(s.page_data.translating);
    EXPECT_EQ(s.page_data.translate_engine, "");
  });
  // Neither a thread nor a request was used.
  EXPECT_EQ(starter_.starts(), 0u);
  EXPECT_TRUE(route_->actions().empty());
}

TEST_F(TranslationWindowTest, AFinishedTranslationIsShownAndKeptInTheHistory) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    s.page_data.translate_mode = 0;
    // The field has spaces around the text that was sent. The result still counts as the answer to
    // this input, so the comparison ignores blanks at the ends.
    s.text_values[std::string(kInput)] = " hello ";
    start_translate_job(s, "hello");
    EXPECT_TRUE(s.page_data.translating);
  });
  settle();
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.page_data.translating);
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"en:hello"}));
    EXPECT_EQ(s.page_data.translate_engine, "cloud");
    EXPECT_FALSE(s.page_data.translate_vertical);
    ASSERT_FALSE(s.page_data.translate_recents.empty());
    // The entry holds the text as it was sent, without the field's spaces, and the languages by
    // their codes.
    EXPECT_EQ(s.page_data.translate_recents[0], (Recent{"hello", "en:hello", "cloud", "zh", "en"}));
  });
  // Read back from disk, because the list in the window alone would not show that the history was
  // saved.
  const auto saved = translate_recents_load(dir_ / kRecentsFileName);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].dst, "en:hello");
}

// Typing while a translation runs: the late result is not shown, the new input is translated.
TEST_F(TranslationWindowTest, InputTypedDuringARequestIsTranslatedInstead) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    s.page_data.translate_mode = 0;
    s.text_values[std::string(kInput)] = "first";
    start_translate_job(s, "first");
    // Changed within the same with_state call, so the first result cannot be handled before the
    // field holds the new text.
    s.text_values[std::string(kInput)] = "second";
  });
  settle();
  EXPECT_EQ(service_.translated(), (std::vector<std::string>{"first", "second"}));
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"en:second"}));
    // The overtaken result leaves no trace in the history either.
    ASSERT_EQ(s.page_data.translate_recents.size(), 1u);
    EXPECT_EQ(s.page_data.translate_recents[0].src, "second");
  });
}

// The field holds CR LF between lines; the result is compared with that same text, so a
// multi-line input is asked once, not again on every answer.
TEST_F(TranslationWindowTest, AMultiLineInputIsTranslatedOnce) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    s.page_data.translate_mode = 0;
    // The text goes in as an edit of the field would, so the field's own line ending rules apply
    // to it, and on_translate_pause then starts the request.
    ASSERT_TRUE(apply_field_text(s, kInput, "first\r\nsecond"));
    on_translate_pause(s);
  });
  settle();
  // One request, with CR LF still in it. If the sent and the compared text differed in their line
  // ends, each answer would look outdated and settle() would run out of rounds.
  EXPECT_EQ(service_.translated(), (std::vector<std::string>{"first\r\nsecond"}));
  with_state([](SettingsWindowState& s) { EXPECT_FALSE(s.page_data.translate_lines.empty()); });
}

TEST_F(TranslationWindowTest, AChangedChoiceDuringARequestTranslatesAgainWithIt) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    s.page_data.translate_mode = 0;
    s.text_values[std::string(kInput)] = "same";
    start_translate_job(s, "same");
    // Written straight into the choices and not through apply_window_option, which acts on a
    // change itself. Here it has to be noticed when the result arrives.
    s.option_choices["ux.opt.tr_dst"] = 4;  // ru
  });
  settle();
  // The text is the same both times; only the target differs, which the "ru:" of the shown line
  // proves.
  EXPECT_EQ(service_.translated(), (std::vector<std::string>{"same", "same"}));
  with_state(
      [](SettingsWindowState& s) { EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"ru:same"})); });
}

TEST_F(TranslationWindowTest, LateResultsOfAnOldRequestOrDocumentAreDropped) {
  const std::uint64_t old = with_state([](SettingsWindowState& s) {
    s.page_data.translate_lines = {"shown"};
    s.toast_text = "before";
    const std::uint64_t previous = s.jobs.translation_generation;
    // Moves the current generation past the one the late translation carries, as newer requests
    // would.
    s.jobs.translation_generation += 2;
    s.jobs.document_sequence = 6;
    s.open_document = OpenDocument{"a.pdf", "a.pdf", "zh", settings_model::PdfPageResults(2), nullptr, 6};
    return previous;
  });
  // Results posted by hand are counted as started jobs first, because settle() waits for the count
  // of running jobs to return to 0.
  count_job_started();
  post_job_result(JobEvent{"late", ev::TranslationDone{{"", "zh", "en", "late", "cloud"}, old}}, true);
  count_job_started();
  post_job_result(JobEvent{"late", ev::DocumentPages{nullptr, "b.pdf", "zh", 5}}, true);
  count_job_started();
  // It carries the current generation, old + 2, so the document sequence 5 against the open
  // document's 6 is what has to reject it.
  ev::PageRecognized other_document{ev::DocumentPage{"t", "x", ""}, "zh", "en", 5, old + 2, 0, nullptr, true};
  post_job_result(JobEvent{"late", other_document}, true);
  settle();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"shown"}));
    // The message "late" is dropped together with the result and does not replace the toast.
    EXPECT_EQ(s.toast_text, "before");
    EXPECT_FALSE(s.open_document->pages[0].has_value());
  });
}

TEST_F(TranslationWindowTest, AHistoryThatCannotBeWrittenIsTheToastAndTheResultStillShows) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) {
    // A file where the data folder should be: the history cannot be written under it.
    testdata::write_file(dir_ / "not-a-folder", "x");
    // A path below a regular file cannot be created, so saving fails whatever rights the test runs
    // with.
    s.data_dir = dir_ / "not-a-folder";
    s.page_data.translate_mode = 0;
    s.text_values[std::string(kInput)] = "hello";
    start_translate_job(s, "hello");
  });
  settle();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"en:hello"}));
    // An entry that could not be saved is not added to the window's list either, so the list does
    // not run ahead of the file.
    EXPECT_TRUE(s.page_data.translate_recents.empty());
    EXPECT_FALSE(s.toast_text.empty());
    EXPECT_NE(s.toast_text, "before");
  });
}

// A page of the open document from an older generation is kept, but not shown over the current one.
TEST_F(TranslationWindowTest, AnOlderPageResultIsStoredButNotShown) {
  with_state([](SettingsWindowState& s) {
    open_sample_document(s, 4);
    s.page_data.pdf_page = 1;
    s.text_values[std::string(kInput)] = "page two";
  });
  count_job_started();
  // The document sequence 4 matches, but generation 9 is behind the current 10, and the result is
  // for page 0 while page 1 is shown.
  ev::PageRecognized older{ev::DocumentPage{"page one", "en:page one", "cloud"}, "zh", "en", 4, 9, 0, nullptr, true};
  post_job_result(JobEvent{"", older}, true);
  settle();
  with_state([](SettingsWindowState& s) {
    // Its slot was empty, so the late result is still worth keeping: the page need not be
    // recognised again when it is turned to.
    EXPECT_EQ(s.open_document->pages[0], (settings_model::PdfPageResult{"page one", "en:page one", "cloud"}));
    // The input field and the page position stay with the page being looked at.
    EXPECT_EQ(s.text_values.at(std::string(kInput)), "page two");
    EXPECT_EQ(s.page_data.pdf_page, 1u);
    EXPECT_EQ(s.page_data.pdf_state, 1);
  });
}

// Page jobs finish out of order: a slot filled by a newer request (a page job, or a translation
// typed in image mode) keeps that result when an older page job answers late.
TEST_F(TranslationWindowTest, AnOlderPageResultNeverReplacesANewerRequestsSlot) {
  using settings_model::PdfPageResult;
  struct Case {
    const char* what;
    JobEvent newer;
    PdfPageResult kept;
  };
  // Both newer events carry generation 10 and fill slot 0. The second is a plain translation, so a
  // slot has to remember the generation of whichever kind of request filled it.
  const Case cases[] = {
      {"a newer page job into ru",
       JobEvent{"", ev::PageRecognized{ev::DocumentPage{"t", "ru:t", "cloud"}, "zh", "ru", 4, 10, 0, nullptr, true}},
       PdfPageResult{"t", "ru:t", "cloud"}},
      {"a translation typed in image mode",
       JobEvent{"", ev::TranslationDone{{"typed", "zh", "ru", "ru:typed", "cloud"}, 10}},
       PdfPageResult{"typed", "ru:typed", "cloud"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    with_state([](SettingsWindowState& s) {
      // The cases share one window, so the document is opened afresh with empty slots for each of
      // them.
      open_sample_document(s, 4);
      s.page_data.pdf_page = 0;
      s.option_choices["ux.opt.tr_dst"] = 4;  // ru
      // The typed translation counts as current only if the field holds its source text, "typed".
      s.text_values[std::string(kInput)] = "typed";
    });
    count_job_started();
    post_job_result(JobEvent(c.newer), true);
    // Settled before the older event is posted, which fixes the order: generation 10 first, then
    // 9.
    settle();
    count_job_started();
    // Started into en before the target became ru, it arrives last.
    ev::PageRecognized older{ev::DocumentPage{"t", "en:t", "cloud"}, "zh", "en", 4, 9, 0, nullptr, true};
    post_job_result(JobEvent{"", older}, true);
    settle();
    // Slot 0 keeps the ru result, although the late one is for the same document and the same
    // page.
    with_state([&](SettingsWindowState& s) { EXPECT_EQ(s.open_document->pages[0], c.kept); });
  }
}

// A late page event from an older request neither speaks as the toast nor ends the running job's
// busy state; the current page's own event does both.
TEST_F(TranslationWindowTest, OnlyTheCurrentPagesEventShowsItsMessageAndEndsTheBusyState) {
  struct Case {
    const char* what;
    std::uint64_t generation;
    std::uint32_t page_index;
    const char* toast;
    bool busy;
  };
  // The window is on page 1 at generation 10 with a job running. The first two events are for page
  // 0, and the second shows that a current generation alone is not enough.
  const Case cases[] = {
      {"an older generation for the page left", 9, 0, "before", true},
      {"the current generation for another page", 10, 0, "before", true},
      {"the current page", 10, 1, "page failed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    with_state([](SettingsWindowState& s) {
      open_sample_document(s, 4);
      s.page_data.pdf_page = 1;
      s.page_data.translating = true;
      s.toast_text = "before";
    });
    count_job_started();
    // No page result together with a message is how a failed page job reports itself.
    ev::PageRecognized failed{std::nullopt, "zh", "en", 4, c.generation, c.page_index, nullptr, true};
    post_job_result(JobEvent{"page failed", failed}, true);
    settle();
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.toast_text, c.toast);
      EXPECT_EQ(s.page_data.translating, c.busy);
    });
  }
}

TEST_F(TranslationWindowTest, APdfOpensAndItsFirstPageIsRecognisedAndTranslated) {
  serve_scripted();
  // The open job posts the pages of the document; handling that starts the job for page 0, which
  // recognises the picture and then translates its text. settle() follows the whole chain.
  with_state([this](SettingsWindowState& s) { start_document_open_job(s, three_page_pdf()); });
  settle();
  with_state([](SettingsWindowState& s) {
    ASSERT_TRUE(s.open_document.has_value());
    EXPECT_EQ(s.open_document->pages.size(), 3u);
    EXPECT_EQ(s.open_document->file_name, "three.pdf");
    EXPECT_EQ(s.open_document->language, "zh");
    // The first picture reads "text 1", and this text goes to Translate with the target en, which
    // gives "en:text 1".
    EXPECT_EQ(s.open_document->pages[0], (settings_model::PdfPageResult{"text 1", "en:text 1", "cloud"}));
    EXPECT_FALSE(s.open_document->pages[1].has_value());
    // The recognised text also becomes the input, so it can be read and edited like typed text.
    EXPECT_EQ(s.text_values.at(std::string(kInput)), "text 1");
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"en:text 1"}));
    EXPECT_EQ(s.page_data.pdf_page_count, 3u);
    EXPECT_EQ(s.page_data.pdf_state, 1);
    EXPECT_FALSE(s.page_data.translating);
    ASSERT_TRUE(s.translation_image);
    // The preview is a reduced picture: its longer side is at most 320 pixels.
    EXPECT_LE(std::max(s.translation_image->width(), s.translation_image->height()), 320u);
  });
  EXPECT_EQ(session_folders(), 1u);

  // The next page, as the page button moves to it.
  with_state([](SettingsWindowState& s) {
    // The page is set before the hook is called, because the hook works on the current page.
    s.page_data.pdf_page = 1;
    row_action_jobs().document_translate(s);
  });
  settle();
  // Page 1 was the second picture to be recognised, hence "text 2"; page 0 keeps its result and
  // page 2 is still untouched.
  EXPECT_EQ(translations(), (std::vector<std::optional<std::string>>{"en:text 1", "en:text 2", std::nullopt}));
  with_state([](SettingsWindowState& s) { EXPECT_EQ(s.text_values.at(std::string(kInput)), "text 2"); });
}

TEST_F(TranslationWindowTest, TranslateAllWalksEveryPageAndStops) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) { start_document_open_job(s, three_page_pdf()); });
  settle();
  with_state([](SettingsWindowState& s) {
    // Page 0 is already done from opening, so the walk has pages 1 and 2 left.
    s.page_data.pdf_page = 1;
    run_row_action(s, RowAction(RowActionKind::ToggleAllPdfPages));
    EXPECT_TRUE(s.page_data.pdf_translating_all);
  });
  settle();
  EXPECT_EQ(translations(), (std::vector<std::optional<std::string>>{"en:text 1", "en:text 2", "en:text 3"}));
  // One recognition per page: the finished page 0 was not read again.
  EXPECT_EQ(service_.ocr(), 3);
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.page_data.pdf_translating_all);
    EXPECT_FALSE(s.page_data.translating);
    // Nothing is left: switching it on again does nothing.
    run_row_action(s, RowAction(RowActionKind::ToggleAllPdfPages));
    EXPECT_FALSE(s.page_data.pdf_translating_all);
  });
}

TEST_F(TranslationWindowTest, AFailedPageStopsTranslateAll) {
  serve([this](const ControlAction& action) -> settings_link::ControlOutcome {
    // Only the second page's text fails; the rest goes on to the scripted service.
    if (const auto* asked = std::get_if<control_action::Translate>(&action); asked && asked->text == "text 2") {
      return result(false, "翻译失败", std::nullopt, "");
    }
    return service_.answer(action);
  });
  with_state([this](SettingsWindowState& s) { start_document_open_job(s, three_page_pdf()); });
  settle();
  // Started on page 0, which is already translated, so the walk moves on to page 1 and fails
  // there.
  with_state([](SettingsWindowState& s) { run_row_action(s, RowAction(RowActionKind::ToggleAllPdfPages)); });
  settle();
  // Page 1 has an empty translation because its recognition succeeded, and page 2 has no result
  // because the walk ended before it.
  EXPECT_EQ(translations(), (std::vector<std::optional<std::string>>{"en:text 1", "", std::nullopt}));
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.page_data.pdf_translating_all);
    // The service's own message reaches the toast unchanged.
    EXPECT_EQ(s.toast_text, "翻译失败");
    EXPECT_EQ(s.open_document->pages[1]->recognised, "text 2");
  });
}

TEST_F(TranslationWindowTest, ANewTargetClearsTranslationsAndTranslatesTheCurrentPageAgain) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) { start_document_open_job(s, three_page_pdf()); });
  settle();
  with_state([](SettingsWindowState& s) { run_row_action(s, RowAction(RowActionKind::ToggleAllPdfPages)); });
  settle();
  with_state([](SettingsWindowState& s) {
    s.page_data.pdf_page = 1;
    // zh stays the effective source with ru as the target.
    apply_window_option(s, "ux.opt.tr_dst", 4);
  });
  settle();
  // Translations into en would be wrong under ru, so they are emptied on every page, but only the
  // page shown is asked for again.
  EXPECT_EQ(translations(), (std::vector<std::optional<std::string>>{"", "ru:text 2", ""}));
  EXPECT_EQ(service_.ocr(), 3) << "recognised texts stay";
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.open_document->pages[0]->recognised, "text 1");
    EXPECT_EQ(s.open_document->pages[2]->recognised, "text 3");
    EXPECT_EQ(s.page_data.translate_lines, (std::vector<std::string>{"ru:text 2"}));
  });
}

// Picking the language that is already chosen changes nothing: no request, no history entry, and
// an open document keeps its translations.
TEST_F(TranslationWindowTest, RePickingTheChosenLanguageAsksNothingAgain) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    s.page_data.translate_mode = 0;
    s.text_values[std::string(kInput)] = "hello";
    start_translate_job(s, "hello");
  });
  settle();
  with_state([](SettingsWindowState& s) {
    // Positions 1 and 3 are the ones SetUp chose, so neither call is a change.
    apply_window_option(s, "ux.opt.tr_src", 1);
    apply_window_option(s, "ux.opt.tr_dst", 3);
  });
  settle();
  EXPECT_EQ(service_.translated(), (std::vector<std::string>{"hello"}));
  with_state([](SettingsWindowState& s) { EXPECT_EQ(s.page_data.translate_recents.size(), 1u); });

  with_state([this](SettingsWindowState& s) {
    s.page_data.translate_mode = 2;
    start_document_open_job(s, three_page_pdf());
  });
  settle();
  with_state([](SettingsWindowState& s) { apply_window_option(s, "ux.opt.tr_dst", 3); });
  settle();
  // A change would have emptied or replaced "en:text 1"; the other pages were never asked for.
  EXPECT_EQ(translations(), (std::vector<std::optional<std::string>>{"en:text 1", std::nullopt, std::nullopt}));
  EXPECT_EQ(service_.ocr(), 1);
  // The two requests are "hello" from text mode and "text 1" from the document's first page.
  EXPECT_EQ(service_.translated().size(), 2u);
}

TEST_F(TranslationWindowTest, ANewEffectiveSourceReopensTheDocumentAndEndsTheOldChild) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) {
    s.option_choices["ux.opt.tr_src"] = 0;  // auto: zh for the target en
    start_document_open_job(s, three_page_pdf());
  });
  settle();
  // Pid and sequence are copied out now, because reopening replaces the session they are read
  // from.
  const auto [pid, sequence] = with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.open_document->language, "zh");
    return std::pair(s.open_document->session->process.pid, s.open_document->document_sequence);
  });
  // Checked before the change, otherwise the later check for a dead child could pass without one
  // ever having run.
  EXPECT_TRUE(child_alive(pid));
  // auto with the target zh means mvf: the document is opened again and recognised afresh.
  with_state([](SettingsWindowState& s) { apply_window_option(s, "ux.opt.tr_dst", 0); });
  settle();
  EXPECT_FALSE(child_alive(pid));
  // The old session's folder is gone and the new one has its own, so the count is back to one.
  EXPECT_EQ(session_folders(), 1u);
  // Page 0 was recognised once in each opening: a text read under the old language is not reused.
  EXPECT_EQ(service_.ocr(), 2);
  with_state([sequence](SettingsWindowState& s) {
    ASSERT_TRUE(s.open_document.has_value());
    EXPECT_EQ(s.open_document->language, "mvf");
    EXPECT_GT(s.open_document->document_sequence, sequence);
    // The same picture now reads "text 2", since the service counts on, and its translation goes
    // to zh.
    EXPECT_EQ(s.open_document->pages[0], (settings_model::PdfPageResult{"text 2", "zh:text 2", "cloud"}));
  });
}

TEST_F(TranslationWindowTest, ALanguageChangedWhileTheDocumentOpensOpensItAgainInTheNewOne) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) {
    s.option_choices["ux.opt.tr_src"] = 0;  // auto: zh for the target en
    start_document_open_job(s, three_page_pdf());
    // Still opening: auto with the target zh now means mvf.
    apply_window_option(s, "ux.opt.tr_dst", 0);
  });
  settle();
  // The session opened with the outdated language was closed as well, not left beside the new one.
  EXPECT_EQ(session_folders(), 1u);
  with_state([](SettingsWindowState& s) {
    ASSERT_TRUE(s.open_document.has_value());
    EXPECT_EQ(s.open_document->language, "mvf");
    // "text 1" shows that this was the first recognition: the outdated opening was dropped before
    // any page of it was read.
    EXPECT_EQ(s.open_document->pages[0], (settings_model::PdfPageResult{"text 1", "zh:text 1", "cloud"}));
  });
}

TEST_F(TranslationWindowTest, ClosingTheDocumentEndsItsChildAndRemovesItsFolder) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) { start_document_open_job(s, three_page_pdf()); });
  settle();
  // Read while the document is open; after closing there is no session to ask.
  const std::int64_t pid = with_state([](SettingsWindowState& s) { return s.open_document->session->process.pid; });
  EXPECT_TRUE(child_alive(pid));
  EXPECT_EQ(session_folders(), 1u);
  // The page's clear button closes the document.
  with_state([](SettingsWindowState& s) {
    run_row_action(s, RowAction(RowActionKind::ClearTranslationInput));
    EXPECT_FALSE(s.open_document.has_value());
    EXPECT_EQ(s.page_data.pdf_state, 2);
  });
  // Checked without settle(): closing ends and reaps the child and removes the folder before the
  // row action returns.
  EXPECT_FALSE(child_alive(pid));
  EXPECT_EQ(session_folders(), 0u);
}

TEST_F(TranslationWindowTest, AFileThatDoesNotOpenShowsTheFileErrorOnly) {
  serve_scripted();
  // Nothing is written at this path, so the opening fails in the job and not when it is started.
  with_state([this](SettingsWindowState& s) { start_document_open_job(s, dir_ / "missing.pdf"); });
  settle();
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(s.open_document.has_value());
    // A failure has to end the busy state too, or the page would wait for a document that never
    // comes.
    EXPECT_FALSE(s.page_data.translating);
    EXPECT_EQ(s.page_data.pdf_state, 2);
    // The wording is English because SetUp set the process's language, in which jobs build their
    // messages.
    EXPECT_EQ(s.toast_text, "Couldn't process the file. Choose it again.");
  });
  // The failed attempt leaves no session folder behind.
  EXPECT_EQ(session_folders(), 0u);
}

TEST_F(TranslationWindowTest, ATranslationInImageModeBecomesTheCurrentPagesResult) {
  serve_scripted();
  with_state([](SettingsWindowState& s) {
    open_sample_document(s, 1, 3);
    // The last of three pages, so a result stored at the default page 0 would be noticed.
    s.page_data.pdf_page = 2;
    s.text_values[std::string(kInput)] = "typed";
    start_translate_job(s, "typed");
  });
  settle();
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.open_document->pages[2], (settings_model::PdfPageResult{"typed", "en:typed", "cloud"}));
    EXPECT_FALSE(s.open_document->pages[0].has_value());
    EXPECT_EQ(s.page_data.pdf_state, 1);
    // In text mode the document keeps its pages.
    s.page_data.translate_mode = 0;
    s.page_data.pdf_page = 0;
    s.text_values[std::string(kInput)] = "other";
    // The page is moved to the empty slot 0 first, so that a result wrongly stored from text mode
    // would show there.
    start_translate_job(s, "other");
  });
  settle();
  with_state([](SettingsWindowState& s) { EXPECT_FALSE(s.open_document->pages[0].has_value()); });
}

TEST_F(TranslationWindowTest, APickedFileIsOpenedAndACancelledPickDoesNothing) {
  serve_scripted();
  with_state([this](SettingsWindowState& s) {
    const pending::ChooseDocument action{state_ui_tables(s)};
    // No path means the dialog was cancelled: no toast, no job, and the busy state stays off.
    EXPECT_EQ(choose_document_work(s, action, std::nullopt), std::nullopt);
    EXPECT_EQ(starter_.starts(), 0u);
    EXPECT_FALSE(s.page_data.translating);
    const std::optional<ToastResult> toast = choose_document_work(s, action, three_page_pdf());
    ASSERT_TRUE(toast.has_value());
    // The toast is returned at once, while the opening goes on in its job; the document appears
    // only after settle().
    EXPECT_EQ(*toast, (ToastResult{false, localized_text(action.texts, "msg.tr.recognizing")}));
    EXPECT_TRUE(s.page_data.translating);
  });
  settle();
  with_state([](SettingsWindowState& s) {
    ASSERT_TRUE(s.open_document.has_value());
    EXPECT_EQ(s.open_document->pages.size(), 3u);
  });
}

TEST_F(TranslationWindowTest, TheExportRowQueuesTheDocumentsTextForTheSaveDialog) {
  with_state([](SettingsWindowState& s) {
    run_row_action(s, RowAction(RowActionKind::ExportPdfText));
    EXPECT_TRUE(s.pending_actions.empty()) << "no document, nothing to export";
    settings_model::PdfPageResults pages(1);
    pages[0] = settings_model::PdfPageResult{"one", "eins", ""};
    // The document has no session: the export is built from the stored page results and needs
    // neither decoder nor file.
    s.open_document = OpenDocument{"/x/scan.pdf", "scan.pdf", "zh", pages, nullptr, 1};
    run_row_action(s, RowAction(RowActionKind::ExportPdfText));
    ASSERT_EQ(s.pending_actions.size(), 1u);
    const auto* action = std::get_if<pending::ExportText>(&s.pending_actions[0]);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->file_name, "scan.txt");
    // A page is written as its heading, the recognised text, an empty line and the translation.
    EXPECT_EQ(action->text, "Page 1 of 1\none\n\neins");
    s.pending_actions.clear();
  });
}

TEST_F(TranslationWindowTest, TheExportListsThePagesUnderTheDocumentsName) {
  with_state([](SettingsWindowState& s) {
    EXPECT_FALSE(document_export_action(s, state_ui_tables(s)).has_value());
    settings_model::PdfPageResults pages(2);
    // Page 0 stays without a result. The export leaves it out but keeps the numbering of the
    // document, so the text starts with "Page 2 of 2".
    pages[1] = settings_model::PdfPageResult{"two", "zwei", ""};
    s.open_document = OpenDocument{"/x/report.v2.pdf", "report.v2.pdf", "zh", pages, nullptr, 1};
    const auto action = document_export_action(s, state_ui_tables(s));
    ASSERT_TRUE(action.has_value());
    // Only the last extension is replaced; the ".v2" before it belongs to the name.
    EXPECT_EQ(action->file_name, "report.v2.txt");
    EXPECT_EQ(action->text, "Page 2 of 2\ntwo\n\nzwei");
  });
}

}  // namespace
}  // namespace tavn::settings_window
