// SPDX-License-Identifier: Apache-2.0
#pragma once
// The personal dictionary of a language from the settings window: exported as the model store's
// JSON or as a readable word list, a JSON file merged in, and the dictionary cleared. The program
// works on the language's model store itself and tells the running service before and after, on
// the window's thread: each request waits three seconds at most for its answer.
#include <expected>
#include <filesystem>
#include <string>

#include "control/control_route.h"
#include "language/language.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {

// Where the operations work: the packs folder the model stores live under (<data dir>/packs) and
// the service's route; the store's warnings go to the route's log.
struct LexiconPlace {
  std::filesystem::path packs_dir;
  ControlRoute route;
};

// The text to show in the texts' language: the success ("msg.saved", "msg.ctl.user_model_cleared")
// or the failure.
using LexiconOutcome = std::expected<std::string, std::string>;

// What a language that never learned is exported as: {"v":1,"lang":"<code>","n":0,"uni":{},"bi":{}}.
std::string empty_dictionary_text(Language language);

// The store's snapshot written to chosen. A language without a dictionary writes the empty
// dictionary into a new or empty file, but refuses a file with content.
LexiconOutcome export_lexicon_json(const LexiconPlace& place, const UiTables& texts, Language language,
                                   const std::filesystem::path& chosen);

// The file merged into the store. A text the store refuses (NUL, JSON, version, language, a merge
// it cannot make) is "msg.lexicon.bad_json"; a write the store refuses (its ownership, I/O) is
// "msg.ctl.write_failed" with the store's text, so a valid file is never called invalid.
LexiconOutcome import_lexicon_json(const LexiconPlace& place, const UiTables& texts, Language language,
                                   const std::filesystem::path& chosen);

// The readable word list of the store's dictionary written to chosen; for a language without a
// dictionary, the header alone under the rule of export_lexicon_json.
LexiconOutcome export_lexicon_text(const LexiconPlace& place, const UiTables& texts, Language language,
                                   const std::filesystem::path& chosen);

// ClearUserModel when the service does it; otherwise (not running, refused, no answer in time)
// the store is reset here, and a reset the store refuses is shown, never called cleared.
LexiconOutcome clear_lexicon(const LexiconPlace& place, const UiTables& texts, Language language);

}  // namespace tavn::settings_control
