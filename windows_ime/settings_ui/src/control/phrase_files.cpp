// SPDX-License-Identifier: Apache-2.0
#include "control/phrase_files.h"

#include "log/service_log.h"
#include "model/filled_text.h"
#include "shell/phrase_id.h"

namespace tavn::settings_control {

namespace {

// What reading phrases.tsv warns of goes to the program's log.
ServiceLogSink phrase_files_log;

// Gives the text of key a single argument, the count in plain decimal digits: 1200 goes in as
// "1200", without a grouping separator.
std::string filled(const UiTables& texts, std::string_view key, std::size_t count) {
  return settings_model::ui_text_format(texts, key, {std::to_string(count)});
}

}  // namespace

std::string phrases_imported_text(const UiTables& texts, const PhraseImportCounts& counts) {
  // A replaced phrase counts as imported too: 3 added, 2 overwritten and 1 malformed give 5 here,
  // then 2 and 1 in the clauses below. This sentence stands even when the sum is 0, while the
  // other two are left out at 0.
  std::string text = filled(texts, "msg.ctl.phrases_imported", counts.added + counts.overwritten);
  if (counts.overwritten > 0) text += filled(texts, "msg.ctl.phrases_overwritten", counts.overwritten);
  if (counts.malformed > 0) text += filled(texts, "msg.ctl.phrases_bad_rows", counts.malformed);
  return text;
}

std::string phrase_file_error_text(const UiTables& texts, const PhraseFileError& error) {
  switch (error.step) {
    case PhraseFileStep::ReadChosen:
    case PhraseFileStep::ReadPhrases: return settings_model::ui_text_format(texts, "msg.ctl.read_failed", {error.text});
    case PhraseFileStep::WriteChosen: return settings_model::ui_text_format(texts, "msg.ctl.write_failed", {error.text});
    // Leaves the switch for the return below, so the store's text reaches the window without a
    // sentence of the catalogue around it.
    case PhraseFileStep::WritePhrases: break;
  }
  return error.text;
}

std::expected<std::string, std::string> import_phrases_tsv(const std::filesystem::path& phrases,
                                                           const std::filesystem::path& chosen, const UiTables& texts) {
  // The id maker goes in as a function, which keeps the merge itself free of the settings shell.
  const auto imported = import_phrases_file(
      phrases, chosen, [] { return settings_shell::new_phrase_id(); }, phrase_files_log);
  if (!imported) return std::unexpected(phrase_file_error_text(texts, imported.error()));
  return phrases_imported_text(texts, *imported);
}

std::expected<std::string, std::string> export_phrases_tsv(const std::filesystem::path& phrases,
                                                           const std::filesystem::path& chosen, const UiTables& texts) {
  const auto exported = export_phrases_file(phrases, chosen, phrase_files_log);
  // Both sides of the result are finished display text, so a caller need not know PhraseFileError.
  if (!exported) return std::unexpected(phrase_file_error_text(texts, exported.error()));
  return filled(texts, "msg.ctl.phrases_exported", *exported);
}

}  // namespace tavn::settings_control
