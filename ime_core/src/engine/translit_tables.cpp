// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/translit_tables.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/phrase_collector.h"
#include "ime_core/format/lexicon_access.h"
#include "ranked_prefixes.h"
#include "text_chars.h"

namespace tavn {

namespace {

// Word lookups by text, each text searched once.
class WordIds {
 public:
  // Only a reference is kept, so the lexicon must outlive this object.
  explicit WordIds(const LexiconFile& lexicon) : lexicon_(lexicon) {}
  LexiconRead<std::optional<std::uint32_t>> find(std::string_view text) {
    auto known = memo_.find(text);
    if (known != memo_.end()) return known->second;
    auto found = find_word_id(lexicon_, text);
    if (!found) return std::unexpected(found.error());
    std::optional<std::uint32_t> id;
    if (found->found) id = found->id;
    // Misses are remembered as well, as an empty id, so an unknown word is not searched again. The
    // memo stores the view and not a copy: the bytes behind text must live as long as this object.
    memo_.emplace(text, id);
    return id;
  }

 private:
  const LexiconFile& lexicon_;
  std::unordered_map<std::string_view, std::optional<std::uint32_t>> memo_;
};

}  // namespace

// Returns views into text, which must stay alive. Empty lines in the middle are kept, but a final
// line break adds no empty line after it.
std::vector<std::string_view> split_translit_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

Result<std::vector<TranslitItem>> parse_translit_rows(const LexiconFile& lexicon,
                                                      std::span<const std::string_view> lines) {
  std::vector<TranslitItem> items;
  items.reserve(lines.size());
  std::string_view previous_word;
  std::optional<std::uint32_t> previous_id;
  bool have_previous = false;
  for (std::string_view line : lines) {
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view word = line.substr(0, tab);
    std::string_view key = line.substr(tab + 1);
    // Columns after the key are cut off. Without a second tab, find gives npos and the whole rest
    // is the key.
    key = key.substr(0, key.find('\t'));
    // Rows of one word usually cost a single search when they stand together; a word that returns
    // later is simply searched again. The flag keeps a first row with an empty word from passing
    // as a repeat.
    if (!have_previous || word != previous_word) {
      auto found = find_word_id(lexicon, word);
      if (!found) return fail(describe_lexicon_damage(found.error()));
      previous_id = found->found ? std::optional<std::uint32_t>(found->id) : std::nullopt;
      previous_word = word;
      have_previous = true;
    }
    // Rows whose word the lexicon does not know are dropped.
    if (previous_id) items.push_back({key, *previous_id});
  }
  return items;
}

// Orders by key bytes and then by word id, so equal keys have a fixed order whatever order the
// rows came in.
bool translit_item_less(const TranslitItem& a, const TranslitItem& b) {
  int order = a.key.compare(b.key);
  return order != 0 ? order < 0 : a.word_id < b.word_id;
}

Result<KeyList> build_translit_key_list(std::span<const TranslitItem> sorted_items) {
  // The key bytes are summed first so that the builder can reserve its space once.
  std::size_t key_bytes = 0;
  for (const TranslitItem& item : sorted_items) key_bytes += item.key.size();
  KeyListBuilder builder;
  builder.reserve(sorted_items.size(), key_bytes);
  for (const TranslitItem& item : sorted_items) builder.add(item.key, item.word_id);
  return builder.finish();
}

Result<KeyIdTable> collect_prefix_buckets(const LexiconFile& lexicon, std::span<const TranslitItem> sorted_items) {
  std::vector<PrefixSource> sources;
  sources.reserve(sorted_items.size());
  for (const TranslitItem& item : sorted_items) {
    // An empty key has no prefix to file the word under.
    if (item.key.empty()) continue;
    auto count = word_value_at(lexicon, item.word_id);
    if (!count) return fail(describe_lexicon_damage(count.error()));
    sources.push_back({item.key, item.word_id, *count});
  }
  // The source text was checked as UTF-8 when it was read, and the items are sorted by key.
  return ranked_prefix_table(sources, MAX_PREFIX_CHARS, MAX_IDS_PER_KEY, true);
}

// Adds the segments one after another and never merges a key found in two of them, so they must
// come in key order with no key in common. Cuts from prefix_segment_cuts ensure that.
Result<KeyIdTable> join_prefix_segments(std::span<const KeyIdTable> segments) {
  KeyIdTableBuilder builder;
  std::vector<std::uint32_t> values;
  for (const KeyIdTable& segment : segments) {
    for (std::size_t i = 0; i < segment.key_count(); ++i) {
      IndexRange range = segment.value_range(i);
      values.clear();
      for (std::size_t j = range.first; j < range.end; ++j) values.push_back(segment.value_at(j));
      builder.add(segment.key_at(i), values);
    }
  }
  return builder.finish();
}

// Cuts fall only where the first key byte changes, so all prefixes starting with that byte are
// built in one segment. With n = 10 and two parts the target is 5; if items 3 to 6 share a first
// byte, the cut moves to 7 and the result is 0, 7, 10.
std::vector<std::size_t> prefix_segment_cuts(std::span<const TranslitItem> sorted_items, std::size_t parts) {
  const std::size_t n = sorted_items.size();
  std::vector<std::size_t> cuts{0};
  for (std::size_t i = 1; i < parts; ++i) {
    std::size_t a = n * i / parts;
    if (a < 1 || a >= n) continue;
    while (a < n && translit_first_byte(sorted_items[a]) == translit_first_byte(sorted_items[a - 1])) ++a;
    // Several targets can slide to the same border. Keeping only growing cuts avoids empty
    // segments, so there may be fewer segments than parts.
    if (a < n && a > cuts.back()) cuts.push_back(a);
  }
  cuts.push_back(n);
  return cuts;
}

void FirstCodes::add(std::uint32_t word_id, char32_t code) {
  // The id fills the upper half, so a plain sort orders by id and then by code: id 2 with code
  // 0x61 is 0x0000000200000061.
  pairs_.push_back((static_cast<std::uint64_t>(word_id) << 32) | code);
}

// Copies the raw pairs only, so part must not have been finished yet: finish empties them.
void FirstCodes::append(const FirstCodes& part) { pairs_.insert(pairs_.end(), part.pairs_.begin(), part.pairs_.end()); }

// Packs the pairs into three flat arrays. Id 3 with codes a and b and id 7 with code a become ids
// 3, 7, starts 0, 2, 3 and codes a, b, a.
void FirstCodes::finish() {
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
  ids_.clear();
  starts_.clear();
  codes_.clear();
  codes_.reserve(pairs_.size());
  for (std::uint64_t pair : pairs_) {
    const auto id = static_cast<std::uint32_t>(pair >> 32);
    if (ids_.empty() || ids_.back() != id) {
      ids_.push_back(id);
      starts_.push_back(static_cast<std::uint32_t>(codes_.size()));
    }
    codes_.push_back(static_cast<char32_t>(pair & 0xFFFFFFFFu));
  }
  // This closing entry lets of() read starts_[i + 1] for the last id too.
  starts_.push_back(static_cast<std::uint32_t>(codes_.size()));
  pairs_ = {};
}

// Works only after finish; before that ids_ is empty and every word seems to have no codes. The
// span is valid until the tables are rebuilt or destroyed.
std::span<const char32_t> FirstCodes::of(std::uint32_t word_id) const {
  auto it = std::lower_bound(ids_.begin(), ids_.end(), word_id);
  if (it == ids_.end() || *it != word_id) return {};
  const std::size_t i = static_cast<std::size_t>(it - ids_.begin());
  return std::span<const char32_t>(codes_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
}

FirstCodes collect_first_codes(std::span<const TranslitItem> items) {
  FirstCodes codes;
  for (const TranslitItem& item : items) {
    if (item.key.empty()) continue;
    std::string_view key = item.key;
    codes.add(item.word_id, take_code_point(key));
  }
  return codes;
}

// Makes one key per choice of first letters, one letter for each word of a spaced phrase. A phrase
// is left out as soon as one word is unknown or has no first code.
Result<std::vector<PhraseGroup>> build_mvf_abbreviations(const LexiconFile& lexicon, const FirstCodes& first_codes,
                                                         std::string_view word_joiner) {
  PhraseCollector collector;
  WordIds word_ids(lexicon);
  const std::uint64_t count = std::min<std::uint64_t>(lexicon.extra_string_count, MAX_EXTRA_STRINGS);
  std::vector<std::span<const char32_t>> lists;
  std::vector<std::size_t> index;
  std::string key;
  for (std::uint64_t j = 0; j < count; ++j) {
    auto text = extra_string_text(lexicon, j);
    if (!text) return fail(describe_lexicon_damage(text.error()));
    if (text->find(' ') == std::string_view::npos) continue;

    lists.clear();
    bool complete = true;
    std::size_t start = 0;
    while (complete) {
      std::size_t end = text->find(' ', start);
      std::string_view word = text->substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      auto id = word_ids.find(word);
      if (!id) return fail(describe_lexicon_damage(id.error()));
      std::span<const char32_t> codes = *id ? first_codes.of(**id) : std::span<const char32_t>{};
      if (codes.empty()) {
        complete = false;
      } else {
        lists.push_back(codes);
      }
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (!complete) continue;

    auto value = extra_string_value(lexicon, j);
    if (!value) return fail(describe_lexicon_damage(value.error()));
    // The text is stored once, and all keys of the phrase refer to it by this index.
    const std::uint32_t phrase = collector.add_text(text_chars::join_spaced_words(*text, word_joiner));
    index.assign(lists.size(), 0);
    for (std::size_t made = 0;;) {
      key.clear();
      for (std::size_t w = 0; w < lists.size(); ++w) append_utf8(key, lists[w][index[w]]);
      collector.add_record(key, phrase, *value);
      if (++made == MAX_ABBREV_COMBINATIONS) break;
      bool carried_out = true;  // every index wrapped: all combinations made
      // Counts like an odometer with the last word turning fastest: the lists a,b then c then d,e
      // give acd, ace, bcd, bce. The combination limit above applies to each phrase separately.
      for (std::size_t w = lists.size(); w-- > 0;) {
        if (++index[w] < lists[w].size()) {
          carried_out = false;
          break;
        }
        index[w] = 0;
      }
      if (carried_out) break;
    }
  }
  return collector.finish(MAX_PHRASES_PER_KEY);
}

// Walks both lists in step, so both must be in ascending key order. Old keys a, c and added keys
// b, c give the old a, the added b and the added c.
Result<PhraseTable> merge_phrase_groups(const PhraseTable& existing, const std::vector<PhraseGroup>& added) {
  std::vector<PhraseGroup> old_groups = phrase_table_groups(existing);
  std::vector<PhraseGroup> merged;
  merged.reserve(old_groups.size() + added.size());
  auto next = added.begin();
  for (PhraseGroup& group : old_groups) {
    while (next != added.end() && next->key < group.key) merged.push_back(*next++);
    // On an equal key the added group replaces the old one whole; their phrases are not mixed.
    if (next != added.end() && next->key == group.key) {
      merged.push_back(*next++);
    } else {
      merged.push_back(std::move(group));
    }
  }
  merged.insert(merged.end(), next, added.end());
  return flatten_phrase_table(merged);
}

}  // namespace tavn
