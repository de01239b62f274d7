// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_corpus_sources.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tavn::builddata {
namespace {

// Reads the corpus manifest and the licence notices, and picks from them what a build counts. Both
// files go through split() into tab-separated columns, and a malformed line throws with its number
// instead of being skipped. The manifest's sources are narrowed by counted_zh_sources, whose
// result then decides which notices counted_source_notices keeps. The path helpers at the end fix
// where these files lie in the work folder.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    // Without a further separator, `at` is npos and substr takes the whole rest. Empty parts are
    // kept: "a,,b" gives three, and empty text gives one empty part, so the column counts checked
    // by the callers are exact.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool valid_id(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool parse_count(std::string_view text, std::uint64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
  // end check refuses it. A number beyond 64 bits sets ec, and a sign is refused because the type
  // is unsigned.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<ZhCorpusSource> parse_zh_sources(std::string_view text, const std::string& name) {
  std::vector<ZhCorpusSource> sources;
  std::set<std::string, std::less<>> ids;
  std::size_t number = 0;
  for (std::string_view line : split(text, '\n')) {
    // Counted before blank lines are skipped, so errors give the line's real place in the file.
    // Text ending in a newline yields one last empty line, which is skipped too.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto fail = [&](const std::string& what) {
      return std::runtime_error(name + ":" + std::to_string(number) + ": " + what);
    };
    const auto columns = split(line, '\t');
    if (columns.size() != 5) {
      throw fail("expected 5 tab-separated columns (id, role, packages, lines, ideographs), found " +
                 std::to_string(columns.size()));
    }
    ZhCorpusSource source;
    source.id = std::string(columns[0]);
    if (!valid_id(source.id)) throw fail("bad source id '" + source.id + "' (a-z, 0-9 and '-' only)");
    if (columns[1] == "train") {
      source.role = ZhSourceRole::Train;
    } else if (columns[1] == "held-out") {
      source.role = ZhSourceRole::HeldOut;
    } else {
      throw fail("unknown role '" + std::string(columns[1]) + "' (train or held-out)");
    }
    // An empty column splits into one empty part, so a source without packages is refused here as
    // well.
    for (std::string_view package : split(columns[2], ',')) {
      if (package.empty()) throw fail("empty package name in '" + std::string(columns[2]) + "'");
      source.packages.emplace_back(package);
    }
    if (!parse_count(columns[3], source.lines) || !parse_count(columns[4], source.ideographs)) {
      throw fail("the line and ideograph counts are not decimal numbers");
    }
    if (!ids.insert(source.id).second) throw fail("source id '" + source.id + "' is listed twice");
    sources.push_back(std::move(source));
  }
  return sources;
}

std::vector<ZhCorpusSource> read_zh_sources(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the Chinese corpus sources " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return parse_zh_sources(text.str(), path.string());
}

// The pointers point into `sources`, which must outlive the result and must not grow or be
// reordered while it is in use.
std::vector<const ZhCorpusSource*> counted_zh_sources(const std::vector<ZhCorpusSource>& sources,
                                                      const std::string& leave_out) {
  std::vector<const ZhCorpusSource*> counted;
  // True from the start when there is nothing to leave out; otherwise it must be earned by a match
  // below.
  bool left_out = leave_out.empty();
  for (const ZhCorpusSource& source : sources) {
    // Held-out sources are passed over before the id is compared, so asking to leave one out ends
    // in the error below, just like an unknown id.
    if (source.role != ZhSourceRole::Train) continue;
    if (source.id == leave_out) {
      left_out = true;
      continue;
    }
    counted.push_back(&source);
  }
  if (!left_out) throw std::runtime_error("cannot leave out '" + leave_out + "': it is not a train source");
  return counted;
}

std::vector<ZhSourceNotice> read_zh_source_notices(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the Chinese corpus notices " + path.string());
  std::vector<ZhSourceNotice> notices;
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty()) continue;
    const auto columns = split(line, '\t');
    if (columns.size() != 3 || std::any_of(columns.begin(), columns.end(), [](auto c) { return c.empty(); })) {
      throw std::runtime_error(path.string() + ":" + std::to_string(number) +
                               ": expected 3 non-empty tab-separated columns (package, licence, use)");
    }
    notices.push_back({std::string(columns[0]), std::string(columns[1]), std::string(columns[2])});
  }
  return notices;
}

std::vector<ZhSourceNotice> counted_source_notices(const std::vector<ZhSourceNotice>& notices,
                                                   const std::vector<const ZhCorpusSource*>& counted) {
  // A set, since several sources may read the same package and its notice is wanted once.
  std::set<std::string, std::less<>> needed;
  for (const ZhCorpusSource* source : counted) {
    for (const std::string& package : source->packages) {
      // Checked per source rather than on the finished set, so that the error can name the source
      // that needs the package.
      const bool known = std::any_of(notices.begin(), notices.end(),
                                     [&](const ZhSourceNotice& notice) { return notice.package == package; });
      if (!known) {
        throw std::runtime_error("no licence recorded for " + package + ", which source " + source->id + " reads");
      }
      needed.insert(package);
    }
  }
  std::vector<ZhSourceNotice> kept;
  // Walks the notices, not the set, which would give alphabetical order instead of the file's.
  for (const ZhSourceNotice& notice : notices) {
    if (needed.contains(notice.package)) kept.push_back(notice);
  }
  return kept;
}

std::filesystem::path zh_training_file(const std::filesystem::path& work, std::string_view id) {
  return work / "zh_corpus" / (std::string(id) + ".txt");
}

std::filesystem::path zh_eval_file(const std::filesystem::path& work, std::string_view id) {
  return work / "zh_eval" / (std::string(id) + ".txt");
}

std::filesystem::path zh_sources_file(const std::filesystem::path& work) { return work / "zh_sources.tsv"; }

std::filesystem::path zh_source_notices_file(const std::filesystem::path& work) {
  return work / "zh_source_notices.tsv";
}

}  // namespace tavn::builddata
