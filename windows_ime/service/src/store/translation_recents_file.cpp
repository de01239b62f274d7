// SPDX-License-Identifier: Apache-2.0
#include "store/translation_recents_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <utility>

#include "data_files/embedded_records.h"
#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_record.h"
#include "ime_core/json/json_write.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

// The members of one entry, in the file's order; an array entry gives them by position.
constexpr JsonRecordField kRecentFields[] = {
    {"src", true}, {"dst", true}, {"from", false}, {"source_lang", false}, {"target_lang", false}};

Result<Recent> recent_of(const EmbeddedRecordReader& reader, const JsonValue& value) {
  std::array<const JsonValue*, std::size(kRecentFields)> found{};
  if (auto read = reader.record(value, kRecentFields, "Recent", found); !read) return fail(std::move(read.error()));
  std::array<std::string, std::size(kRecentFields)> texts;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i] == nullptr) continue;  // an optional member left out reads as empty
    auto text = reader.string(*found[i]);
    if (!text) return fail(std::move(text.error()));
    texts[i] = std::move(*text);
  }
  return Recent{std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), std::move(texts[3]),
                std::move(texts[4])};
}

std::filesystem::path recents_path(const std::filesystem::path& data_dir) { return data_dir / kRecentsFileName; }

// The file's bytes, none when there is no file, or the read error text.
Result<std::optional<std::string>> recents_bytes(const std::filesystem::path& file) {
  auto bytes = read_data_file(file);
  if (!bytes) return fail(std::string(kRecentsReadFailed) + bytes.error());
  return std::move(*bytes);
}

// The window never waits for the lock: a busy file is its status text.
Result<FileTransactionLock> lock_recents(const std::filesystem::path& file) { return take_file_transaction_lock(file, true); }

// The file's list for a save. A file that does not parse would otherwise refuse every later save:
// its bytes are kept aside as translate_recent.json.bad for whoever wants them, and the save starts
// from an empty list. A file that cannot be read is left alone and stops the save.
Result<std::vector<Recent>> recents_for_save(const std::filesystem::path& file, LogSink& log) {
  auto bytes = recents_bytes(file);
  if (!bytes) return fail(std::move(bytes.error()));
  if (!*bytes) return std::vector<Recent>{};
  auto parsed = translate_recents_from_json(**bytes);
  if (parsed) return parsed;
  std::error_code moved;
  std::filesystem::rename(file, file.parent_path() / kRecentsBrokenFileName, moved);
  if (moved) return fail(std::string(kRecentsSaveFailed) + os_error_text(moved.value()));
  log.write(LogLevel::Warn, parsed.error());
  return std::vector<Recent>{};
}

}  // namespace

Result<std::vector<Recent>> translate_recents_from_json(std::string_view bytes) {
  JsonParseOptions options;
  options.refuse_duplicate_keys = true;
  const auto parsed = parse_json(bytes, options);
  if (!parsed) return fail(std::string(kRecentsParseFailed) + embedded_parse_fault(parsed.error(), bytes));
  const EmbeddedRecordReader reader(bytes);
  if (!parsed->is_array()) {
    return fail(std::string(kRecentsParseFailed) + reader.fault(json_type_fault(*parsed, "a sequence"), *parsed).error());
  }
  std::vector<Recent> out;
  out.reserve(parsed->items.size());
  for (const JsonValue& item : parsed->items) {
    auto recent = recent_of(reader, item);
    if (!recent) return fail(std::string(kRecentsParseFailed) + recent.error());
    out.push_back(std::move(*recent));
  }
  return out;
}

Result<std::vector<Recent>> translate_recents_load(const std::filesystem::path& path) {
  auto bytes = recents_bytes(path);
  if (!bytes) return fail(std::move(bytes.error()));
  if (!*bytes) return std::vector<Recent>{};
  return translate_recents_from_json(**bytes);
}

std::string translate_recents_json(const std::vector<Recent>& recents) {
  std::string out = "[";
  for (const Recent& recent : recents) {
    if (out.size() > 1) out.push_back(',');
    const std::string* values[] = {&recent.src, &recent.dst, &recent.from, &recent.source_lang, &recent.target_lang};
    out.push_back('{');
    for (std::size_t i = 0; i < std::size(values); ++i) {
      if (i != 0) out.push_back(',');
      append_json_string(out, kRecentFields[i].name);
      out.push_back(':');
      append_json_string(out, *values[i]);
    }
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

void put_recent_first(std::vector<Recent>& recents, Recent entry) {
  std::erase_if(recents, [&](const Recent& old) { return old.src == entry.src && old.target_lang == entry.target_lang; });
  recents.insert(recents.begin(), std::move(entry));
  if (recents.size() > kRecentsLimit) recents.resize(kRecentsLimit);
}

Result<void> remove_recents_file(const std::filesystem::path& path) {
  std::error_code removed;
  std::filesystem::remove(path, removed);  // false without an error for a missing file
  if (removed) return fail(std::string(kRecentsClearFailed) + os_error_text(removed.value()));
  return {};
}

Result<std::vector<Recent>> add_translate_recent(const std::filesystem::path& data_dir, const Recent& entry,
                                                 LogSink& log) {
  const std::filesystem::path file = recents_path(data_dir);
  auto locked = lock_recents(file);
  if (!locked) return fail(std::move(locked.error()));

  auto recents = recents_for_save(file, log);
  if (!recents) return recents;
  put_recent_first(*recents, entry);

  // A new temporary renamed over the file: 0600 whatever the old file's mode, since it holds what
  // the user typed.
  if (auto written = replace_data_file(file, as_bytes(translate_recents_json(*recents)), kRecentsSaveFailed);
      !written) {
    return fail(std::move(written.error()));
  }
  return recents;
}

Result<void> remove_translate_recents(const std::filesystem::path& data_dir) {
  const std::filesystem::path file = recents_path(data_dir);
  auto locked = lock_recents(file);
  if (!locked) return fail(std::move(locked.error()));
  return remove_recents_file(file);
}

}  // namespace tavn
