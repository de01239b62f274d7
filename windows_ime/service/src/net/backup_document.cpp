// SPDX-License-Identifier: Apache-2.0
#include "net/backup_document.h"

#include <fmt/format.h>

#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_build.h"
#include "net/cloud_backup.h"
#include "net/gzip_archive.h"
#include "net/sha256_hex.h"
#include "settings/settings_backup.h"

namespace tavn {
namespace {

JsonValue phrase_object(const BackupPhrase& phrase) {
  return json_object({
      {"code", json_string(phrase.shortcut)},
      {"id", json_string(phrase.id)},
      {"pinned", json_bool(phrase.pinned)},
      {"shortcut", json_string(phrase.shortcut)},
      {"sort_order", json_integer(phrase.sort_order)},
      {"text", json_string(phrase.text)},
  });
}

// The writer would copy bytes that are not UTF-8 into the text, which no reader would take back.
Result<void> check_texts(std::string_view lang, std::string_view lexicon, const std::vector<BackupPhrase>& phrases) {
  const auto invalid = [](std::string_view what) { return fail(fmt::format("备份包序列化失败：{} is not UTF-8", what)); };
  if (!is_valid_utf8(lang)) return invalid("lang");
  if (!is_valid_utf8(lexicon)) return invalid("userModel");
  for (const BackupPhrase& phrase : phrases) {
    if (!is_valid_utf8(phrase.id) || !is_valid_utf8(phrase.text) || !is_valid_utf8(phrase.shortcut)) {
      return invalid("phrase " + utf8_lossy(as_bytes(phrase.id)));
    }
  }
  return {};
}

}  // namespace

std::string backup_created_at(std::chrono::system_clock::time_point at) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
  const auto day = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{seconds - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count());
}

Result<std::string> backup_document_text(std::string_view lang, std::string_view lexicon, const Settings& settings,
                                         const std::vector<BackupPhrase>& phrases,
                                         std::chrono::system_clock::time_point created) {
  if (auto checked = check_texts(lang, lexicon, phrases); !checked) return std::unexpected(std::move(checked.error()));
  std::vector<JsonValue> phrase_list;
  phrase_list.reserve(phrases.size());
  for (const BackupPhrase& phrase : phrases) phrase_list.push_back(phrase_object(phrase));
  const JsonValue document = json_object({
      {"createdAt", json_string(backup_created_at(created))},
      {"lang", json_string(std::string(lang))},
      {"phrases", json_array(std::move(phrase_list))},
      {"settings", backup_settings_member(settings)},
      {"userModel", json_string(std::string(lexicon))},
      {"v", json_integer(kBackupFormatVersion)},
  });
  return backup_json_text(document);
}

Result<BackupArchive> build_backup_document(std::string_view lang, std::string_view lexicon, const Settings& settings,
                                            const std::vector<BackupPhrase>& phrases,
                                            std::chrono::system_clock::time_point created) {
  auto text = backup_document_text(lang, lexicon, settings, phrases, created);
  if (!text) return std::unexpected(std::move(text.error()));
  auto packed = gzip_archive(*text);
  if (!packed) return std::unexpected(std::move(packed.error()));
  std::string checksum = sha256_hex(*packed);
  return BackupArchive{std::move(*packed), std::move(checksum)};
}

}  // namespace tavn
