// SPDX-License-Identifier: Apache-2.0
#include "ime_core/overlay/overlay.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include <unicode/uchar.h>

#include "ime_core/base/utf8.h"
#include "ime_core/pinyin/pinyin_v.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {

namespace {

// Looks up typed input in overlays, which are lists of scored entries with sorted indexes. Input
// can match an entry's text, the initials of its words or segments, or a path, where each segment
// offers alternative spellings. overlay_query combines text and initials matches into one hit per
// text, while match_overlay_paths finds entries through their segments. The path matchers, for
// plain text and for keyboard layouts, are recursive searches that remember failed states through
// PathWalk. The indexes must stay sorted, since the lookups use binary search, and the returned
// entry pointers refer into the overlay.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view text) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and pass the test.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Overlay texts are checked UTF-8 only where they came from, so an ill-formed byte stays a byte.
std::u32string decode(std::string_view text) {
  std::u32string out;
  std::string_view bytes;
  while (!text.empty()) out.push_back(take_code_point_or_byte(text, bytes));
  return out;
}

// Sorted, distinct first characters of a segment's non-empty alternatives.
std::u32string first_characters(const std::vector<std::string>& alternatives) {
  std::u32string firsts;
  for (const std::string& alternative : alternatives) {
    if (alternative.empty()) continue;
    std::string_view rest = alternative;
    std::string_view bytes;
    firsts.push_back(take_code_point_or_byte(rest, bytes));
  }
  // path_initials_match needs this order: it searches by halves and uses a character's position as
  // a digit.
  std::sort(firsts.begin(), firsts.end());
  firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
  return firsts;
}

// Mapping keeps the byte length, so the mapped alternative is compared in place.
bool mapped_prefix_of(std::string_view alternative, ChineseInputLayout layout, std::string_view keys) {
  // The size test comes first so that the slice of keys is as long as the alternative.
  return alternative.size() <= keys.size() && maps_to_keys(alternative, layout, keys.substr(0, alternative.size()));
}

// Ranks match kinds only to settle equal scores in overlay_keep_better.
int precedence(OverlayMatch match) {
  switch (match) {
    case OverlayMatch::Exact: return 3;
    case OverlayMatch::Initials: return 2;
    case OverlayMatch::Prefix: return 1;
  }
  return 0;
}

// Numbers the combinations of first characters, with the last segment varying fastest, and accepts
// only the first 16. With 3, 4 and 2 choices, positions 1, 3, 1 give 1, then 1 * 4 + 3 = 7, then 7
// * 2 + 1 = 15, which passes; positions 2, 3, 1 give 2, 11 and 23, which fails. The path needs at
// least as many segments as there are characters.
bool path_initials_match(const OverlayPath& path, const std::u32string& chars) {
  constexpr std::uint64_t kAcceptedCombinations = 16;
  std::uint64_t combination = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::u32string firsts = first_characters(*path.segments[i]);
    auto found = std::lower_bound(firsts.begin(), firsts.end(), chars[i]);
    if (found == firsts.end() || *found != chars[i]) return false;
    auto radix = static_cast<std::uint64_t>(firsts.size());
    auto index = static_cast<std::uint64_t>(found - firsts.begin());
    // Tests for overflow before multiplying. The radix is at least 1, because a character was
    // found.
    if (combination > (UINT64_MAX - index) / radix) {
      combination = UINT64_MAX;
    } else {
      combination = combination * radix + index;
    }
    // The number cannot shrink as segments are added, so the search can stop here.
    if (combination >= kAcceptedCombinations) return false;
  }
  return true;
}

// The outcomes of the (segment, rest of the input) states a path match has finished. Alternatives
// of different lengths reach one state by many roads, so without them a path of many segments with
// nested alternatives ("a/aa/aaa") takes time exponential in its segment count. A match or a cancel
// ends the whole search, so only the outcomes that let it go on are kept.
template <class Outcome>
class PathWalk {
 public:
  // The remaining length runs from 0 to input_size, which is input_size + 1 values; a smaller
  // width would let two states share a key.
  PathWalk(std::size_t first_segment, std::size_t input_size) : first_(first_segment), width_(input_size + 1) {}

  std::optional<Outcome> known(std::size_t segment, std::string_view left) const {
    if (segment == first_) return std::nullopt;
    auto found = settled_.find(key(segment, left));
    if (found == settled_.end()) return std::nullopt;
    return found->second;
  }
  // The first segment is reached once only, so its outcome is not kept: most entries fail there,
  // and their matches then allocate nothing.
  void settle(std::size_t segment, std::string_view left, Outcome outcome) {
    if (segment == first_) return;
    settled_.emplace(key(segment, left), outcome);
  }

 private:
  // `left` is a tail of one fixed input, so its length identifies it. With 5 bytes of input the
  // width is 6, and segment 2 with 3 bytes left gets 2 * 6 + 3 = 15.
  std::uint64_t key(std::size_t segment, std::string_view left) const {
    return static_cast<std::uint64_t>(segment) * width_ + left.size();
  }
  std::size_t first_;
  std::uint64_t width_;
  std::unordered_map<std::uint64_t, Outcome> settled_;
};

}  // namespace

// Only these two languages are lowercased; texts in other languages are compared as given.
std::string normalize_overlay_text(std::string_view lang, std::string_view text) {
  if (lang == "latin" || lang == "mn_cyrl") return lowercase_text(text);
  return std::string(text);
}

// Exact means that the segments use up the input, Prefix that the input ends inside the path. For
// segments "a/aa" and "b", the input "aab" fails through "a", which leaves "ab", and then succeeds
// through "aa"; the input "a" is a Prefix.
PathMatch match_overlay_path_rest(const OverlayPath& path, std::size_t first_segment, std::string_view rest,
                                  const CancelFlag* cancel) {
  PathWalk<PathMatch> walk(first_segment, rest.size());
  auto step = [&](auto& self, std::size_t segment, std::string_view left) -> PathMatch {
    if (is_cancelled(cancel)) return PathMatch::Cancelled;
    // Must come before the empty test below, or a fully read path would count as a Prefix.
    if (segment == path.segments.size()) return left.empty() ? PathMatch::Exact : PathMatch::None;
    if (left.empty()) return PathMatch::Prefix;
    if (auto known = walk.known(segment, left)) return *known;
    PathMatch result = PathMatch::None;
    for (const std::string& alternative : *path.segments[segment]) {
      if (is_cancelled(cancel)) return PathMatch::Cancelled;
      if (left.starts_with(alternative)) {
        PathMatch tail = self(self, segment + 1, left.substr(alternative.size()));
        // A Prefix does not end the loop, because a later alternative may still be Exact.
        if (tail == PathMatch::Exact || tail == PathMatch::Cancelled) return tail;
        if (tail == PathMatch::Prefix) result = PathMatch::Prefix;
      } else if (std::string_view(alternative).starts_with(left)) {
        result = PathMatch::Prefix;
      }
    }
    walk.settle(segment, left, result);
    return result;
  };
  return step(step, first_segment, rest);
}

// Finds entries in two ways: by a segment alternative that is longer than the whole input and
// begins with it, and by splitting the input after each character, looking up the head and
// matching the tail from the second segment on. For "nihao", the head "ni" leaves "hao" for the
// remaining segments. Results put exact matches first, then follow the text.
Cancellable<std::vector<OverlayEntryMatch>> match_overlay_paths(const Overlay& overlay, std::string_view input,
                                                                const CancelFlag* cancel) {
  const auto cancelled = std::unexpected(OverlayCancelled{});
  if (is_cancelled(cancel)) return cancelled;
  std::string typed;
  std::vector<std::size_t> boundaries;  // byte ends of the characters of the normalised input
  std::string_view rest = input;
  std::string_view bytes;
  while (!rest.empty()) {
    char32_t c = take_code_point_or_byte(rest, bytes);
    // Separators are dropped, so "ni'hao" and "ni hao" both become "nihao".
    if (c == U'\'' || u_isUWhiteSpace(static_cast<UChar32>(c))) continue;
    if (bytes.size() == 1) {
      typed.push_back(ascii_lower(bytes[0]));
    } else {
      typed.append(bytes);
    }
    // Splitting only at these offsets keeps a multi-byte character whole.
    boundaries.push_back(typed.size());
  }
  if (typed.empty()) return std::vector<OverlayEntryMatch>{};
  // A single typed character returns only the entries it reads in full, not those it merely
  // begins.
  const bool several_chars = boundaries.size() >= 2;
  std::map<std::uint32_t, bool> exact_by_entry;
  const auto& index = overlay.segment_index;
  auto row_not_less = [&](std::string_view key) {
    // Rows are sorted by alternative, so those that equal or begin with the key follow one another
    // from here.
    return std::lower_bound(index.begin(), index.end(), key,
                            [](const OverlaySegmentRow& row, std::string_view k) { return row.alternative < k; });
  };

  if (several_chars) {
    for (auto it = row_not_less(typed); it != index.end() && it->alternative.starts_with(typed); ++it) {
      if (is_cancelled(cancel)) return cancelled;
      // An alternative equal to the input is left to the loop below, which can tell exact from
      // prefix.
      if (it->alternative.size() > typed.size()) exact_by_entry.try_emplace(it->entry, false);
    }
  }
  for (std::size_t p : boundaries) {
    if (is_cancelled(cancel)) return cancelled;
    std::string_view head = std::string_view(typed).substr(0, p);
    std::string_view tail = std::string_view(typed).substr(p);
    for (auto it = row_not_less(head); it != index.end() && it->alternative == head; ++it) {
      if (is_cancelled(cancel)) return cancelled;
      const OverlayPath& path = overlay.entries[it->entry].paths[it->path];
      switch (match_overlay_path_rest(path, 1, tail, cancel)) {
        // Assignment raises an earlier prefix result to exact, while try_emplace below never
        // lowers an exact one.
        case PathMatch::Exact: exact_by_entry[it->entry] = true; break;
        case PathMatch::Prefix:
          if (several_chars) exact_by_entry.try_emplace(it->entry, false);
          break;
        case PathMatch::None: break;
        case PathMatch::Cancelled: return cancelled;
      }
    }
  }
  std::vector<OverlayEntryMatch> matches;
  matches.reserve(exact_by_entry.size());
  for (auto [entry, exact] : exact_by_entry) matches.push_back({&overlay.entries[entry], exact});
  std::sort(matches.begin(), matches.end(), [](const OverlayEntryMatch& a, const OverlayEntryMatch& b) {
    if (a.exact != b.exact) return a.exact;
    return a.entry->text < b.entry->text;
  });
  return matches;
}

// Collects entries by initials from two indexes: the whole key in word_initials, and one character
// per segment in segment_initials. The result is in entry order without repeats, and empty input
// skips the segment lookup.
Cancellable<std::vector<const OverlayEntry*>> collect_overlay_entries(const Overlay& overlay, std::string_view input,
                                                                      const CancelFlag* cancel) {
  const auto cancelled = std::unexpected(OverlayCancelled{});
  if (is_cancelled(cancel)) return cancelled;
  std::string key;
  // ASCII input is lowercased for every language, unlike in normalize_overlay_text.
  if (is_ascii(input)) {
    key.reserve(input.size());
    for (char c : input) key.push_back(ascii_lower(c));
  } else {
    key = normalize_overlay_text(overlay.lang, input);
  }
  std::vector<std::uint32_t> ids;
  if (auto found = overlay.word_initials.find(key); found != overlay.word_initials.end()) ids = found->second;
  std::u32string chars = decode(key);
  if (!chars.empty() && !overlay.segment_initials.empty()) {
    // The index narrows by length and first character only, so the other characters are checked
    // below.
    auto found = overlay.segment_initials.find(SegmentInitialsKey{chars.size(), chars[0]});
    if (found != overlay.segment_initials.end()) {
      for (const OverlayPathRef& ref : found->second) {
        if (is_cancelled(cancel)) return cancelled;
        const OverlayPath& path = overlay.entries[ref.entry].paths[ref.path];
        // Equal sizes are what lets path_initials_match index a segment for each character.
        if (path.segments.size() < 2 || path.segments.size() != chars.size()) continue;
        if (path_initials_match(path, chars)) ids.push_back(ref.entry);
      }
    }
  }
  // One entry can arrive through both indexes or through several of its paths.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<const OverlayEntry*> entries;
  entries.reserve(ids.size());
  for (std::uint32_t id : ids) entries.push_back(&overlay.entries[id]);
  return entries;
}

// Keeps one hit per text: a higher score replaces the old one, and an equal score does so only
// with a stronger match. A Prefix hit with score 5 becomes Exact when an Exact match also scores
// 5. False means cancelled, not that the entry lost.
bool overlay_keep_better(std::vector<OverlayHit>& hits, const OverlayEntry& entry, OverlayMatch match,
                         const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return false;
  for (OverlayHit& hit : hits) {
    if (is_cancelled(cancel)) return false;
    if (hit.text != entry.text) continue;
    if (entry.score > hit.score || (entry.score == hit.score && precedence(match) > precedence(hit.match))) {
      hit.score = entry.score;
      hit.match = match;
    }
    return true;
  }
  hits.push_back({entry.text, entry.score, match});
  return true;
}

// Hits come in the order in which their texts are first found, list order first, and are not
// sorted by score.
std::vector<OverlayHit> overlay_query(const OverlayList& list, std::string_view input) {
  std::vector<OverlayHit> hits;
  for (const OverlayRecord& record : list) {
    const Overlay& overlay = *record.overlay;
    std::string key = normalize_overlay_text(overlay.lang, input);
    // Every row starts with an empty key, so without this test empty input would return the whole
    // overlay.
    if (!key.empty()) {
      const auto& index = overlay.text_index;
      auto it = std::lower_bound(index.begin(), index.end(), key,
                                 [](const OverlayTextRow& row, std::string_view k) { return row.key < k; });
      for (; it != index.end() && it->key.starts_with(key); ++it) {
        overlay_keep_better(hits, overlay.entries[it->entry], it->key == key ? OverlayMatch::Exact : OverlayMatch::Prefix,
                            nullptr);
      }
    }
    auto initials = collect_overlay_entries(overlay, input, nullptr);
    // Cancellation is the only error collect_overlay_entries reports, and no flag is passed here.
    for (const OverlayEntry* entry : *initials) overlay_keep_better(hits, *entry, OverlayMatch::Initials, nullptr);
  }
  return hits;
}

namespace {

// Whether the segments from `first_segment` on read exactly the keys, or (prefix) read keys that
// the keys begin, the last segment possibly cut short.
LayoutMatch match_overlay_path(const OverlayPath& path, std::size_t first_segment, std::string_view keys,
                               ChineseInputLayout layout, const CancelFlag* cancel, bool prefix) {
  PathWalk<LayoutMatch> walk(first_segment, keys.size());
  auto step = [&](auto& self, std::size_t segment, std::string_view left) -> LayoutMatch {
    if (is_cancelled(cancel)) return LayoutMatch::Cancelled;
    // In prefix mode, running out of keys is a match at any segment, so this test precedes the
    // end-of-path test.
    if (prefix && left.empty()) return LayoutMatch::Match;
    if (segment >= path.segments.size()) return left.empty() ? LayoutMatch::Match : LayoutMatch::NoMatch;
    if (left.empty()) return LayoutMatch::NoMatch;
    // Only failures are settled here, so a known state is always NoMatch.
    if (walk.known(segment, left)) return LayoutMatch::NoMatch;
    for (const std::string& alternative : *path.segments[segment]) {
      // Fewer keys than the alternative needs: its first left.size() bytes decide. An alternative
      // of equal length takes the full comparison below.
      if (prefix && left.size() < alternative.size()) {
        if (maps_to_keys(std::string_view(alternative).substr(0, left.size()), layout, left)) return LayoutMatch::Match;
        continue;
      }
      if (!mapped_prefix_of(alternative, layout, left)) continue;
      LayoutMatch tail = self(self, segment + 1, left.substr(alternative.size()));
      // Match and Cancelled both end the search; only NoMatch goes on to the next alternative.
      if (tail != LayoutMatch::NoMatch) return tail;
    }
    walk.settle(segment, left, LayoutMatch::NoMatch);
    return LayoutMatch::NoMatch;
  };
  return step(step, first_segment, keys);
}

}  // namespace

LayoutMatch match_overlay_path_exact(const OverlayPath& path, std::size_t first_segment, std::string_view keys,
                                     ChineseInputLayout layout, const CancelFlag* cancel) {
  return match_overlay_path(path, first_segment, keys, layout, cancel, false);
}

// Unless cancelled, empty keys match any path here, while the exact form then needs first_segment
// to be past the last segment.
LayoutMatch match_overlay_path_prefix(const OverlayPath& path, std::size_t first_segment, std::string_view keys,
                                      ChineseInputLayout layout, const CancelFlag* cancel) {
  return match_overlay_path(path, first_segment, keys, layout, cancel, true);
}

std::string fold_pinyin_v(std::string_view text) { return normalize_pinyin_v(text); }

void replace_overlay(OverlayList& list, std::shared_ptr<const Overlay> overlay) {
  // Runs before the move below, since the comparison still reads overlay->id. A replaced overlay
  // moves to the end of the list, which changes the order in which overlay_query visits it.
  std::erase_if(list, [&](const OverlayRecord& record) { return record.overlay->id == overlay->id; });
  list.push_back(OverlayRecord{std::move(overlay)});
}

}  // namespace tavn
