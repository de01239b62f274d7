// SPDX-License-Identifier: Apache-2.0
#include "offline/manifest.h"

#include <array>
#include <set>
#include <utility>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_record.h"
#include "ime_core/json/json_write.h"

namespace tavn {
namespace {

// A record that names one key twice is ambiguous; no reading of it is trusted.
bool repeats_a_key(const JsonValue& value) {
  if (!value.is_object()) return false;
  std::set<std::string_view> seen;
  for (const JsonMember& member : value.members) {
    if (!seen.insert(member.key).second) return true;
  }
  return false;
}

// An absent member keeps the default; a present one must be a string.
bool read_text(const JsonValue* value, std::string& out) {
  if (value == nullptr) return true;
  if (!value->is_string()) return false;
  out = value->text;
  return true;
}

constexpr std::array<JsonRecordField, 2> kModelFields{{{"sha256", true}, {"bytes", true}}};

std::optional<InstalledModel> read_model(const JsonValue& value) {
  if (repeats_a_key(value)) return std::nullopt;
  std::array<const JsonValue*, kModelFields.size()> out{};
  if (!read_json_record(value, kModelFields, "InstalledModel", out)) return std::nullopt;
  if (!out[0]->is_string()) return std::nullopt;  // as_u64 refuses anything but a number
  const std::optional<std::uint64_t> bytes = out[1]->as_u64();
  if (!bytes) return std::nullopt;
  return InstalledModel{out[0]->text, *bytes};
}

// A later component or folder of the same name replaces the earlier one.
bool read_installed(const JsonValue* value, std::map<std::string, InstalledModels>& out) {
  if (value == nullptr) return true;
  if (!value->is_object()) return false;
  for (const JsonMember& component : value->members) {
    if (!component.value.is_object()) return false;
    InstalledModels models;
    for (const JsonMember& folder : component.value.members) {
      std::optional<InstalledModel> model = read_model(folder.value);
      if (!model) return false;
      models[folder.key] = std::move(*model);
    }
    out[component.key] = std::move(models);
  }
  return true;
}

bool read_langs(const JsonValue* value, std::vector<std::string>& out) {
  if (value == nullptr) return true;
  if (!value->is_array()) return false;
  for (const JsonValue& item : value->items) {
    if (!item.is_string()) return false;
    out.push_back(item.text);
  }
  return true;
}

std::string normalised_dialect(std::string_view written) {
  std::string code(trim_unicode_white_space(written));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (code == "ad" || code == "kb") return code;
  return std::string(kDefaultManifestDialect);
}

// Entries as written, untrimmed; only the blank ones go.
void drop_blank_langs(std::vector<std::string>& langs) {
  std::erase_if(langs, [](const std::string& lang) { return trim_unicode_white_space(lang).empty(); });
}

constexpr std::array<JsonRecordField, 6> kManifestFields{{{"version", false},
                                                          {"platform", false},
                                                          {"installed", false},
                                                          {"langs", false},
                                                          {"dialect", false},
                                                          {"updatedAt", false}}};

void new_line(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void write_key(std::string& out, std::string_view key) {
  append_json_string(out, key);
  out += ": ";
}

void write_model(std::string& out, const InstalledModel& model, int depth) {
  out += '{';
  new_line(out, depth + 1);
  write_key(out, "sha256");
  append_json_string(out, model.sha256);
  out += ',';
  new_line(out, depth + 1);
  write_key(out, "bytes");
  out += std::to_string(model.bytes);
  new_line(out, depth);
  out += '}';
}

// An object of the map's entries in key order, each value written by write_value.
template <class Map, class WriteValue>
void write_map(std::string& out, const Map& map, int depth, WriteValue write_value) {
  if (map.empty()) {
    out += "{}";
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ',';
    first = false;
    new_line(out, depth + 1);
    write_key(out, key);
    write_value(out, value, depth + 1);
  }
  new_line(out, depth);
  out += '}';
}

void write_langs(std::string& out, const std::vector<std::string>& langs, int depth) {
  if (langs.empty()) {
    out += "[]";
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < langs.size(); ++i) {
    if (i > 0) out += ',';
    new_line(out, depth + 1);
    append_json_string(out, langs[i]);
  }
  new_line(out, depth);
  out += ']';
}

void write_component(std::string& out, const InstalledModels& models, int depth) {
  write_map(out, models, depth, write_model);
}

}  // namespace

std::optional<OfflineManifest> parse_offline_manifest(std::string_view text) {
  const auto parsed = parse_json(text);
  if (!parsed || repeats_a_key(*parsed)) return std::nullopt;
  std::array<const JsonValue*, kManifestFields.size()> out{};
  if (!read_json_record(*parsed, kManifestFields, "OfflineManifest", out)) return std::nullopt;
  OfflineManifest manifest;
  const bool read = read_text(out[0], manifest.version) && read_text(out[1], manifest.platform) &&
                    read_installed(out[2], manifest.installed) && read_langs(out[3], manifest.langs) &&
                    read_text(out[4], manifest.dialect) && read_text(out[5], manifest.updated_at);
  if (!read) return std::nullopt;
  manifest.dialect = normalised_dialect(manifest.dialect);
  drop_blank_langs(manifest.langs);
  return manifest;
}

OfflineManifest load_offline_manifest(const std::filesystem::path& path) {
  const std::optional<std::string> text = read_data_file_or_none(path);
  if (!text) return OfflineManifest{};
  return parse_offline_manifest(*text).value_or(OfflineManifest{});
}

std::string offline_manifest_text(const OfflineManifest& manifest) {
  std::string out = "{";
  bool first = true;
  const auto member = [&](std::string_view key, auto&& write_value) {
    if (!first) out += ',';
    first = false;
    new_line(out, 1);
    write_key(out, key);
    write_value();
  };
  member("version", [&] { append_json_string(out, manifest.version); });
  member("platform", [&] { append_json_string(out, manifest.platform); });
  member("installed", [&] { write_map(out, manifest.installed, 1, write_component); });
  member("langs", [&] { write_langs(out, manifest.langs, 1); });
  member("dialect", [&] { append_json_string(out, manifest.dialect); });
  member("updatedAt", [&] { append_json_string(out, manifest.updated_at); });
  new_line(out, 0);
  out += '}';
  return out;
}

Result<void> write_offline_manifest(const OfflineManifest& manifest, const std::filesystem::path& path) {
  const std::string text = offline_manifest_text(manifest);
  return replace_data_file(path, as_bytes(text), kManifestWriteFailed);
}

}  // namespace tavn
