// SPDX-License-Identifier: Apache-2.0
#include "window/translation_events.h"

#include <utility>
#include <variant>

#include "control/document_session.h"
#include "control/document_texts.h"
#include "ime_core/base/utf8.h"
#include "log/service_log.h"
#include "model/translate_page.h"
#include "shell/translation_texts.h"
#include "store/translation_recents_file.h"
#include "window/document_actions.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"
#include "window/translate_starters.h"
#include "window/window_choices.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

// Applies finished translation and document jobs to the window state. Each handler first tests
// whether its result still answers what the window asks: by input text and languages, by the
// language a document was read in, or by document sequence and generation. Results that pass go
// into page_data and the open document's slots, and a follow-up job may be started. Handlers run
// only after install_translation_jobs has registered them.
constexpr std::uint8_t kImageMode = 2;

// Unicode white space counts as nothing, so a page recognised as spaces alone is treated as having
// no text to translate.
bool blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

// On success the list in memory is replaced by the one add_translate_recent returns. On failure it
// stays as it was and the error becomes the toast; the translation itself is already on the page.
void keep_in_history(SettingsWindowState& state, const ev::TranslationOutcome& result) {
  ServiceLogSink log;
  const Recent entry{result.input, result.text, result.label, result.source, result.target};
  Result<std::vector<Recent>> saved = add_translate_recent(state.data_dir, entry, log);
  if (!saved) {
    state.toast_text = saved.error();
    return;
  }
  state.page_data.translate_recents = std::move(*saved);
}

void show_translation(SettingsWindowState& state, const ev::TranslationOutcome& result, std::uint64_t generation) {
  // Set before the empty-text return, so the layout direction follows the target language even
  // when there is no text to show.
  state.page_data.translate_vertical = result.target == "mvf";
  // An empty translation leaves the earlier lines, the engine label, the history and the
  // document's slots untouched.
  if (result.text.empty()) return;
  state.page_data.translate_lines = settings_shell::split_translation_lines(result.text);
  state.page_data.translate_engine = result.label;
  keep_in_history(state, result);
  // In image mode the text belongs to the document page now shown, so it is also stored in that
  // page's slot.
  if (state.page_data.translate_mode == kImageMode && state.open_document) {
    (void)store_document_slot(*state.open_document, state.page_data.pdf_page, generation,
                              {result.input, result.text, result.label});
    show_document_summary(state);
  }
}

// The next page translate-all works on, made current; translate-all goes off when none is left.
bool choose_next_page(SettingsWindowState& state) {
  // This test also shields the dereference of open_document below: the caller must have checked
  // that a document is open.
  if (!state.page_data.pdf_translating_all) return false;
  const std::optional<std::size_t> next =
      settings_model::next_untranslated_page(state.open_document->pages, state.page_data.pdf_page);
  if (!next) {
    state.page_data.pdf_translating_all = false;
    return false;
  }
  state.page_data.pdf_page = static_cast<std::uint32_t>(*next);
  return true;
}

}  // namespace

EventUse on_translation_done(SettingsWindowState& state, JobEvent& event) {
  const auto& done = std::get<ev::TranslationDone>(event.payload);
  const ev::TranslationOutcome& result = done.result;
  // Cleared ahead of both branches, so it cannot overwrite a flag set by a job started below.
  state.page_data.translating = false;
  const std::string input = text_field_by_id(state, settings_model::kTranslateInputId);
  // If "cat" was sent and the field now holds "cats", the answer is out of date; a changed source
  // or target language has the same effect.
  const bool still_asked = input == result.input && current_translation_source(state) == result.source &&
                           current_translation_target(state) == result.target;
  if (!still_asked) {
    // An answer for a text no longer asked shows nothing, not even its failure; what is asked now
    // is translated instead.
    if (current_page_id(state) == "translate" && !input.empty()) start_translate_job(state, input);
    refresh_page(state);
    return EventUse::dropped;
  }
  show_translation(state, result, done.generation);
  refresh_page(state);
  return EventUse::applied;
}

EventUse on_document_pages(SettingsWindowState& state, JobEvent& event) {
  auto& opened = std::get<ev::DocumentPages>(event.payload);
  state.page_data.translating = false;
  // Without a session only the busy flag falls; a document that was already open stays.
  if (!opened.session) {
    refresh_page(state);
    return EventUse::applied;
  }
  // The languages changed while it opened: it is recognised in the language they give now.
  if (current_effective_source(state) != opened.language) {
    start_document_open_job(state, opened.path);
    return EventUse::applied;
  }
  // Read before the session is moved into the document; it sizes the page results.
  const std::size_t count = settings_control::session_page_count(*opened.session);
  state.open_document = OpenDocument{opened.path,
                                     opened.path.filename().string(),
                                     opened.language,
                                     settings_model::PdfPageResults(count),
                                     std::move(opened.session),
                                     opened.document_sequence};
  state.page_data.pdf_page = 0;
  // A translate-all run left from the previous document must not carry over to this one.
  state.page_data.pdf_translating_all = false;
  show_document_summary(state);
  start_document_translate_job(state);
  return EventUse::applied;
}

EventUse on_page_recognized(SettingsWindowState& state, JobEvent& event) {
  auto& done = std::get<ev::PageRecognized>(event.payload);
  // Page indexes repeat between documents, so without the sequence test page 0 of a replaced
  // document would land in page 0 of the new one.
  if (!state.open_document || state.open_document->document_sequence != done.document_sequence) {
    return EventUse::dropped;
  }
  settings_model::PageData& data = state.page_data;
  // Fixed here because choose_next_page may move pdf_page further down; the tests below mean the
  // page shown when the result arrived.
  const bool current = done.generation == state.jobs.translation_generation && done.page_index == data.pdf_page;
  const std::string target = current_translation_target(state);
  bool run_again = false;
  bool chosen = false;
  if (done.processed) {
    // The languages changed during the job: the recognised text is kept, the translation in the
    // old language is removed, and the page is run again if it is current and has text.
    if (done.page && (done.source != current_translation_source(state) || done.target != target)) {
      done.page->translation.clear();
      done.page->label.clear();
      run_again = current && !blank(done.page->text);
    }
    // A page that failed ends translate-all.
    if (!done.page) {
      data.pdf_translating_all = false;
    } else if (store_document_slot(*state.open_document, done.page_index, done.generation,
                                   settings_control::page_slot(*done.page))) {
      // Text without a translation stops translate-all, including a translation just cleared for
      // changed languages. A blank page does not, so the run passes over it.
      if (!blank(done.page->text) && done.page->translation.empty()) data.pdf_translating_all = false;
    }
    chosen = choose_next_page(state);
    // A late answer to an older request leaves the running job's busy flag alone.
    if (current) data.translating = false;
  }
  // The toast speaks for the page shown, never for one the user has moved away from.
  if (!current) event.message.clear();
  if (current) {
    if (done.preview) state.translation_image = done.preview;
    if (done.processed && done.page) set_translation_input(state, done.page, target);
  }
  show_document_summary(state);
  refresh_page(state);
  // Started last, when the slot is stored, pdf_page is settled and the page is rebuilt. One call
  // serves both the next page and a repeat of this one.
  if (chosen || run_again) start_document_translate_job(state);
  return EventUse::applied;
}

void install_translation_jobs() {
  register_job_event_handler(JobEventKind::TranslationDone, on_translation_done);
  register_job_event_handler(JobEventKind::DocumentPages, on_document_pages);
  register_job_event_handler(JobEventKind::PageRecognized, on_page_recognized);
  row_action_jobs().translate = [](SettingsWindowState& state, std::string text) {
    start_translate_job(state, std::move(text));
  };
  row_action_jobs().document_translate = [](SettingsWindowState& state) { start_document_translate_job(state); };
  register_document_works();
}

}  // namespace tavn::settings_window
