#include "ime_core/gb2010/gb2010.h"

namespace tavn {

namespace {

// The tab-separated fields after the tag, up to `count` of them.
std::vector<std::string_view> fields_of(std::string_view rest) {
  std::vector<std::string_view> fields;
  while (true) {
    std::size_t tab = rest.find('\t');
    fields.push_back(rest.substr(0, tab));
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  return fields;
}

}  // namespace

Gb2010Table parse_gb2010_table(std::string_view text) {
  Gb2010Table table;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 2 || line[0] == '#' || line[1] != '\t') continue;
    std::vector<std::string_view> f = fields_of(line.substr(2));
    switch (line[0]) {
      case 'w':
        if (f.size() >= 2) table.words.insert_or_assign(std::string(f[0]), std::string(f[1]));
        break;
      case 'f':
        if (f.size() >= 2) table.flags.insert_or_assign(std::string(f[0]), f[1] == "1");
        break;
      case 'n':
        table.keep.emplace(f[0]);
        break;
      case 'p':
        // An empty pattern would be found in every run and switch the whole rewriting off.
        if (!f[0].empty()) table.keep_patterns.emplace_back(f[0]);
        break;
      default:
        break;
    }
  }
  return table;
}

}  // namespace tavn
