// SPDX-License-Identifier: Apache-2.0
#include "quirks/quirks.h"

#include <fmt/format.h>

#include <bitset>
#include <vector>

#include "data_files/read_data_file.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"

namespace tavn {

const std::string_view kBuiltinQuirksJson = R"json({
  "version": 1,
  "apps": {
    "putty.exe": { "passthrough": true },
    "mintty.exe": { "passthrough": true },
    "xshell.exe": { "passthrough": true },
    "securecrt.exe": { "passthrough": true },
    "kitty.exe": { "passthrough": true },
    "mstsc.exe": { "passthrough": true },
    "vncviewer.exe": { "passthrough": true },
    "vmware-view.exe": { "passthrough": true },
    "vmconnect.exe": { "passthrough": true },
    "teamviewer.exe": { "passthrough": true },
    "sunloginclient.exe": { "passthrough": true },
    "todesk.exe": { "passthrough": true },
    "code.exe": { "caret_fallback": true },
    "sublime_text.exe": { "caret_fallback": true },
    "atom.exe": { "caret_fallback": true },
    "devenv.exe": { "caret_fallback": true },
    "excel.exe": { "caret_fallback": true },
    "keepass.exe": { "no_learning": true, "no_clipboard": true },
    "keepassxc.exe": { "no_learning": true, "no_clipboard": true },
    "1password.exe": { "no_learning": true, "no_clipboard": true },
    "bitwarden.exe": { "no_learning": true, "no_clipboard": true },
    "lastpass.exe": { "no_learning": true, "no_clipboard": true },
    "*setup.exe": { "no_learning": true },
    "logonui.exe": { "passthrough": true },
    "consent.exe": { "passthrough": true }
  }
})json";

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string type_error(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", json_value_summary(value), expected);
}

constexpr std::string_view kQuirkFields[] = {"no_composition", "caret_fallback", "passthrough", "no_learning",
                                             "no_clipboard"};

template <class Q>
auto* quirk_field(Q& quirk, std::size_t index) {
  decltype(&quirk.passthrough) fields[] = {&quirk.no_composition, &quirk.caret_fallback, &quirk.passthrough,
                                           &quirk.no_learning, &quirk.no_clipboard};
  return fields[index];
}

Result<bool> read_flag(const JsonValue& value) {
  if (!value.is_bool()) return fail(type_error(value, "a boolean"));
  return value.boolean;
}

Result<Quirk> read_quirk(const JsonValue& value) {
  Quirk quirk;
  if (value.is_array()) {
    if (value.items.size() > std::size(kQuirkFields)) {
      return fail(fmt::format("invalid length {}, expected struct Quirk with at most 5 elements", value.items.size()));
    }
    for (std::size_t i = 0; i < value.items.size(); ++i) {
      auto flag = read_flag(value.items[i]);
      if (!flag) return std::unexpected(std::move(flag.error()));
      *quirk_field(quirk, i) = *flag;
    }
    return quirk;
  }
  if (!value.is_object()) return fail(type_error(value, "struct Quirk"));
  std::bitset<std::size(kQuirkFields)> seen;
  for (const JsonMember& member : value.members) {
    std::size_t index = 0;
    while (index < std::size(kQuirkFields) && kQuirkFields[index] != member.key) ++index;
    if (index == std::size(kQuirkFields)) continue;
    if (seen[index]) return fail(fmt::format("duplicate field `{}`", kQuirkFields[index]));
    seen[index] = true;
    auto flag = read_flag(member.value);
    if (!flag) return fail(fmt::format("{}: {}", kQuirkFields[index], flag.error()));
    *quirk_field(quirk, index) = *flag;
  }
  return quirk;
}

Result<std::uint32_t> read_version(const JsonValue& value) {
  if (!value.is_number()) return fail(type_error(value, "u32"));
  const auto n = value.as_u64();
  if (!n || *n > 0xFFFFFFFFu) return fail(fmt::format("invalid value: {}, expected u32", json_value_summary(value)));
  return static_cast<std::uint32_t>(*n);
}

Result<std::map<std::string, Quirk>> read_apps(const JsonValue& value) {
  if (!value.is_object()) return fail(type_error(value, "a map"));
  std::map<std::string, Quirk> apps;
  for (const JsonMember& member : value.members) {
    auto quirk = read_quirk(member.value);
    if (!quirk) return fail(fmt::format("{}: {}", json_quoted_for_message(member.key), quirk.error()));
    // Looked up lower-cased: an exact key is stored so; a pattern is lower-cased at each lookup.
    std::string key = member.key.find('*') == std::string::npos ? lower_ascii(member.key) : member.key;
    apps.insert_or_assign(std::move(key), *quirk);
  }
  return apps;
}

Result<QuirkTable> read_table(const JsonValue& document) {
  QuirkTable table;
  if (document.is_array()) {
    if (document.items.size() > 2) {
      return fail(fmt::format("invalid length {}, expected struct QuirkTable with at most 2 elements",
                              document.items.size()));
    }
    if (!document.items.empty()) {
      auto version = read_version(document.items[0]);
      if (!version) return fail("version: " + version.error());
      table.version = *version;
    }
    if (document.items.size() > 1) {
      auto apps = read_apps(document.items[1]);
      if (!apps) return fail("apps: " + apps.error());
      table.apps = std::move(*apps);
    }
    return table;
  }
  if (!document.is_object()) return fail(type_error(document, "struct QuirkTable"));
  bool seen_version = false;
  bool seen_apps = false;
  for (const JsonMember& member : document.members) {
    if (member.key == "version") {
      if (seen_version) return fail("duplicate field `version`");
      seen_version = true;
      auto version = read_version(member.value);
      if (!version) return fail("version: " + version.error());
      table.version = *version;
    } else if (member.key == "apps") {
      if (seen_apps) return fail("duplicate field `apps`");
      seen_apps = true;
      auto apps = read_apps(member.value);
      if (!apps) return fail("apps: " + apps.error());
      table.apps = std::move(*apps);
    }
  }
  return table;
}

std::string last_path_part(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return lower_ascii(name);
}

}  // namespace

Result<QuirkTable> load_quirks(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return fail(std::string(kQuirksParseFailed) + describe_json_error(parsed.error(), text));
  auto table = read_table(*parsed);
  if (!table) return fail(std::string(kQuirksParseFailed) + table.error());
  return table;
}

QuirkTable load_quirks_file(const std::filesystem::path& path, LogSink& log) {
  std::optional<std::string> bytes = read_data_file_or_none(path);
  if (!bytes) return {};
  auto table = load_quirks(*bytes);
  if (!table) {
    log.write(LogLevel::Warn, path.string() + "：" + table.error());
    return {};
  }
  return std::move(*table);
}

QuirkTable merge_quirk_tables(const QuirkTable& builtin, const QuirkTable& user) {
  QuirkTable merged = builtin;
  for (const auto& [key, rule] : user.apps) {
    Quirk& into = merged.apps[key];
    for (std::size_t i = 0; i < std::size(kQuirkFields); ++i) {
      *quirk_field(into, i) = *quirk_field(into, i) || *quirk_field(rule, i);
    }
  }
  merged.version = std::max(builtin.version, user.version);
  return merged;
}

QuirkTable build_quirk_table(const std::filesystem::path& quirks_path, LogSink& log) {
  QuirkTable builtin = load_quirks(kBuiltinQuirksJson).value_or(QuirkTable{});
  return merge_quirk_tables(builtin, load_quirks_file(quirks_path, log));
}

Quirk quirk_for_process(const QuirkTable& table, std::string_view name) {
  const std::string process = last_path_part(name);
  if (auto exact = table.apps.find(process); exact != table.apps.end()) return exact->second;
  const Quirk* winner = nullptr;
  std::size_t winner_length = 0;
  std::string pattern;
  for (const auto& [key, rule] : table.apps) {
    const std::size_t star = key.find('*');
    if (star == std::string::npos) continue;
    pattern = lower_ascii(key);
    const std::string_view prefix = std::string_view(pattern).substr(0, star);
    const std::string_view suffix = std::string_view(pattern).substr(star + 1);
    if (process.size() < prefix.size() + suffix.size()) continue;
    if (!std::string_view(process).starts_with(prefix) || !std::string_view(process).ends_with(suffix)) continue;
    if (winner == nullptr || key.size() > winner_length) {
      winner = &rule;
      winner_length = key.size();
    }
  }
  return winner != nullptr ? *winner : Quirk{};
}

QuirkTableHolder::QuirkTableHolder(QuirkTable table)
    : table_(std::make_shared<const QuirkTable>(std::move(table))) {}

std::shared_ptr<const QuirkTable> QuirkTableHolder::handle() const {
  auto table = table_.read();
  if (!table) return std::make_shared<const QuirkTable>();
  return **table;
}

void QuirkTableHolder::replace(QuirkTable table) {
  auto next = std::make_shared<const QuirkTable>(std::move(table));
  if (auto slot = table_.write()) **slot = std::move(next);
}

std::shared_ptr<const QuirkTable> quirk_table_handle(const QuirkTableHolder& holder) { return holder.handle(); }

std::string quirk_table_changed_text(const QuirkTable& table) {
  return fmt::format("兼容表已变更（{} 条）", table.apps.size());
}

}  // namespace tavn
