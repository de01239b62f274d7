// SPDX-License-Identifier: Apache-2.0
// Chinese key parsing: any keys under any layout, fuzzy mask and correction level. The first four
// bytes pick the layout (values past 2 read as letters), the fuzzy mask (two bytes), the correction
// level and whether the parse is cancelled; the rest are the keys. What every parse must hold is
// checked, every open tail node is read back as the preview reads it, and the small position
// lookups on a parse answer as their plain forms would.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "ime_core/pinyin/key_parse.h"
#include "ime_core/pinyin/key_position.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void require(bool holds) {
  if (!holds) std::abort();
}

const SyllableInventory& inventory() {
  static const SyllableInventory built = build_syllable_inventory();
  return built;
}

// The keys of raw between two byte offsets as the parse keeps them: no apostrophes, lower case.
std::string typed_keys(std::string_view raw, std::uint64_t start, std::uint64_t end) {
  std::string typed;
  for (char c : raw.substr(start, end - start)) {
    if (c != '\'') typed += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return typed;
}

void check_parse(const KeyParse& p, std::string_view raw) {
  require(p.key_offsets.size() == p.keys.size() && p.exact.size() == p.keys.size());
  require(p.segments.size() == p.edges.size());
  require(p.node_edges.size() == p.node_count() + 1);
  require(p.input_len == raw.size());
  require(std::is_sorted(p.virtual_nodes.begin(), p.virtual_nodes.end()));
  for (std::size_t k = 0; k < p.keys.size(); ++k) {
    require(p.key_offsets[k] < raw.size() && raw[p.key_offsets[k]] != '\'');
    require(k == 0 || p.key_offsets[k - 1] < p.key_offsets[k]);
  }
  std::vector<bool> segment_used(p.segments.size());
  // A run reaches each syllable once through its spelling, a fuzzy pair or an abbreviation.
  std::set<std::tuple<std::uint16_t, std::uint16_t, SyllableId>> plain_reached;
  for (std::size_t i = 0; i < p.edges.size(); ++i) {
    const SyllableEdge& e = p.edges[i];
    require(e.start < e.end && e.end <= p.node_count());
    require(e.syllable < inventory().syllables.size());
    require(e.segment < p.segments.size() && !segment_used[e.segment]);
    segment_used[e.segment] = true;
    require((e.correction != EdgeCorrection::none) + e.fuzzy + e.abbreviated + e.typo <= 1);
    if (i > 0) {
      const SyllableEdge& prev = p.edges[i - 1];
      const auto before = std::tie(prev.start, prev.end, prev.syllable);
      const auto here = std::tie(e.start, e.end, e.syllable);
      require(before <= here);
      if (before == here) require(prev.segment < e.segment);
    }
    const InputSegment& seg = p.segments[e.segment];
    require(seg.start < seg.end && seg.end <= raw.size());
    if (!e.typo && e.correction == EdgeCorrection::none) {
      // Segments read as the typed keys spell exactly those keys.
      require(map_layout_letters(seg.text, seg.layout) == typed_keys(raw, seg.start, seg.end));
      require(plain_reached.emplace(e.start, e.end, e.syllable).second);
    }
  }
  for (std::size_t node = 0; node <= p.node_count(); ++node) {
    for (const SyllableEdge& e : p.edges_from(node)) require(e.start == node);
  }
  require(p.node_edges.back().end == p.edges.size());
  for (std::uint64_t b : p.boundaries) require(b > 0 && b < p.keys.size());
}

// Every prefix the tail offers at a node admits an open segment over the keys from there.
void check_open_tail(const KeyParse& p, std::string_view raw) {
  for (std::size_t node = 0; node <= p.node_count(); ++node) {
    const auto prefixes = syllable_at_key_position(inventory(), p, node);
    if (prefixes.empty()) continue;
    const std::size_t k = count_u16_below(p.virtual_nodes, node);
    require(k < p.key_count());
    for (const std::string& prefix : prefixes) {
      const SharedSegment open = admit_open_layout_spans(p, inventory(), node, prefix);
      require(open && open->kind == SegmentKind::open);
      require(open->start == p.key_offsets[k] && open->end == raw.size());
      require(map_layout_letters(open->text, open->layout) == std::string_view(p.keys).substr(k));
    }
  }
}

// The small lookups readers make on a parse: node to byte offset past apostrophes, the layout of
// a range of keys, and the eight-bytes-at-a-time apostrophe scan.
void check_positions(const KeyParse& p, std::string_view raw) {
  for (std::size_t node = 0; node <= p.node_count(); ++node) {
    const std::size_t at = skip_apostrophes(p, node, raw);
    require(at <= raw.size() && (at == raw.size() || raw[at] != '\''));
  }
  for (std::size_t first = 0; first < p.key_count() && first < 64; ++first) {
    for (std::size_t last = first + 1; last <= p.key_count() && last <= first + 8; ++last) {
      const RangeLayout range = all_marked_in_range(p, first, last);
      const auto flags = std::span(p.exact).subspan(first, last - first);
      const bool all_exact = std::count(flags.begin(), flags.end(), 1) == static_cast<std::ptrdiff_t>(flags.size());
      const bool none_exact = std::count(flags.begin(), flags.end(), 1) == 0;
      if (layout_slot(p.layout) == 0 || none_exact) {
        require(range.ok && range.layout == p.layout);
      } else {
        require(range.ok == all_exact && range.layout == ChineseInputLayout::letters);
      }
    }
  }
  require(has_apostrophe(raw) == (raw.find('\'') != std::string_view::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  KeyParseRequest request;
  request.layout = static_cast<ChineseInputLayout>(data[0] & 3);
  request.fuzzy_mask = (data[1] | (data[2] << 8)) & 2047;
  request.correction = static_cast<CorrectionLevel>((data[3] & 3) % 3);
  const bool cancel = (data[3] & 4) != 0;
  const std::string_view raw = tavn::fuzz::as_text(data + 4, size - 4);
  for (std::size_t from = 0; from < raw.size() && from < 24; ++from) {
    const std::string_view rest = raw.substr(from);
    require(has_apostrophe(rest) == (rest.find('\'') != std::string_view::npos));
  }
  request.several_keys = has_several_keys(raw);
  CancelFlag flag{1};
  if (cancel) request.cancel = &flag;

  auto parsed = parse_chinese_keys(inventory(), raw, request);
  if (!parsed) {
    // A cancelled parse says so before it reads a key.
    if (cancel && !raw.empty()) require(parsed.error() == KeyParseFailure::cancelled);
    return 0;
  }
  require(!cancel);
  require(!parsed->keys.empty());
  check_parse(*parsed, raw);
  check_open_tail(*parsed, raw);
  check_positions(*parsed, raw);
  return 0;
}
