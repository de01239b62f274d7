// SPDX-License-Identifier: Apache-2.0
#include "catalog_table.h"

#include <set>

#include "ime_core/json/json_write.h"

namespace tavn::ui_catalog {
namespace {

constexpr std::string_view kGeneratedBy = "tools/ui_catalog from texts.tsv";

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

std::expected<std::string, std::string> unescape(std::string_view cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] != '\\') {
      out += cell[i];
      continue;
    }
    if (i + 1 == cell.size()) return std::unexpected("a lone backslash at the end of a cell");
    const char next = cell[++i];
    if (next == 'n') out += '\n';
    else if (next == 't') out += '\t';
    else if (next == '\\') out += '\\';
    else return std::unexpected(std::string("an unknown escape \\") + next);
  }
  return out;
}

// Lower-case letters, digits and underscores in dot-separated segments; two keys carry a capital.
bool valid_key(std::string_view key) {
  if (key.empty() || key.front() == '.' || key.back() == '.' || key.find("..") != std::string_view::npos) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::size_t placeholders(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++count;
  return count;
}

void append_member(std::string& out, std::string_view key, std::string_view json_value, bool last) {
  out += "  ";
  append_json_string(out, key);
  out += ": ";
  out += json_value;
  out += last ? "\n" : ",\n";
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

}  // namespace

std::expected<std::vector<CatalogRow>, std::string> parse_catalog_table(std::string_view tsv) {
  std::vector<CatalogRow> rows;
  std::set<std::string, std::less<>> seen;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < tsv.size()) {
    const std::size_t end = tsv.find('\n', start);
    const std::string_view line = tsv.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? tsv.size() : end + 1;
    ++line_number;
    const auto fail = [&](const std::string& why) {
      return std::unexpected("texts.tsv:" + std::to_string(line_number) + ": " + why);
    };
    if (line_number == 1) continue;  // the header
    if (line.empty()) return fail("an empty line");
    const auto cells = split_tabs(line);
    if (cells.size() != kLanguages + 1) {
      return fail(std::to_string(cells.size()) + " cells, not " + std::to_string(kLanguages + 1));
    }
    CatalogRow row{std::string(cells[0]), {}};
    if (!valid_key(row.key)) return fail("the key \"" + row.key + "\" is not dot-separated ASCII segments");
    if (!seen.insert(row.key).second) return fail("the key " + row.key + " comes twice");
    for (std::size_t i = 0; i < kLanguages; ++i) {
      auto text = unescape(cells[i + 1]);
      if (!text) return fail(std::string(kCodes[i]) + " of " + row.key + ": " + text.error());
      row.texts[i] = std::move(*text);
    }
    if (row.texts[0].empty() || row.texts[1].empty()) return fail(row.key + " lacks its zh or en text");
    for (std::size_t i = 1; i < kLanguages; ++i) {
      if (!row.texts[i].empty() && placeholders(row.texts[i]) != placeholders(row.texts[0])) {
        return fail(std::string(kCodes[i]) + " of " + row.key + " has another number of {} than zh");
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string catalog_document(const std::vector<CatalogRow>& rows, std::size_t language) {
  std::string out = "{\n";
  append_member(out, "_code", json_string(kCodes.at(language)), false);
  append_member(out, "_native", json_string(kNativeNames.at(language)), false);
  append_member(out, "_rtl", kRightToLeft.at(language) ? "true" : "false", false);
  append_member(out, "_generated_by", json_string(kGeneratedBy), rows.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& own = rows[i].texts[language];
    append_member(out, rows[i].key, json_string(own.empty() ? rows[i].texts[0] : own), i + 1 == rows.size());
  }
  out += "}\n";
  return out;
}

std::string untranslated_report(const std::vector<CatalogRow>& rows) {
  std::string out =
      "# Keys whose text shows the zh text until a translator gives one, by language.\n"
      "# Made by tools/ui_catalog from texts.tsv; do not edit.\n";
  for (std::size_t language = 2; language < kLanguages; ++language) {
    std::size_t missing = 0;
    for (const CatalogRow& row : rows) missing += row.texts[language].empty() ? 1 : 0;
    out += "\n[" + std::string(kCodes[language]) + "] " + std::to_string(missing) + " of " +
           std::to_string(rows.size()) + "\n";
    for (const CatalogRow& row : rows) {
      if (row.texts[language].empty()) out += row.key + "\n";
    }
  }
  return out;
}

}  // namespace tavn::ui_catalog
