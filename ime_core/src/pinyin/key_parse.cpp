// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/key_parse.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ime_core/pinyin/key_position.h"

namespace tavn {
namespace {

constexpr std::size_t kMaxNodes = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();

// A parse of an inventory built by build_syllable_inventory always finds these entries.
[[noreturn]] void broken_invariant(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

struct ClosedGroup {
  std::uint32_t start = kNoGroup;
  std::uint32_t end = kNoGroup;
};

struct EdgeMarks {
  EdgeCorrection correction = EdgeCorrection::none;
  std::uint8_t fuzzy = 0;
  std::uint8_t abbreviated = 0;
  std::uint8_t typo = 0;
};

struct CrossPair {
  std::size_t p = 0;
  std::vector<std::pair<std::size_t, SyllableId>> heads;  // (start key, syllable)
  std::vector<std::pair<std::size_t, SyllableId>> tails;  // (end key, syllable)
};

using SeenSet = std::bitset<512>;

class KeyParser {
 public:
  KeyParser(const SyllableInventory& inventory, const KeyParseRequest& request)
      : inv_(inventory), request_(request), layout_(static_cast<ChineseInputLayout>(layout_slot(request.layout))) {}

  std::expected<KeyParse, KeyParseFailure> run(std::string_view raw) {
    if (auto failure = read_keys(raw)) return std::unexpected(*failure);
    mark_groups();
    // Crosses depend on the keys alone; finding them first refuses an input with too many nodes
    // before any run is read.
    std::vector<CrossPair> crosses;
    if (request_.correction == CorrectionLevel::all && key_count() > 2) {
      if (!find_crosses(crosses)) return std::unexpected(KeyParseFailure::cancelled);
    }
    if (key_count() + crosses.size() > kMaxNodes) return std::unexpected(KeyParseFailure::too_long);
    out_.edges.reserve(key_count() * 8);
    segments_.reserve(key_count() * 8);
    if (!enumerate_runs()) return std::unexpected(KeyParseFailure::cancelled);
    run_edge_count_ = out_.edges.size();
    if (!add_crosses(crosses)) return std::unexpected(KeyParseFailure::cancelled);
    order_edges();
    if (!find_open_tail()) return std::unexpected(KeyParseFailure::cancelled);
    out_.segments = SegmentList(std::move(segments_));
    return std::move(out_);
  }

 private:
  bool cancelled() const { return is_cancelled(request_.cancel); }
  std::size_t key_count() const { return out_.keys.size(); }
  bool exact(std::size_t key) const { return out_.exact[key] != 0; }
  bool in_closed_group(std::size_t key) const { return closed_[key].start != kNoGroup; }
  bool is_closed_group(std::size_t s, std::size_t e) const { return closed_[s].start == s && closed_[s].end == e; }
  std::string_view keys(std::size_t s, std::size_t e) const { return std::string_view(out_.keys).substr(s, e - s); }

  std::optional<KeyParseFailure> read_keys(std::string_view raw) {
    out_.layout = layout_;
    out_.input_len = raw.size();
    for (std::size_t offset = 0; offset < raw.size(); ++offset) {
      if (cancelled()) return KeyParseFailure::cancelled;
      const char c = raw[offset];
      if (c == '\'') {
        if (!out_.keys.empty()) out_.boundaries.insert(out_.keys.size());
        continue;
      }
      std::optional<bool> is_exact = classify(c);
      if (!is_exact) return KeyParseFailure::not_keys;
      out_.keys.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      out_.key_offsets.push_back(offset);
      out_.exact.push_back(*is_exact ? 1 : 0);
    }
    if (out_.keys.empty()) return KeyParseFailure::not_keys;
    if (out_.keys.size() > kMaxNodes) return KeyParseFailure::too_long;
    out_.boundaries.erase(out_.keys.size());
    trailing_apostrophe_ = raw.back() == '\'';
    is_boundary_.assign(out_.keys.size() + 1, 0);
    for (std::uint64_t b : out_.boundaries) is_boundary_[b] = 1;
    return std::nullopt;
  }

  // Whether the character is an exact key, or nothing when it is no key of the layout. Any byte
  // of a multi-byte character is no key, so UTF-8 needs no decoding here.
  std::optional<bool> classify(char c) const {
    const bool lower = c >= 'a' && c <= 'z';
    switch (layout_slot(layout_)) {
      case 1:
        if (c >= '2' && c <= '9') return false;
        if (lower) return true;
        return std::nullopt;
      case 2:
        if (c >= 'A' && c <= 'Z') return true;
        if (lower) return map_layout_letter(c, layout_) != c;
        return std::nullopt;
      default:
        if (lower) return false;
        return std::nullopt;
    }
  }

  // Exactness spreads over a group under paired letters; closed groups typed all as letters are
  // read only whole.
  void mark_groups() {
    closed_.assign(key_count(), ClosedGroup{});
    if (layout_slot(layout_) == 0) return;
    std::size_t start = 0;
    for (std::size_t end = 1; end <= key_count(); ++end) {
      if (end < key_count() && !is_boundary_[end]) continue;
      const auto group = std::span(out_.exact).subspan(start, end - start);
      if (layout_slot(layout_) == 2 && std::find(group.begin(), group.end(), 1) != group.end()) {
        std::fill(group.begin(), group.end(), 1);
      }
      const bool closed = end < key_count() || trailing_apostrophe_;
      if (closed && std::find(group.begin(), group.end(), 0) == group.end()) {
        for (std::size_t k = start; k < end; ++k) closed_[k] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)};
      }
      start = end;
    }
  }

  // The admitted spelling: the first spelling of the syllable that the keys show under the layout.
  const std::string& admitted(SyllableId id, std::string_view run, ChineseInputLayout layout, bool abbreviated) const {
    for (const SyllableSpelling& s : inv_.spellings_of(id)) {
      if (s.abbreviated == abbreviated && maps_to_keys(s.text, layout, run)) return s.text;
    }
    broken_invariant("admitted SID");
  }

  void add_edge(std::size_t s, std::size_t e, SyllableId id, EdgeMarks marks, std::string_view text,
                ChineseInputLayout layout, SegmentKind kind, std::optional<CrossPiece> cross = std::nullopt,
                std::uint64_t byte_start = 0, std::uint64_t byte_end = 0) {
    if (!cross) {
      byte_start = out_.key_offsets[s];
      byte_end = out_.key_offsets[e - 1] + 1;
    }
    out_.edges.push_back({static_cast<std::uint32_t>(segments_.size()), static_cast<std::uint16_t>(s),
                          static_cast<std::uint16_t>(e), id, marks.correction, marks.fuzzy, marks.abbreviated,
                          marks.typo});
    segments_.push_back({cross, std::string(text), byte_start, byte_end, layout, kind});
  }

  bool enumerate_runs() {
    const std::size_t limit = inv_.max_syllable_len + (request_.correction == CorrectionLevel::off ? 0 : 1);
    for (std::size_t s = 0; s < key_count(); ++s) {
      if (cancelled()) return false;
      std::size_t exact_keys = 0;
      for (std::size_t e = s + 1; e <= key_count() && e - s <= limit; ++e) {
        if (cancelled()) return false;
        if (e - s >= 2 && is_boundary_[e - 1]) break;
        exact_keys += out_.exact[e - 1];
        ChineseInputLayout layout = layout_;
        if (layout_slot(layout_) != 0 && exact_keys != 0) {
          if (exact_keys != e - s) break;
          layout = ChineseInputLayout::letters;
        }
        if (in_closed_group(s) && !is_closed_group(s, e)) continue;
        if (!read_run(s, e, layout)) return false;
      }
    }
    return true;
  }

  // Edges of one run share start and end; ordering them by syllable here keeps the whole list
  // in order, because runs are read by start, then end.
  bool read_run(std::size_t s, std::size_t e, ChineseInputLayout layout) {
    const std::size_t first_edge = out_.edges.size();
    const bool read = read_run_edges(s, e, layout);
    order_by_syllable(std::span(out_.edges).subspan(first_edge));
    return read;
  }

  // A stable insertion sort: run lists are short and nearly ordered already.
  static void order_by_syllable(std::span<SyllableEdge> edges) {
    for (std::size_t i = 1; i < edges.size(); ++i) {
      const SyllableEdge edge = edges[i];
      std::size_t j = i;
      for (; j > 0 && edges[j - 1].syllable > edge.syllable; --j) edges[j] = edges[j - 1];
      edges[j] = edge;
    }
  }

  bool read_run_edges(std::size_t s, std::size_t e, ChineseInputLayout layout) {
    const std::string_view run = keys(s, e);
    const bool closed = is_closed_group(s, e);
    SeenSet seen;
    const auto exact_ids = inv_.syllables_for_key(layout, run);
    for (SyllableId id : exact_ids) {
      if (cancelled()) return false;
      if (seen.test(id)) continue;
      seen.set(id);
      const std::string& text = admitted(id, run, layout, false);
      add_edge(s, e, id, {}, text, layout, SegmentKind::syllable);
      if (request_.fuzzy_mask == 0 || closed) continue;
      for (const FuzzyAlternative& alt : inv_.fuzzy_alternatives_of(id)) {
        if ((alt.bits & request_.fuzzy_mask) == 0 || seen.test(alt.syllable)) continue;
        seen.set(alt.syllable);
        add_edge(s, e, alt.syllable, {.fuzzy = 1}, text, layout, SegmentKind::corrected);
      }
    }
    if (takes_abbreviations(s, e, layout, closed)) {
      for (SyllableId id : inv_.abbreviation_syllables(layout, run)) {
        if (cancelled()) return false;
        if (seen.test(id)) continue;
        seen.set(id);
        add_edge(s, e, id, {.abbreviated = 1}, admitted(id, run, layout, true), layout, SegmentKind::abbreviated);
      }
    }
    if (request_.correction != CorrectionLevel::off && !closed &&
        (layout_slot(layout) == 1 || exact_ids.empty())) {
      SeenSet typo_seen;
      for (const TypoReading& reading : inv_.typo_readings(layout, run)) {
        if (cancelled()) return false;
        if (request_.correction == CorrectionLevel::keystroke_only && reading.kind != TypoKind::keystroke) continue;
        if (typo_seen.test(reading.syllable)) continue;
        typo_seen.set(reading.syllable);
        const std::string* source = inv_.typo_source(layout, run, reading);
        if (!source) broken_invariant("admitted spelling has its source event");
        add_edge(s, e, reading.syllable, {.typo = 1}, *source, layout, SegmentKind::corrected);
      }
    }
    if (request_.correction == CorrectionLevel::all && !closed && layout == layout_) {
      SeenSet swap_seen;
      for (SyllableId id : inv_.transposition_readings(layout, run)) {
        if (cancelled()) return false;
        if (swap_seen.test(id)) continue;
        swap_seen.set(id);
        const std::string* source = inv_.transposition_source(layout, run, id);
        if (!source) broken_invariant("admitted spelling has its source event");
        add_edge(s, e, id, {.correction = EdgeCorrection::transposition}, *source, layout, SegmentKind::corrected);
      }
    }
    return true;
  }

  bool takes_abbreviations(std::size_t s, std::size_t e, ChineseInputLayout layout, bool closed) const {
    const std::size_t length = e - s;
    const bool starts_group = s == 0 || is_boundary_[s];
    const bool ends_group = e < key_count() ? is_boundary_[e] != 0 : trailing_apostrophe_;
    if (starts_group && ends_group) {
      if (length > 2) return false;
      const bool plain_spelling = layout_slot(layout) == 0 && (closed || !request_.several_keys) &&
                                  !inv_.syllables_for_key(ChineseInputLayout::letters, keys(s, e)).empty();
      return !plain_spelling;
    }
    return length <= 2 && request_.several_keys && !closed;
  }

  bool blocked_for_cross(std::size_t key) const { return exact(key) || in_closed_group(key); }

  // Two keys typed in the wrong order across a syllable boundary: key p belongs to the second
  // syllable, key p + 1 ends the first.
  bool find_crosses(std::vector<CrossPair>& crosses) {
    const std::size_t n = key_count();
    const std::size_t max_len = inv_.max_syllable_len;
    std::string text;
    for (std::size_t p = 0; p + 3 <= n; ++p) {
      if (cancelled()) return false;
      if (out_.keys[p] == out_.keys[p + 1] || is_boundary_[p + 1] || blocked_for_cross(p) || blocked_for_cross(p + 1)) {
        continue;
      }
      CrossPair pair{p, {}, {}};
      const std::size_t first_head = p + 1 > max_len ? p + 1 - max_len : 0;
      for (std::size_t s = first_head; s < p; ++s) {
        if (cancelled()) return false;
        bool clear = true;
        for (std::size_t k = s; k < p && clear; ++k) clear = !is_boundary_[k + 1] && !blocked_for_cross(k);
        if (!clear) continue;
        text.assign(keys(s, p));
        text += out_.keys[p + 1];
        for (SyllableId id : inv_.syllables_for_key(layout_, text)) pair.heads.emplace_back(s, id);
      }
      for (std::size_t e = p + 3; e <= std::min(n, p + 1 + max_len); ++e) {
        if (cancelled()) return false;
        if (is_boundary_[e - 1] || blocked_for_cross(e - 1)) break;
        text.assign(1, out_.keys[p]);
        text += keys(p + 2, e);
        for (SyllableId id : inv_.syllables_for_key(layout_, text)) pair.tails.emplace_back(e, id);
      }
      if (!pair.heads.empty() && !pair.tails.empty()) crosses.push_back(std::move(pair));
    }
    return true;
  }

  // Renumbers key positions as nodes, one virtual node after position p + 2 per cross, and adds
  // the cross edges.
  bool add_crosses(const std::vector<CrossPair>& crosses) {
    if (crosses.empty()) return true;
    std::vector<std::uint16_t> node_of(key_count() + 1);
    std::size_t below = 0;
    for (std::size_t position = 0; position <= key_count(); ++position) {
      while (below < crosses.size() && crosses[below].p + 2 < position) ++below;
      node_of[position] = static_cast<std::uint16_t>(position + below);
    }
    for (SyllableEdge& edge : out_.edges) {
      edge.start = node_of[edge.start];
      edge.end = node_of[edge.end];
    }
    std::string text;
    for (const CrossPair& pair : crosses) {
      if (cancelled()) return false;
      const std::size_t p = pair.p;
      const auto middle = static_cast<std::uint16_t>(node_of[p + 2] + 1);
      out_.virtual_nodes.push_back(middle);
      for (const auto& [s, id] : pair.heads) {
        if (cancelled()) return false;
        text.assign(keys(s, p));
        text += out_.keys[p + 1];
        add_edge(node_of[s], middle, id, {.correction = EdgeCorrection::cross_head}, admitted(id, text, layout_, false),
                 layout_, SegmentKind::corrected, CrossPiece{p, CrossSide::head}, out_.key_offsets[s],
                 out_.key_offsets[p + 1] + 1);
      }
      for (const auto& [e, id] : pair.tails) {
        if (cancelled()) return false;
        text.assign(1, out_.keys[p]);
        text += keys(p + 2, e);
        add_edge(middle, node_of[e], id, {.correction = EdgeCorrection::cross_tail}, admitted(id, text, layout_, false),
                 layout_, SegmentKind::corrected, CrossPiece{p, CrossSide::tail}, out_.key_offsets[p + 2],
                 out_.key_offsets[e - 1] + 1);
      }
    }
    return true;
  }

  // The run edges are already in order (read_run); only the cross edges, added last, are merged in.
  void order_edges() {
    const auto before = [](const SyllableEdge& a, const SyllableEdge& b) {
      if (a.start != b.start) return a.start < b.start;
      if (a.end != b.end) return a.end < b.end;
      return a.syllable < b.syllable;
    };
    const auto crosses = out_.edges.begin() + static_cast<std::ptrdiff_t>(run_edge_count_);
    std::stable_sort(crosses, out_.edges.end(), before);
    std::inplace_merge(out_.edges.begin(), crosses, out_.edges.end(), before);
    const std::size_t nodes = out_.node_count();
    out_.node_edges.assign(nodes + 1, EdgeRange{});
    std::size_t i = 0;
    for (std::size_t node = 0; node <= nodes; ++node) {
      const auto first = static_cast<std::uint32_t>(i);
      while (i < out_.edges.size() && out_.edges[i].start == node) ++i;
      out_.node_edges[node] = {first, static_cast<std::uint32_t>(i)};
    }
  }

  bool find_open_tail() {
    if (trailing_apostrophe_) return true;
    const std::size_t n = key_count();
    std::size_t exact_keys = 0;
    // No open prefix is as long as a whole syllable, so the search stops there.
    for (std::size_t k = n; k-- > 0 && n - k < inv_.max_syllable_len;) {
      if (cancelled()) return false;
      if (k + 1 < n && is_boundary_[k + 1]) break;
      exact_keys += out_.exact[k];
      ChineseInputLayout layout = layout_;
      if (layout_slot(layout_) != 0 && exact_keys != 0) {
        if (exact_keys != n - k) break;
        layout = ChineseInputLayout::letters;
      }
      const auto prefixes = inv_.open_prefixes_for(layout, keys(k, n));
      if (!prefixes.empty()) out_.open_tail = OpenTail{k, {prefixes.begin(), prefixes.end()}};
    }
    return true;
  }

  const SyllableInventory& inv_;
  const KeyParseRequest& request_;
  const ChineseInputLayout layout_;
  KeyParse out_;
  std::vector<InputSegment> segments_;
  std::vector<std::uint8_t> is_boundary_;  // per key count 0 ... n
  std::vector<ClosedGroup> closed_;        // per key
  bool trailing_apostrophe_ = false;
  std::size_t run_edge_count_ = 0;
};

// The layout keys from k to the end are read under, or nothing when they mix exact and other
// keys or an apostrophe lies inside them.
std::optional<ChineseInputLayout> tail_layout(const KeyParse& parse, std::size_t k) {
  const std::size_t n = parse.key_count();
  if (parse.boundaries.upper_bound(k) != parse.boundaries.lower_bound(n)) return std::nullopt;
  const RangeLayout range = all_marked_in_range(parse, k, n);
  if (!range.ok) return std::nullopt;
  return range.layout;
}

}  // namespace

std::string_view segment_kind_name(SegmentKind kind) {
  switch (kind) {
    case SegmentKind::syllable: return "syllable";
    case SegmentKind::open: return "open";
    case SegmentKind::abbreviated: return "abbreviated";
    case SegmentKind::corrected: return "corrected";
    case SegmentKind::raw: return "raw";
    case SegmentKind::separator: return "separator";
  }
  return "raw";
}

std::string_view key_parse_failure_text(KeyParseFailure failure) {
  switch (failure) {
    case KeyParseFailure::not_keys: return "";
    case KeyParseFailure::cancelled: return "cancelled";
    case KeyParseFailure::too_long: return "Chinese key string is too long";
  }
  return "";
}

bool has_several_keys(std::string_view raw) {
  return raw.size() - static_cast<std::size_t>(std::count(raw.begin(), raw.end(), '\'')) > 1;
}

std::expected<KeyParse, KeyParseFailure> parse_chinese_keys(const SyllableInventory& inventory, std::string_view raw,
                                                            const KeyParseRequest& request) {
  return KeyParser(inventory, request).run(raw);
}

std::span<const std::string> syllable_at_key_position(const SyllableInventory& inventory, const KeyParse& parse,
                                                      std::size_t node) {
  if (!parse.open_tail) return {};
  if (std::binary_search(parse.virtual_nodes.begin(), parse.virtual_nodes.end(), node)) return {};
  const std::size_t k = count_u16_below(parse.virtual_nodes, node);
  if (k >= parse.key_count()) return {};
  const auto layout = tail_layout(parse, k);
  if (!layout) return {};
  return inventory.open_prefixes_for(*layout, std::string_view(parse.keys).substr(k));
}

SharedSegment admit_open_layout_spans(const KeyParse& parse, const SyllableInventory& inventory, std::size_t node,
                                      std::string_view prefix) {
  const std::size_t k = count_u16_below(parse.virtual_nodes, node);
  if (k >= parse.key_count()) broken_invariant("no entry found for key");
  const RangeLayout range = all_marked_in_range(parse, k, parse.key_count());
  if (!range.ok) broken_invariant("admitted open layout");
  const std::string* source = inventory.open_prefix_source(range.layout, std::string_view(parse.keys).substr(k), prefix);
  if (!source) broken_invariant("no entry found for key");
  return std::make_shared<const InputSegment>(InputSegment{std::nullopt, *source, parse.key_offsets[k],
                                                           parse.key_offsets.back() + 1, range.layout,
                                                           SegmentKind::open});
}

}  // namespace tavn
