// SPDX-License-Identifier: Apache-2.0
#pragma once
// A downloaded backup of one language brought back onto this device, group by group as the user
// chose: the personal lexicon into the language's model (through its writer or its store), the
// settings merged into settings.json under its transaction, the phrases merged into the phrase
// table by id.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "language/language.h"
#include "net/backup_phrase.h"
#include "phrase/phrase_entry.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

class EngineManager;

inline constexpr std::string_view kRestoreLanguageMismatch = "云端备份语种与所选语种不一致";
inline constexpr std::string_view kLexiconSnapshotInvalid = "个人词库快照无效：";

inline constexpr std::string_view kLexiconGroupKey = "item.group.lexicon";
inline constexpr std::string_view kRestoreUnconfirmedKey = "restore.unconfirmed";
inline constexpr std::string_view kSettingsGroupKey = "ui.settings";
inline constexpr std::string_view kPhraseGroupKey = "item.group.phrase";
inline constexpr std::string_view kRestoreNoChangesKey = "restore.no_changes";

struct RestorePlan {
  std::string language;          // the code the backup declares
  std::string lexicon_snapshot;  // user-model JSON; empty: none
  std::string created_at;        // "createdAt" as the backup wrote it
  JsonValue settings;            // the backup form; null or an empty object: none
  std::vector<BackupPhrase> phrases;
};

struct RestoreChoices {
  bool merge = true;  // the lexicon merged into the current one, or replacing it
  bool lexicon = true;
  bool settings = true;
  bool phrases = true;
};

// The backup's phrase made by the phrase rules (skipped when it breaks one) and put under its id:
// added with no last use, or replacing a different local phrase whose last use it keeps.
void upsert_phrase(PhraseTable& table, const BackupPhrase& phrase);

// Checks the whole plan before anything is written, then applies the chosen groups in the order
// lexicon, settings, phrases, appending each restored group's name from tables to groups. A group
// that was applied stays applied when a later one fails. Fails with the "restore.no_changes"
// text when nothing was restored. Blocks until every chosen group is done.
Result<void> restore_settings(SettingsStore& store, EngineManager& manager, Language language, const RestorePlan& plan,
                              const RestoreChoices& choices, const UiTables& tables, std::vector<std::string>& groups);

}  // namespace tavn
