// SPDX-License-Identifier: Apache-2.0
#include "ime_core/overlay/overlay_builder.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include <unicode/uchar.h>

#include "ime_core/base/utf8.h"
#include "ime_core/mvf_translit/mvf_translit.h"

namespace tavn {

namespace {

using Alternatives = std::vector<std::string>;
using RawPath = std::vector<Alternatives>;

// The overlay text is not checked for UTF-8; an ill-formed byte stands for itself.
char32_t char_at(std::string_view text) {
  std::string_view bytes;
  return take_code_point_or_byte(text, bytes);
}

bool is_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Strips Unicode white space, not just ASCII blanks, from both ends and returns a view into the
// caller's text. The front can step forward by character length, but the back has to search for
// where the last character starts.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(char_at(text))) text.remove_prefix(char_length_at(text));
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && !is_char_boundary(text, start)) --start;
    // For a trailing U+3000, stored as three bytes, start has moved back two bytes and last holds
    // the whole character. If the sequence length doesn't fit the bytes found, the tail is
    // ill-formed and stays in the text.
    std::string_view last = text.substr(start);
    if (utf8_sequence_length(last) != last.size() || !is_space(char_at(last))) break;
    text.remove_suffix(last.size());
  }
  return text;
}

// Keeps empty parts, so "a\t\tb" gives "a", "" and "b", and empty text gives one empty part. The
// result therefore has at least one element, which lets build_overlay read fields[0] without a
// size check. The parts are views into text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Unsigned 32-bit decimal with an optional leading "+"; nothing for anything else.
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  // std::from_chars doesn't accept a leading plus, so one is removed by hand. A second one, as in
  // "++5", still makes the parse fail.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "4294967296" reports an out-of-range error, while "12a" parses as 12
  // without an error but stops before the end.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Adds a cleaned alternative unless it is empty, non-ASCII, already present or beyond the limit.
void add_alternative(Alternatives& alternatives, std::string_view raw) {
  std::string_view trimmed = trim(raw);
  if (trimmed.empty()) return;
  std::string alternative;
  for (char c : trimmed) {
    // One non-ASCII byte drops the whole alternative instead of leaving a shortened spelling
    // behind.
    if (static_cast<unsigned char>(c) >= 0x80) return;
    alternative.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (alternatives.size() >= kMaxSegmentAlternatives) return;
  if (std::find(alternatives.begin(), alternatives.end(), alternative) != alternatives.end()) return;
  alternatives.push_back(std::move(alternative));
}

// Turns one '|' part of a reading into a path: one segment per word, with the spellings inside a
// word separated by '/'. A word "Lv/lv/nv" becomes the segment {"lv", "nv"}.
std::optional<RawPath> reading_path(std::string_view lang, std::string_view part) {
  RawPath path;
  for (const std::string& word : segment_input_text(lang, part)) {
    Alternatives alternatives;
    for (std::string_view raw : split(word, '/')) add_alternative(alternatives, raw);
    // A word with no usable spelling rejects the whole reading, because skipping it would leave a
    // path with fewer segments than the reading has words.
    if (alternatives.empty()) return std::nullopt;
    path.push_back(std::move(alternatives));
  }
  if (path.empty()) return std::nullopt;
  return path;
}

// Builds a path from the entry text itself, with one segment per transliterated word. It follows
// the same rule as reading_path: a word without a usable form means no path at all.
std::optional<RawPath> romanised_path(std::string_view text) {
  auto forms = transliterate_mvf_text(text);
  if (!forms) return std::nullopt;
  RawPath path;
  for (const std::vector<std::string>& word : *forms) {
    Alternatives alternatives;
    for (const std::string& form : word) add_alternative(alternatives, form);
    if (alternatives.empty()) return std::nullopt;
    path.push_back(std::move(alternatives));
  }
  if (path.empty()) return std::nullopt;
  return path;
}

// Joins paths of equal length position by position, so a list built through here holds at most one
// path per segment count. Merging {a}{b} with {c}{d} gives {a,c}{b,d}, which also contains the
// pairings a-d and c-b.
void merge_path(std::vector<RawPath>& paths, const RawPath& added) {
  for (RawPath& existing : paths) {
    if (existing.size() != added.size()) continue;
    for (std::size_t i = 0; i < added.size(); ++i) {
      for (const std::string& alternative : added[i]) {
        Alternatives& target = existing[i];
        // A full segment ends only its own loop; later positions still take their alternatives.
        if (target.size() >= kMaxSegmentAlternatives) break;
        if (std::find(target.begin(), target.end(), alternative) == target.end()) target.push_back(alternative);
      }
    }
    return;
  }
  // The path limit applies only to a new segment count. A path whose length is already present is
  // merged above even when the list is full.
  if (paths.size() < kMaxOverlayPaths) paths.push_back(added);
}

// The views point into the text given to build_overlay, so a RawLine must not outlive that call.
struct RawLine {
  std::string_view text;
  std::string_view reading;
  std::uint32_t score = 0;
};

struct RawEntry {
  std::string text;
  std::vector<RawPath> paths;
  std::uint32_t score = 0;
};

// An empty "lang=" still sets lang and so replaces the caller's language, whereas an empty "id="
// is ignored and keeps an id set earlier.
struct Directives {
  std::optional<std::string> id;
  std::uint32_t version = 0;
  std::optional<std::string> lang;
  std::string name;
};

void apply_directive_line(Directives& directives, std::string_view line) {
  // One line can carry several tab-separated directives, as in "#id=x\tversion=3". Parts without
  // '=' are plain comment text, and a later value for the same key replaces the earlier one.
  for (std::string_view part : split(line.substr(1), '\t')) {
    std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = trim(part.substr(0, equals));
    std::string_view value = trim(part.substr(equals + 1));
    if (key == "id") {
      if (!value.empty()) directives.id = std::string(value);
    } else if (key == "version") {
      directives.version = parse_u32(value).value_or(0);
    } else if (key == "lang") {
      directives.lang = std::string(value);
    } else if (key == "name") {
      directives.name = std::string(value);
    }
  }
}

// Score field: empty means the default; otherwise a positive u32, capped.
std::optional<std::uint32_t> parse_score(std::string_view field) {
  if (field.empty()) return kDefaultOverlayScore;
  auto value = parse_u32(field);
  if (!value || *value == 0) return std::nullopt;
  return std::min(*value, kMaxOverlayScore);
}

Sha256Digest digest_of(std::string_view text) {
  Sha256 hasher;
  hasher.update(text);
  return hasher.finish();
}

// Duplicates are removed so that build_indexes lists a path once per first character: {"zhong",
// "zong", "chong"} gives "cz".
std::u32string sorted_first_characters(const Alternatives& alternatives) {
  std::u32string firsts;
  for (const std::string& alternative : alternatives) {
    if (!alternative.empty()) firsts.push_back(char_at(alternative));
  }
  std::sort(firsts.begin(), firsts.end());
  firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
  return firsts;
}

// Equal alternative lists of one overlay share one segment object.
class SegmentInterner {
 public:
  // Lists are compared element by element, so {a,b} and {b,a} get separate segments. Sharing works
  // because the stored lists are const; merging has to be finished before a list comes here.
  OverlaySegment intern(Alternatives alternatives) {
    auto found = segments_.find(alternatives);
    if (found != segments_.end()) return found->second;
    auto segment = std::make_shared<const Alternatives>(alternatives);
    segments_.emplace(std::move(alternatives), segment);
    return segment;
  }

 private:
  std::map<Alternatives, OverlaySegment> segments_;
};

// Fills the lookup tables from the finished entries. Rows refer to entries and paths by position,
// so neither may be reordered afterwards. False means cancelled and leaves the tables partly
// built.
bool build_indexes(Overlay& overlay, const CancelFlag* cancel) {
  overlay.text_index.reserve(overlay.entries.size());
  for (std::uint32_t id = 0; id < overlay.entries.size(); ++id) {
    if (is_cancelled(cancel)) return false;
    const OverlayEntry& entry = overlay.entries[id];
    overlay.text_index.push_back({normalize_overlay_text(overlay.lang, entry.text), id});
    // Initials come from the words of the text only when an entry has no path; entries with paths
    // are filed under their first segment further down.
    if (entry.paths.empty()) {
      std::vector<std::string> words = segment_input_text(overlay.lang, entry.text);
      if (words.size() >= 2) {
        std::string initials;
        // Takes a whole character per word, not a byte. The words "new" and "york" give "ny"
        // before normalising.
        for (const std::string& word : words) initials.append(word.substr(0, char_length_at(word)));
        overlay.word_initials[normalize_overlay_text(overlay.lang, initials)].push_back(id);
      }
    }
    for (std::uint16_t r = 0; r < entry.paths.size(); ++r) {
      const OverlayPath& path = entry.paths[r];
      // Only the first segment is indexed. Reading segments[0] relies on reading_path and
      // romanised_path never returning an empty path.
      for (const std::string& alternative : *path.segments[0]) overlay.segment_index.push_back({alternative, id, r});
      if (path.segments.size() < 2) continue;
      // A two-segment path starting with {"zhong", "chong"} is filed under both (2, 'c') and (2,
      // 'z').
      for (char32_t first : sorted_first_characters(*path.segments[0])) {
        overlay.segment_initials[SegmentInitialsKey{path.segments.size(), first}].push_back({id, r});
      }
    }
  }
  if (is_cancelled(cancel)) return false;
  std::sort(overlay.text_index.begin(), overlay.text_index.end(), [](const OverlayTextRow& a, const OverlayTextRow& b) {
    // Equal keys are ordered by entry number, since std::sort alone gives no fixed order for ties.
    return a.key != b.key ? a.key < b.key : a.entry < b.entry;
  });
  if (is_cancelled(cancel)) return false;
  std::sort(overlay.segment_index.begin(), overlay.segment_index.end(),
            [](const OverlaySegmentRow& a, const OverlaySegmentRow& b) {
              if (a.alternative != b.alternative) return a.alternative < b.alternative;
              return a.entry != b.entry ? a.entry < b.entry : a.path < b.path;
            });
  if (is_cancelled(cancel)) return false;
  for (auto& [key, ids] : overlay.word_initials) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  return true;
}

}  // namespace

// Works in two passes over the text. A directive may stand on any line and the language decides
// how readings are segmented, so entry lines are only collected until all directives are known.
Cancellable<OverlayBuild> build_overlay(std::string_view name, std::string_view lang, std::string_view text,
                                        const CancelFlag* cancel, bool text_may_set_id) {
  const auto cancelled = std::unexpected(OverlayCancelled{});
  if (is_cancelled(cancel)) return cancelled;
  OverlayBuild build;
  auto overlay = std::make_shared<Overlay>();
  overlay->id = std::string(name);
  // The digest covers the text as passed in, including directives, blank lines and carriage
  // returns.
  overlay->digest = digest_of(text);

  Directives directives;
  std::vector<RawLine> lines;
  for (std::string_view line : split(text, '\n')) {
    if (is_cancelled(cancel)) return cancelled;
    while (line.ends_with('\r')) line.remove_suffix(1);
    if (trim(line).empty()) continue;
    if (line.starts_with('#')) {
      apply_directive_line(directives, line);
      continue;
    }
    std::vector<std::string_view> fields = split(line, '\t');
    std::string_view entry_text = trim(fields[0]);
    std::optional<std::uint32_t> score = parse_score(fields.size() > 2 ? trim(fields[2]) : std::string_view());
    // A missing or empty third field gives the default score, but "0" or a malformed number skips
    // the line.
    if (entry_text.empty() || count_chars(entry_text) > kMaxOverlayTextChars || !score) {
      ++build.skipped_lines;
      continue;
    }
    lines.push_back({entry_text, fields.size() > 1 ? trim(fields[1]) : std::string_view(), *score});
  }
  if (text_may_set_id && directives.id) overlay->id = *directives.id;
  overlay->lang = directives.lang ? *directives.lang : std::string(lang);
  overlay->name = directives.name;
  overlay->version = directives.version;

  std::vector<RawEntry> entries;
  TextMap<std::size_t> entry_by_text;
  for (const RawLine& line : lines) {
    if (is_cancelled(cancel)) return cancelled;
    std::vector<RawPath> paths;
    // For this language the text supplies a path of its own first, and readings with the same
    // number of segments are merged into it.
    if (overlay->lang == "mvf") {
      if (auto romanised = romanised_path(line.text)) paths.push_back(std::move(*romanised));
    }
    for (std::string_view part : split(line.reading, '|')) {
      if (auto path = reading_path(overlay->lang, part)) merge_path(paths, *path);
    }
    // A repeated text joins its first entry, keeping the higher score and merging the paths. It
    // counts as neither accepted nor skipped, and because this comes before the entry limit it
    // still works when the list is full.
    if (auto found = entry_by_text.find(line.text); found != entry_by_text.end()) {
      RawEntry& entry = entries[found->second];
      entry.score = std::max(entry.score, line.score);
      for (const RawPath& path : paths) merge_path(entry.paths, path);
      continue;
    }
    if (entries.size() >= kMaxOverlayEntries) {
      ++build.skipped_lines;
      continue;
    }
    entry_by_text.emplace(std::string(line.text), entries.size());
    entries.push_back({std::string(line.text), std::move(paths), line.score});
    ++build.accepted_entries;
  }

  SegmentInterner interner;
  overlay->entries.reserve(entries.size());
  for (RawEntry& raw : entries) {
    OverlayEntry entry{std::move(raw.text), {}, raw.score};
    for (RawPath& raw_path : raw.paths) {
      OverlayPath path;
      for (Alternatives& alternatives : raw_path) path.segments.push_back(interner.intern(std::move(alternatives)));
      entry.paths.push_back(std::move(path));
    }
    overlay->entries.push_back(std::move(entry));
  }
  if (!build_indexes(*overlay, cancel)) return cancelled;
  build.overlay = std::move(overlay);
  return build;
}

}  // namespace tavn
