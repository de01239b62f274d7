// SPDX-License-Identifier: Apache-2.0
#include "net/backup_reader.h"

#include <optional>
#include <string>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

std::string string_member(const JsonValue& document, std::string_view key) {
  const JsonValue* value = document.find(key);
  return value != nullptr && value->is_string() ? value->text : std::string();
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::optional<BackupPhrase> read_phrase(const JsonValue& element, std::int64_t position) {
  if (!element.is_object()) return std::nullopt;
  const JsonValue* text = element.find("text");
  if (text == nullptr || !text->is_string() || trim_unicode_white_space(text->text).empty()) return std::nullopt;
  BackupPhrase phrase;
  phrase.text = text->text;
  const std::string code = string_member(element, "code");
  const JsonValue* id = element.find("id");
  if (id != nullptr && id->is_string() && !id->text.empty()) {
    phrase.id = id->text;
  } else if (!code.empty()) {
    phrase.id = "c:" + ascii_lower(code);
  } else {
    return std::nullopt;
  }
  const JsonValue* shortcut = element.find("shortcut");
  phrase.shortcut = shortcut != nullptr && shortcut->is_string() ? shortcut->text : code;
  const JsonValue* sort_order = element.find("sort_order");
  const std::optional<std::int64_t> written =
      sort_order != nullptr && sort_order->is_number() ? sort_order->as_i64() : std::nullopt;
  phrase.sort_order = written.value_or(position);
  const JsonValue* pinned = element.find("pinned");
  phrase.pinned = pinned != nullptr && pinned->is_bool() && pinned->boolean;
  return phrase;
}

// "v" as the integer it is written as: 1.0, 1e0 and "1" are no version. A document that is no
// object has no "v" either.
Result<void> check_version(const JsonValue& document) {
  const JsonValue* v = document.find("v");
  const std::optional<std::int64_t> version = v != nullptr && v->is_number() ? v->as_i64() : std::nullopt;
  if (!version || *version < 1) return fail(std::string(kBackupVersionInvalidText));
  if (*version > 1) return fail(std::string(kBackupFromNewerVersionText));
  return {};
}

Result<void> check_types(const JsonValue& document) {
  const JsonValue* lexicon = document.find("userModel");
  const JsonValue* settings = document.find("settings");
  const JsonValue* phrases = document.find("phrases");
  if ((lexicon != nullptr && !lexicon->is_string()) || (settings != nullptr && !settings->is_object()) ||
      (phrases != nullptr && !phrases->is_array())) {
    return fail(std::string(kBackupFieldTypeInvalidText));
  }
  return {};
}

}  // namespace

std::vector<BackupPhrase> read_backup_phrases(const JsonValue& phrases) {
  std::vector<BackupPhrase> out;
  if (!phrases.is_array()) return out;
  for (std::size_t i = 0; i < phrases.items.size(); ++i) {
    if (auto phrase = read_phrase(phrases.items[i], static_cast<std::int64_t>(i))) out.push_back(std::move(*phrase));
  }
  return out;
}

Result<RestorePlan> read_backup_archive(std::string_view archive, std::size_t unpack_limit) {
  auto unpacked = unpack_archive(archive, unpack_limit);
  if (!unpacked) return std::unexpected(std::move(unpacked.error()));
  auto parsed = parse_json(*unpacked);
  if (!parsed) return fail(std::string(kBackupUnparsableText));
  JsonValue& document = *parsed;
  if (auto checked = check_version(document); !checked) return std::unexpected(std::move(checked.error()));
  if (auto checked = check_types(document); !checked) return std::unexpected(std::move(checked.error()));

  RestorePlan plan;
  plan.language = string_member(document, "lang");
  plan.lexicon_snapshot = string_member(document, "userModel");
  plan.created_at = string_member(document, "createdAt");
  // Moved, never copied: a copy of a JSON tree recurses over its nesting.
  if (JsonValue* settings = document.find("settings")) plan.settings = std::move(*settings);
  if (const JsonValue* phrases = document.find("phrases")) plan.phrases = read_backup_phrases(*phrases);
  return plan;
}

}  // namespace tavn
