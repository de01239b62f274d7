// SPDX-License-Identifier: Apache-2.0
// The translation page's actions: the languages swapped, a translation asked for, copied or
// cleared, recording started and stopped, documents and images chosen, a document's pages turned,
// translated all in turn and exported, and a recent translation opened again.
#include <algorithm>

#include "platform/window_system/window_timers.h"
#include "shell/translation_texts.h"
#include "model/translate_page.h"
#include "window/activation.h"
#include "window/document_actions.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/row_action_jobs.h"
#include "window/row_action_outcome.h"
#include "window/text_fields.h"
#include "window/translate_starters.h"
#include "window/window_choices.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;

// Changes the translation part of the window state and starts the work that follows from it.
// Language choices are list indices in option_choices, the source's being one higher because
// "auto" comes first. Translation, recognition and document work run through the callbacks of
// row_action_jobs, which may be unset and are tested before each call. Those callbacks read the
// state, so it is updated before they are called. Clearing the input and opening a recent entry
// also raise the generation counter, which sets earlier translations apart from the new content.
constexpr std::string_view kSourceChoice = "ux.opt.tr_src";
constexpr std::string_view kTargetChoice = "ux.opt.tr_dst";
// The source list puts "auto" before the translation languages.
constexpr std::uint64_t kAutoSource = 0;

// A row without a choice counts as 0: "auto" in the source list, the first language in the target
// list.
std::uint64_t choice_of(const SettingsWindowState& state, std::string_view row) {
  return window_row_value(state, row).as_choice().value_or(0);
}

// An unknown code falls back to 0, the first language.
std::uint64_t language_position(std::string_view code) {
  return settings_shell::translation_language_index(code).value_or(0);
}

// The result as the page lists it: split at line feeds, without empty pieces.
std::vector<std::string> result_lines(std::string_view text) {
  std::vector<std::string> lines = settings_shell::split_translation_lines(text);
  // Blank lines are lost here: "a", an empty line and "b" become two lines, and joined_lines later
  // puts a single line feed between them.
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // The feed goes in front of each further line, so the text does not end with one.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

RowOutcome swap_languages(SettingsWindowState& state) {
  // Both choices are read before either is written; otherwise the second assignment would work
  // from the value just stored.
  const std::uint64_t source = choice_of(state, kSourceChoice);
  const std::uint64_t target = choice_of(state, kTargetChoice);
  // The lists differ by one: source 3 becomes target 2, and target 1 becomes source 2. "auto" has
  // no place in the target list, so Chinese takes its place.
  state.option_choices[std::string(kTargetChoice)] = source == kAutoSource ? language_position("zh") : source - 1;
  state.option_choices[std::string(kSourceChoice)] = target + 1;
  auto& lines = state.page_data.translate_lines;
  if (!lines.empty()) {
    // The old result becomes the new input, so the text follows the swapped languages. It is
    // joined before the lines are cleared.
    state.text_values[std::string(settings_model::kTranslateInputId)] = joined_lines(lines);
    lines.clear();
    state.page_data.translate_engine.clear();
    // Called once text_values has been replaced and before the refresh, in the same order as in
    // clear_input and open_recent.
    retire_text_fields(state);
  }
  refresh_page(state);
  return RowOutcome::done();
}

RowOutcome translate(SettingsWindowState& state, const RowActionContext& context) {
  std::string text = text_field_by_id(state, settings_model::kTranslateInputId);
  if (text.empty()) return RowOutcome::error(context.text("msg.ai_input_empty"));
  // Without a registered job the press has no effect and the typed text stays.
  if (const auto& job = row_action_jobs().translate) job(state, std::move(text));
  return RowOutcome::silent();
}

RowOutcome copy_translation(SettingsWindowState& state, const RowActionContext& context) {
  const auto& lines = state.page_data.translate_lines;
  if (lines.empty()) return RowOutcome::error(context.text("msg.ai_no_output"));
  state.pending_actions.emplace_back(pending::CopyText{joined_lines(lines), context.text("msg.copied")});
  return RowOutcome::silent();
}

// Results still on their way become stale, and the page shows no document.
void close_document(settings_model::PageData& data) {
  // 2 is the state for "no document", the value document_open tests against.
  data.pdf_state = 2;
  data.pdf_page = 0;
  data.pdf_page_count = 0;
  data.pdf_translating_all = false;
}

RowOutcome clear_input(SettingsWindowState& state) {
  // Translations and documents are counted separately, so both counters go up to make either kind
  // of unfinished work stale.
  ++state.jobs.translation_generation;
  ++state.jobs.document_sequence;
  if (const auto typed = state.text_values.find(settings_model::kTranslateInputId); typed != state.text_values.end()) {
    state.text_values.erase(typed);
  }
  close_document(state.page_data);
  state.open_document.reset();
  state.page_data.translate_lines.clear();
  state.page_data.translate_engine.clear();
  state.page_data.translating = false;
  retire_text_fields(state);
  refresh_page(state);
  return RowOutcome::silent();
}

RowOutcome toggle_recording(SettingsWindowState& state, const RowActionContext& context) {
  // Starting is only queued, and the recording flag is not set here. The rest of the function
  // handles the second press, which stops the recording.
  if (!state.page_data.translate_recording) {
    state.pending_actions.emplace_back(pending::StartRecording{context.texts});
    return RowOutcome::silent();
  }
  cancel_press_and_hold(state);
  // The flag is cleared and the page refreshed before the job is looked up, so the page leaves the
  // recording state even when no recognition job is registered.
  state.page_data.translate_recording = false;
  refresh_page(state);
  const auto& job = row_action_jobs().voice_recognition;
  if (!job) return RowOutcome::silent();
  job(state);
  return RowOutcome::message(context.text("msg.tr.recognizing"));
}

bool document_open(const settings_model::PageData& data) { return data.pdf_state != 2; }

RowOutcome move_pdf_page(SettingsWindowState& state, std::int8_t step) {
  settings_model::PageData& data = state.page_data;
  if (!document_open(data) || step == 0) return RowOutcome::silent();
  // Computed as a signed 64-bit number, so a step back from page 0 gives -1 and is refused instead
  // of wrapping to a huge page. In a document of 5 pages, page 4 is the last and a step to 5 is
  // refused too.
  const std::int64_t page = std::int64_t{data.pdf_page} + step;
  if (page < 0 || page >= std::int64_t{data.pdf_page_count}) return RowOutcome::silent();
  data.pdf_page = static_cast<std::uint32_t>(page);
  refresh_page(state);
  // The job receives only the state, so pdf_page must already hold the new page.
  if (const auto& job = row_action_jobs().document_translate) job(state);
  return RowOutcome::silent();
}

RowOutcome toggle_all_pages(SettingsWindowState& state) {
  settings_model::PageData& data = state.page_data;
  if (!document_open(data)) return RowOutcome::silent();
  // A second press only clears the flag and refreshes the page; the document job is not called.
  if (data.pdf_translating_all) {
    data.pdf_translating_all = false;
    refresh_page(state);
    return RowOutcome::silent();
  }
  const auto& job = row_action_jobs().document_translate;
  const std::optional<std::size_t> start = translate_all_start_page(state);
  // Both conditions are checked before the state changes, so the flag is not switched on when
  // there is no job or no page to start from.
  if (!job || !start) return RowOutcome::silent();
  data.pdf_page = static_cast<std::uint32_t>(*start);
  data.pdf_translating_all = true;
  refresh_page(state);
  job(state);
  return RowOutcome::silent();
}

RowOutcome export_document(SettingsWindowState& state, const RowActionContext& context) {
  std::optional<pending::ExportText> action = document_export_action(state, context.texts);
  // No export action means there is nothing to export, and the press stays silent.
  if (!action) return RowOutcome::silent();
  return queue_action(state, std::move(*action));
}

RowOutcome open_recent(SettingsWindowState& state, std::uint64_t position) {
  settings_model::PageData& data = state.page_data;
  if (position >= data.translate_recents.size()) return RowOutcome::silent();
  // A copy and not a reference, so the entry stays usable whatever the calls below do to the list
  // of recents.
  const Recent entry = data.translate_recents[position];
  // A translation still running belongs to the older generation from here on, and the page stops
  // showing it as busy.
  ++state.jobs.translation_generation;
  data.translating = false;
  // The pause timer is stopped so that it does not go off for the input being replaced. A failure
  // to stop it is ignored.
  if (const std::optional<WindowHandle> window = published_settings_window()) {
    (void)kill_timer(*window, kTranslatePauseTimer);
  }
  const std::optional<std::size_t> source = settings_shell::translation_language_index(entry.source_lang);
  // The index is moved up by one past "auto". A source code that is not in the list, such as an
  // empty one, selects "auto".
  state.option_choices[std::string(kSourceChoice)] = source ? *source + 1 : kAutoSource;
  const std::optional<std::size_t> target = settings_shell::translation_language_index(entry.target_lang);
  // An unknown target has no such fallback: the choice made before stays.
  if (target) state.option_choices[std::string(kTargetChoice)] = *target;
  // The stored target decides first, and the text is examined only when no target was stored. An
  // entry with target "zh" is therefore laid out horizontally even if it contains Mongolian
  // script.
  data.translate_vertical =
      entry.target_lang == "mvf" || (entry.target_lang.empty() && contains_mongolian_script(entry.dst));
  data.translate_lines = result_lines(entry.dst);
  state.text_values[std::string(settings_model::kTranslateInputId)] = entry.src;
  state.scroll_offset = 0.0F;
  retire_text_fields(state);
  refresh_page(state);
  return RowOutcome::silent();
}

// The picture actions read in the language recognition assumes, against the stored API base.
template <typename Action>
RowOutcome queue_image_action(SettingsWindowState& state, const RowActionContext& context) {
  // Each Action used here must accept the API base, the source language and the texts in this
  // order, because the braces fill its members by position.
  return queue_action(state, Action{state.settings.api_base_url, current_effective_source(state), context.texts});
}

}  // namespace

std::optional<RowOutcome> run_translation_row_action(SettingsWindowState& state, const RowAction& action,
                                                     const RowActionContext& context) {
  switch (action.kind()) {
    case RowActionKind::SwapTranslationLanguages: return swap_languages(state);
    case RowActionKind::Translate: return translate(state, context);
    case RowActionKind::CopyTranslation: return copy_translation(state, context);
    case RowActionKind::ClearTranslationInput: return clear_input(state);
    case RowActionKind::ToggleRecording: return toggle_recording(state, context);
    case RowActionKind::CaptureImage: return queue_image_action<pending::CaptureImageText>(state, context);
    case RowActionKind::ChooseImageFile: return queue_image_action<pending::ChooseImageText>(state, context);
    case RowActionKind::PasteImage: return queue_image_action<pending::PasteImageText>(state, context);
    case RowActionKind::ChoosePdf: return queue_action(state, pending::ChooseDocument{context.texts});
    // A MovePdfPage action must carry a step; its sign gives the direction, and a step of 0 does
    // nothing.
    case RowActionKind::MovePdfPage: return move_pdf_page(state, *action.step());
    case RowActionKind::ToggleAllPdfPages: return toggle_all_pages(state);
    case RowActionKind::ExportPdfText: return export_document(state, context);
    case RowActionKind::ClearTranslationHistory: return queue_action(state, pending::ClearTranslationHistory{context.texts});
    case RowActionKind::OpenRecentTranslation: return open_recent(state, *action.position());
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
