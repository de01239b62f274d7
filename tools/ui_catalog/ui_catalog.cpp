// SPDX-License-Identifier: Apache-2.0
// Makes the six interface-language documents and the translators' report from texts.tsv:
//   tavn_ui_catalog TEXTS.tsv DOCUMENTS_DIR REPORT          writes them
//   tavn_ui_catalog --check TEXTS.tsv DOCUMENTS_DIR REPORT  fails when a file differs from what
//                                                           the table makes, so they never drift
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog_table.h"

namespace {

using tavn::ui_catalog::CatalogRow;

bool read_file(const std::string& path, std::string& out) {
  // Binary mode keeps line ends as they are, so --check compares the exact bytes that write_file
  // puts out.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file inserts no characters and sets text's fail bit, yet out becomes empty and the
  // result is still true.
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Writes beside the target and renames at the end, so a failed write leaves the file at path as it
// was.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

struct Output {
  std::string path;
  std::string text;
};

// Both modes walk this one list, so --check compares with the very texts that a normal run would
// write: one document a language, then the report.
std::vector<Output> outputs(const std::vector<CatalogRow>& rows, const std::string& documents,
                            const std::string& report) {
  std::vector<Output> all;
  for (std::size_t i = 0; i < tavn::ui_catalog::kLanguages; ++i) {
    all.push_back({documents + "/" + std::string(tavn::ui_catalog::kCodes[i]) + ".json",
                   tavn::ui_catalog::catalog_document(rows, i)});
  }
  all.push_back({report, tavn::ui_catalog::untranslated_report(rows)});
  return all;
}

}  // namespace

// Exits with 2 for wrong usage, with 1 when the table is unreadable or refused or an output fails,
// and with 0 otherwise.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args.front() == "--check";
  // The flag counts only in first place; anywhere else it is taken as one of the three paths.
  if (check) args.erase(args.begin());
  if (args.size() != 3) {
    std::cerr << "usage: tavn_ui_catalog [--check] TEXTS.tsv DOCUMENTS_DIR REPORT\n";
    return 2;
  }
  std::string table;
  if (!read_file(args[0], table)) {
    std::cerr << args[0] << ": cannot be read\n";
    return 1;
  }
  const auto rows = tavn::ui_catalog::parse_catalog_table(table);
  if (!rows) {
    std::cerr << rows.error() << "\n";
    return 1;
  }
  int failures = 0;
  // A failure does not end the loop, so one run names every file concerned. Under --check a
  // missing file counts as different.
  for (const Output& output : outputs(*rows, args[1], args[2])) {
    if (check) {
      std::string present;
      if (!read_file(output.path, present) || present != output.text) {
        std::cerr << output.path << " differs from what texts.tsv makes; run tools/ui_catalog/regenerate.sh\n";
        ++failures;
      }
    } else if (!write_file(output.path, output.text)) {
      std::cerr << output.path << ": cannot be written\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
