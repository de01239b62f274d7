// SPDX-License-Identifier: Apache-2.0
#include "net/settings_restore.h"

#include <memory>
#include <optional>
#include <utility>

#include "ime_core/engine/model_creation.h"
#include "ime_core/user_model/model_reader.h"
#include "net/lexicon_import.h"
#include "settings/settings_backup.h"
#include "store/phrase_store.h"

namespace tavn {

namespace {

bool settings_given(const JsonValue& settings) {
  return settings.is_object() ? !settings.members.empty() : !settings.is_null();
}

Result<void> check_lexicon_snapshot(Language language, std::string_view snapshot) {
  // Read against a model of the language alone: the device's own model is not consulted.
  const std::shared_ptr<UserModel> empty = create_user_model(language_code(language), std::nullopt, false, false);
  auto parsed = parse_user_model(*empty, snapshot);
  if (!parsed) return fail(std::string(kLexiconSnapshotInvalid) + parsed.error().message);
  return {};
}

Result<void> restore_lexicon(EngineManager& manager, Language language, const RestorePlan& plan, bool merge,
                             const UiTables& tables, std::vector<std::string>& groups) {
  auto confirmed = import_personal_lexicon(manager, language, plan.lexicon_snapshot, merge);
  if (!confirmed) return std::unexpected(std::move(confirmed.error()));
  groups.push_back(localized_text(tables, kLexiconGroupKey));
  if (!*confirmed) groups.push_back(localized_text(tables, kRestoreUnconfirmedKey));
  return {};
}

// Under the write mutex and then settings.json's lock, merged into the file as it is now; the file
// is rewritten only when the merge changed it, and what is on disk is published either way.
Result<bool> restore_settings_file(SettingsStore& store, const JsonValue& backup) {
  auto writing = store.write_mutex.lock();
  if (!writing) return fail(std::string(kSettingsWriteLockBroken));
  LoadedSettings on_disk;
  bool written = false;
  {
    auto read = lock_and_read(store);
    if (!read) return std::unexpected(std::move(read.error()));
    Settings record = settings_clone(read->loaded.settings);
    auto changed = settings_from_json_value(record, backup, store.log);
    if (!changed) return std::unexpected(std::move(changed.error()));
    if (*changed) {
      auto saved = write_settings_file(store.settings_path, record);
      if (!saved) return std::unexpected(std::move(saved.error()));
      on_disk = std::move(*saved);
      written = true;
    } else {
      on_disk = std::move(read->loaded);
    }
  }
  if (auto published = publish_settings(store, on_disk); !published) return std::unexpected(std::move(published.error()));
  return written;
}

void upsert_all(PhraseTable& table, const std::vector<BackupPhrase>& phrases) {
  for (const BackupPhrase& phrase : phrases) upsert_phrase(table, phrase);
}

// The decision is taken on a copy of the published table; the save applies the same rows to
// phrases.tsv as read under its lock, so an edit another writer made since the copy stays.
Result<bool> restore_phrases(SettingsStore& store, const std::vector<BackupPhrase>& phrases) {
  const std::shared_ptr<const PhraseTable> published = current_phrases(store);
  PhraseTable merged = published ? *published : PhraseTable{};
  upsert_all(merged, phrases);
  if (published ? merged == *published : merged.empty()) return false;
  if (auto saved = update_phrases_and_notify(store, [&](PhraseTable& fresh) { upsert_all(fresh, phrases); });
      !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  return true;
}

}  // namespace

void upsert_phrase(PhraseTable& table, const BackupPhrase& phrase) {
  upsert_phrase_entry(table, phrase.id, phrase.text, phrase.shortcut, phrase.sort_order, phrase.pinned);
}

Result<void> restore_settings(SettingsStore& store, EngineManager& manager, Language language, const RestorePlan& plan,
                              const RestoreChoices& choices, const UiTables& tables, std::vector<std::string>& groups) {
  if (plan.language != language_code(language)) return fail(std::string(kRestoreLanguageMismatch));
  const bool has_lexicon = !plan.lexicon_snapshot.empty();
  if (has_lexicon) {
    if (auto checked = check_lexicon_snapshot(language, plan.lexicon_snapshot); !checked) return checked;
  }
  const bool restore_settings_group = choices.settings && settings_given(plan.settings);
  if (restore_settings_group) {
    // A trial on a copy of the snapshot, so that settings that cannot be read stop the restore
    // before the lexicon is touched. Its warnings come again when the merge is made for real.
    Settings trial = settings_clone(*current_settings(store));
    NullLogSink quiet;
    if (auto checked = settings_from_json_value(trial, plan.settings, quiet); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }

  const std::size_t before = groups.size();
  if (choices.lexicon && has_lexicon) {
    if (auto restored = restore_lexicon(manager, language, plan, choices.merge, tables, groups); !restored) {
      return restored;
    }
  }
  if (restore_settings_group) {
    auto written = restore_settings_file(store, plan.settings);
    if (!written) return std::unexpected(std::move(written.error()));
    if (*written) groups.push_back(localized_text(tables, kSettingsGroupKey));
  }
  if (choices.phrases && !plan.phrases.empty()) {
    auto saved = restore_phrases(store, plan.phrases);
    if (!saved) return std::unexpected(std::move(saved.error()));
    if (*saved) groups.push_back(localized_text(tables, kPhraseGroupKey));
  }
  if (groups.size() == before) return fail(localized_text(tables, kRestoreNoChangesKey));
  return {};
}

}  // namespace tavn
