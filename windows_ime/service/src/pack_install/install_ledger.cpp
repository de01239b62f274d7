// SPDX-License-Identifier: Apache-2.0
#include "pack_install/install_ledger.h"

#include <fstream>
#include <iterator>
#include <set>

#include <fmt/format.h>

#include "ime_core/json/json.h"
#include "ime_core/json/json_write.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Kind = JsonValue::Kind;

// Deeper nesting than any ledger needs is refused outright.
constexpr JsonParseOptions kLedgerParse{.max_depth = 64};

// Each known key at most once; unknown keys are left alone.
bool has_duplicate_key(const JsonValue& object) {
  // Every member name is checked, whether the ledger uses it or not. The views point into object,
  // which outlives the set.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : object.members) {
    if (!seen.insert(key).second) return true;
  }
  return false;
}

std::optional<std::string> string_member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  // A missing member and one of another type give the same none, so callers that need the text
  // refuse both alike.
  if (value == nullptr || value->kind != Kind::String) return std::nullopt;
  return value->text;
}

std::optional<std::uint64_t> u64_member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  if (value == nullptr) return std::nullopt;
  return value->as_u64();
}

std::optional<InstalledFile> parse_installed_file(const JsonValue& value) {
  // An entry is taken whole or not at all; extra members with distinct names are ignored.
  if (value.kind != Kind::Object || has_duplicate_key(value)) return std::nullopt;
  auto name = string_member(value, "name");
  auto size = u64_member(value, "size");
  auto sha256 = string_member(value, "sha256");
  if (!name || !size || !sha256) return std::nullopt;
  return InstalledFile{std::move(*name), *size, std::move(*sha256)};
}

Result<void> write_whole_file(const fs::path& path, std::string_view bytes) {
  // An existing file is emptied on opening, so a later failure leaves it incomplete and the caller
  // must heed the error.
  auto file = open_file(path, {.access = FileAccess::Write, .creation = FileCreation::CreateOrTruncate});
  if (!file) return fail(os_text(file.error()));
  if (auto written = write_all(file->get(), as_bytes(bytes)); !written) return written;
  // The installation is trusted by its ledger and marker alone, so both reach the disk first.
  if (auto flushed = flush_file(file->get()); !flushed) return flushed;
  // The close result is returned too, since success means that every step up to the close went
  // through.
  return close_file(std::move(*file));
}

// A regular file (symbolic links followed) and its length.
std::optional<std::uint64_t> regular_file_size(const fs::path& path) {
  auto info = path_info(path);
  if (!info || !info->regular) return std::nullopt;
  return info->size;
}

// For example, "zh.imlx" passes, while "", "..", "sub/zh.imlx" and "sub\zh.imlx" are refused.
bool is_plain_entry_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

// A SHA-256 digest is 32 bytes, hence 64 digits. Upper-case digits are refused, so each digest has
// one accepted spelling.
bool is_lower_hex_sha256(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Checks the shape only: one bad entry refuses the whole ledger, but digest forms and the file
// count are left to quick_check_installed.
std::optional<Ledger> parse_install_ledger(std::string_view text) {
  auto root = parse_json(text, kLedgerParse);
  if (!root || root->kind != Kind::Object || has_duplicate_key(*root)) return std::nullopt;
  Ledger ledger;
  auto pack_version = string_member(*root, "pack_version");
  auto files = u64_member(*root, "files");
  const JsonValue* list = root->find("installed_files");
  if (!pack_version || !files || list == nullptr || list->kind != Kind::Array) return std::nullopt;
  // An absent member and an explicit null both leave the digest empty, a string is taken as it
  // stands, and any other type refuses the ledger.
  if (const JsonValue* digest = root->find("bundled_archive_sha256"); digest != nullptr) {
    if (digest->kind == Kind::String) {
      ledger.bundled_archive_sha256 = digest->text;
    } else if (digest->kind != Kind::Null) {
      return std::nullopt;
    }
  }
  ledger.pack_version = std::move(*pack_version);
  ledger.files = *files;
  ledger.installed_files.reserve(list->items.size());
  for (const JsonValue& item : list->items) {
    auto file = parse_installed_file(item);
    if (!file) return std::nullopt;
    ledger.installed_files.push_back(std::move(*file));
  }
  return ledger;
}

std::optional<Ledger> load_install_ledger(const fs::path& installed_root, std::string_view lang) {
  // Opened as binary so that the parser sees the bytes as stored, without line-end translation. A
  // file that cannot be opened gives the same none as a malformed one.
  std::ifstream in(installed_root / lang / kLedgerFileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return parse_install_ledger(text);
}

// Writes the member names that parse_install_ledger looks up, so the two must change together. The
// file count is written as the ledger holds it, not taken from the list.
std::string serialize_install_ledger(const Ledger& ledger) {
  std::string out = "{\"pack_version\":";
  append_json_string(out, ledger.pack_version);
  out += ",\"bundled_archive_sha256\":";
  if (ledger.bundled_archive_sha256) {
    append_json_string(out, *ledger.bundled_archive_sha256);
  } else {
    // The parser reads null back as no digest, so a ledger without one survives the round trip.
    out += "null";
  }
  out += fmt::format(",\"files\":{},\"installed_files\":[", ledger.files);
  for (std::size_t i = 0; i < ledger.installed_files.size(); ++i) {
    const InstalledFile& file = ledger.installed_files[i];
    // The comma goes before every entry but the first, so an empty list comes out as "[]".
    if (i > 0) out.push_back(',');
    out += "{\"name\":";
    append_json_string(out, file.name);
    out += fmt::format(",\"size\":{},\"sha256\":", file.size);
    append_json_string(out, file.sha256);
    out.push_back('}');
  }
  out += "]}";
  return out;
}

Result<void> write_install_ledger(const fs::path& path, std::string_view bytes) { return write_whole_file(path, bytes); }

// The marker has no content; quick_check_installed asks only that it exists as a regular file.
Result<void> write_verified_marker(const fs::path& path) { return write_whole_file(path, {}); }

// Compares the ledger with the folder by names and lengths; digests are checked for form and file
// contents are not read. The tests that need only the ledger's totals and names come before the
// loop that queries each file.
bool quick_check_installed(const fs::path& installed_root, std::string_view lang, const Ledger& ledger) {
  const fs::path folder = installed_root / lang;
  if (!regular_file_size(folder / kVerifiedMarkerName)) return false;
  // A ledger that says 3 files but lists 2 fails here.
  if (ledger.files != ledger.installed_files.size()) return false;
  // The parser accepts a ledger without the archive digest, but this check does not.
  if (!ledger.bundled_archive_sha256 || !is_lower_hex_sha256(*ledger.bundled_archive_sha256)) return false;

  const std::string lexicon = fmt::format("{}.imlx", lang);
  bool has_lexicon = false, has_preview = false;
  std::set<std::string_view> seen;
  for (const InstalledFile& file : ledger.installed_files) {
    has_lexicon = has_lexicon || file.name == lexicon;
    has_preview = has_preview || file.name == kZhInputPreviewName;
  }
  // For "zh" the list must name both "zh.imlx" and the preview file; any other language needs only
  // its own lexicon.
  if (!has_lexicon || (lang == "zh" && !has_preview)) return false;

  for (const InstalledFile& file : ledger.installed_files) {
    // Without the duplicate test, a count of 3 could be met by two files, one of them listed
    // twice.
    if (!is_plain_entry_name(file.name) || !seen.insert(file.name).second) return false;
    if (!is_lower_hex_sha256(file.sha256)) return false;
    // A missing file or a folder gives an empty optional, which is unequal to any size, so it
    // fails like a wrong length.
    if (regular_file_size(folder / file.name) != file.size) return false;
  }
  return true;
}

}  // namespace tavn
