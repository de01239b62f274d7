// SPDX-License-Identifier: Apache-2.0
#include "window/translate_starters.h"

#include <utility>

#include "control/document_page_job.h"
#include "control/document_session.h"
#include "control/document_texts.h"
#include "control/translate_jobs.h"
#include "control/translation_languages.h"
#include "ime_core/base/utf8.h"
#include "model/translate_page.h"
#include "shell/translation_texts.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

// The third value of pdf_state, beside the 0 (no text found in any page) and 1 (some page has
// text) of an open document.
constexpr std::uint8_t kNoDocument = 2;

// None means never chosen, which differs from a stored index 0.
std::optional<std::uint64_t> stored_choice(const SettingsWindowState& state, std::string_view row) {
  const auto found = state.option_choices.find(row);
  if (found == state.option_choices.end()) return std::nullopt;
  return found->second;
}

// An empty text removes the entry instead of storing an empty string. The fields are retired
// because an edit takes the state's text only when it is made; the next create_text_fields makes a
// new one with this text.
void set_input_text(SettingsWindowState& state, std::string text) {
  if (text.empty()) {
    if (const auto typed = state.text_values.find(settings_model::kTranslateInputId); typed != state.text_values.end()) {
      state.text_values.erase(typed);
    }
  } else {
    state.text_values[std::string(settings_model::kTranslateInputId)] = std::move(text);
  }
  retire_text_fields(state);
}

void start_busy(SettingsWindowState& state) {
  // Set before the refresh, so that the page is rebuilt in its busy form.
  state.page_data.translating = true;
  refresh_page(state);
  set_poll_timer(state);
}

}  // namespace

std::optional<std::uint64_t> stored_translation_source(const SettingsWindowState& state) {
  return stored_choice(state, "ux.opt.tr_src");
}
std::optional<std::uint64_t> stored_translation_target(const SettingsWindowState& state) {
  return stored_choice(state, "ux.opt.tr_dst");
}
std::string current_translation_source(const SettingsWindowState& state) {
  return settings_control::translation_source_code(stored_translation_source(state));
}
std::string current_translation_target(const SettingsWindowState& state) {
  return settings_control::translation_target_code(stored_translation_target(state));
}
// Works from both stored choices, so a change of the target alone can change the effective source
// too.
std::string current_effective_source(const SettingsWindowState& state) {
  return settings_control::effective_translation_source(stored_translation_source(state),
                                                        stored_translation_target(state));
}

void start_translate_job(SettingsWindowState& state, std::string text) {
  // Raised even when no job follows, so a result still on its way from an earlier request no
  // longer carries the current generation.
  const std::uint64_t generation = ++state.jobs.translation_generation;
  settings_control::TranslateJob job{state.settings.api_base_url, std::move(text), current_translation_source(state),
                                     current_translation_target(state), generation};
  // Nothing to translate: the text is split into result lines at once. Busy is cleared here
  // because the outdated job may have left it set.
  if (job.source == job.target) {
    state.page_data.translating = false;
    state.page_data.translate_lines = settings_shell::split_translation_lines(job.text);
    state.page_data.translate_vertical = job.target == "mvf";
    state.page_data.translate_engine.clear();
    refresh_page(state);
    return;
  }
  start_busy(state);
  // Copies text and codes out of the job, so it has to be built before the job is moved into the
  // starter's lambda.
  JobFailure failure = [outcome = ev::TranslationOutcome{job.text, job.source, job.target, {}, {}},
                        generation](std::string message) {
    return JobEvent{std::move(message), ev::TranslationDone{outcome, generation}};
  };
  start_single_event_job(
      [job = std::move(job)] { return settings_control::translate_job(settings_control::job_route(), job); },
      std::move(failure));
}

// Brings the page data in line with open_document. With a document open, pdf_page and
// pdf_translating_all stay as they are; without one they are reset.
void show_document_summary(SettingsWindowState& state) {
  settings_model::PageData& data = state.page_data;
  if (!state.open_document) {
    data.pdf_state = kNoDocument;
    data.pdf_page = 0;
    data.pdf_page_count = 0;
    data.pdf_translating_all = false;
    return;
  }
  const settings_model::PdfPageResults& pages = state.open_document->pages;
  data.pdf_page_count = static_cast<std::uint32_t>(pages.size());
  bool some_text = false;
  for (const auto& page : pages) {
    // An empty slot is a page without results; it counts towards the page count but not as text.
    // Nor does recognised text that is only white space.
    some_text = some_text || (page && !trim_unicode_white_space(page->recognised).empty());
  }
  data.pdf_state = some_text ? 1 : 0;
}

// Raises both counters: the sequence marks results of the former document as old, the generation
// those of a running translation.
void start_document_open_job(SettingsWindowState& state, std::filesystem::path path) {
  const std::uint64_t sequence = ++state.jobs.document_sequence;
  ++state.jobs.translation_generation;
  // Dropped before the summary is made, which then reports no document.
  state.open_document.reset();
  show_document_summary(state);
  state.translation_image.reset();
  set_input_text(state, {});
  state.page_data.translate_lines.clear();
  state.page_data.translate_engine.clear();
  start_busy(state);
  settings_control::DocumentOpenJob job{std::move(path), current_effective_source(state), sequence};
  // Takes its own copy of the job, since the original is moved into the work lambda below. The
  // failure event carries a null session with the path, language and sequence of this request.
  JobFailure failure = [job](std::string message) {
    return JobEvent{std::move(message), ev::DocumentPages{nullptr, job.path, job.language, job.document_sequence}};
  };
  start_single_event_job(
      [job = std::move(job), context = settings_control::document_decoder_context()] {
        return settings_control::document_open_job(job, context);
      },
      std::move(failure));
}

// Replaces the input, the result lines, the engine label and the direction together, so nothing of
// the page shown before remains. Refreshing is left to the caller.
void set_translation_input(SettingsWindowState& state, const std::optional<ev::DocumentPage>& page,
                           std::string_view target) {
  set_input_text(state, page ? page->text : std::string());
  state.page_data.translate_lines = settings_shell::split_translation_lines(page ? page->translation : std::string());
  state.page_data.translate_engine = page ? page->label : std::string();
  state.page_data.translate_vertical = target == "mvf";
}

void start_document_translate_job(SettingsWindowState& state) {
  if (!state.open_document) return;
  OpenDocument& document = *state.open_document;
  const std::uint32_t index = state.page_data.pdf_page;
  std::optional<ev::DocumentPage> page;
  // An index past the end or an empty slot leaves the page at none, which goes into the job as it
  // is.
  if (index < document.pages.size() && document.pages[index])
    page = settings_control::page_of_slot(*document.pages[index]);
  settings_control::DocumentPageJob job{state.settings.api_base_url,
                                        document.language,
                                        current_translation_source(state),
                                        current_translation_target(state),
                                        page,
                                        document.session,
                                        document.document_sequence,
                                        ++state.jobs.translation_generation,
                                        index};
  state.translation_image.reset();
  // Busy is shown only when the page needs work, but the job is started either way. Results the
  // page already has are put up at once by the next call.
  state.page_data.translating = settings_control::page_needs_work(page);
  // Reads job.target, so it must come before the job is moved into the lambda.
  set_translation_input(state, page, job.target);
  refresh_page(state);
  set_poll_timer(state);
  // The failure event holds no session, so a failed job never keeps the child alive.
  settings_control::DocumentPageJob failed = job;
  failed.session.reset();
  JobFailure failure = [failed = std::move(failed)](std::string cause) {
    return settings_control::failed_render_event(failed, cause);
  };
  start_single_event_job(
      [job = std::move(job)] { return settings_control::document_page_job(settings_control::job_route(), job); },
      std::move(failure));
}

void retranslate_document(SettingsWindowState& state) {
  if (!state.open_document) return;
  state.page_data.pdf_translating_all = false;
  // The document was opened for one source language. When the effective source is now another,
  // clearing translations is not enough and the document is opened again.
  if (current_effective_source(state) != state.open_document->language) {
    // Copied out, because start_document_open_job resets open_document, and the path stored in it
    // goes with it.
    std::filesystem::path path = state.open_document->path;
    start_document_open_job(state, std::move(path));
    return;
  }
  // The recognised text stays, so a new target language needs no new recognition. Only the current
  // page is started below; the others merely lose their old translation.
  for (auto& page : state.open_document->pages) {
    if (!page) continue;
    page->translation.clear();
    page->extra.clear();
  }
  start_document_translate_job(state);
}

}  // namespace tavn::settings_window
