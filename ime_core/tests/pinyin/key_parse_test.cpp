// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/key_parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace tavn {
namespace {

using testing_support::shared_inventory;
// Turns raw key strings into syllable graphs with parse_chinese_keys and compares the edges with
// lines of text. A request built by request() goes through parse() or must_parse(), which fill in
// several_keys from the raw string; describe() then joins an edge with its segment into one line
// that has_edge() looks up. Edges count in nodes and segments in raw bytes, so the two differ once
// an apostrophe or a cross midpoint comes before them. expect_well_formed() holds the rules that
// do not depend on the input, and the last test runs it over many strings, layouts and correction
// levels. The tests share one constant inventory.
constexpr auto kLetters = ChineseInputLayout::letters;
constexpr auto kDigits = ChineseInputLayout::digits;
constexpr auto kPaired = ChineseInputLayout::paired_letters;
// 2047 is 2^11 - 1, so the eleven lowest bits are set.
constexpr FuzzyMask kAllFuzzy = 2047;

// The fields are filled by position, and fuzzy stands before correction there although the
// parameters come the other way round. The false is several_keys, which parse() overwrites; a
// request handed straight to parse_chinese_keys keeps it false.
KeyParseRequest request(ChineseInputLayout layout, CorrectionLevel correction = CorrectionLevel::off,
                        FuzzyMask fuzzy = 0) {
  return {layout, fuzzy, false, correction, nullptr};
}

// The request is taken by value, so setting several_keys here leaves the caller's copy as it was.
std::expected<KeyParse, KeyParseFailure> parse(std::string_view raw, KeyParseRequest r) {
  r.several_keys = has_several_keys(raw);
  return parse_chinese_keys(shared_inventory(), raw, r);
}

// A failed parse is recorded and replaced by an empty KeyParse, so the test goes on and its
// has_edge() calls simply find nothing.
KeyParse must_parse(std::string_view raw, KeyParseRequest r) {
  auto result = parse(raw, r);
  EXPECT_TRUE(result.has_value()) << raw;
  return result ? std::move(*result) : KeyParse{};
}

// "start-end syllable [marks] text kind", the way a reader of the graph sees an edge.
std::string describe(const KeyParse& p, const SyllableEdge& e) {
  // The syllable named here is the one the edge reads, while the text at the end is the segment's
  // own: "0-3 hao typo hoa corrected" reads hao from hoa.
  std::string out = std::to_string(e.start) + "-" + std::to_string(e.end) + " " + shared_inventory().syllables[e.syllable];
  if (e.fuzzy) out += " fuzzy";
  if (e.abbreviated) out += " abbr";
  if (e.typo) out += " typo";
  // The enumerator's number becomes part of the text, so renumbering EdgeCorrection changes the
  // expected strings. In the cross test 2 marks a head and 3 a tail.
  if (e.correction != EdgeCorrection::none) out += " corr" + std::to_string(static_cast<int>(e.correction));
  const InputSegment& seg = p.segments[e.segment];
  out += " " + seg.text + " " + std::string(segment_kind_name(seg.kind));
  return out;
}

std::vector<std::string> edges_of(const KeyParse& p) {
  std::vector<std::string> out;
  for (const SyllableEdge& e : p.edges) out.push_back(describe(p, e));
  return out;
}

// The whole line has to match, so an expected edge without a mark also states that the mark is
// absent.
bool has_edge(const KeyParse& p, std::string_view description) {
  const auto all = edges_of(p);
  return std::find(all.begin(), all.end(), description) != all.end();
}

// What every parse holds, whatever its input.
void expect_well_formed(const KeyParse& p, std::string_view raw) {
  // The trace adds the raw input to failures below, which tells loop passes apart.
  SCOPED_TRACE(std::string(raw));
  // A failed ASSERT leaves this helper but not the calling test. The size checks come first
  // because the loops index one list by positions taken from another.
  ASSERT_EQ(p.key_offsets.size(), p.keys.size());
  ASSERT_EQ(p.exact.size(), p.keys.size());
  ASSERT_EQ(p.segments.size(), p.edges.size());
  // There is one entry for each node from 0 to node_count() inclusive, hence the extra one.
  ASSERT_EQ(p.node_edges.size(), p.node_count() + 1);
  EXPECT_EQ(p.input_len, raw.size());
  EXPECT_TRUE(std::is_sorted(p.virtual_nodes.begin(), p.virtual_nodes.end()));
  // Together with the equal sizes checked above, no sharing means that each segment belongs to
  // exactly one edge.
  std::vector<bool> segment_used(p.segments.size());
  for (std::size_t i = 0; i < p.edges.size(); ++i) {
    const SyllableEdge& e = p.edges[i];
    // An edge covers at least one step and runs forward, so the graph has no cycles.
    EXPECT_LT(e.start, e.end);
    EXPECT_LE(e.end, p.node_count());
    ASSERT_LT(e.segment, p.segments.size());
    EXPECT_FALSE(segment_used[e.segment]) << "segment shared by two edges";
    segment_used[e.segment] = true;
    // The marks exclude each other: an edge is, for example, fuzzy or abbreviated but not both.
    const int marks = (e.correction != EdgeCorrection::none) + e.fuzzy + e.abbreviated + e.typo;
    EXPECT_LE(marks, 1) << describe(p, e);
    if (i > 0) {
      const SyllableEdge& prev = p.edges[i - 1];
      // Sorting by start first keeps the edges of one node next to each other; end and then
      // syllable order them within it.
      EXPECT_LE(std::tie(prev.start, prev.end, prev.syllable), std::tie(e.start, e.end, e.syllable));
      // Equal edges keep their creation order, which is the order of their segments.
      if (std::tie(prev.start, prev.end, prev.syllable) == std::tie(e.start, e.end, e.syllable)) {
        EXPECT_LT(prev.segment, e.segment);
      }
    }
    const InputSegment& seg = p.segments[e.segment];
    // These are byte offsets into raw, not nodes: in "xi'an" the edge 2-4 has the segment 3-5.
    EXPECT_LT(seg.start, seg.end);
    EXPECT_LE(seg.end, raw.size());
    // Segments that are read as the typed keys spell exactly those keys.
    if (!e.typo && e.correction == EdgeCorrection::none) {
      // Apostrophes are dropped and capitals lowered to get the bare keys. Mapping the segment's
      // text through its layout must give the same string, as zhong gives 94664 under digits.
      // Cross pieces are left out because a head reading ni covers the bytes "nhi".
      std::string typed;
      for (char c : raw.substr(seg.start, seg.end - seg.start)) {
        if (c != '\'') typed += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      }
      EXPECT_EQ(map_layout_letters(seg.text, seg.layout), typed) << describe(p, e);
    }
  }
  for (std::size_t node = 0; node <= p.node_count(); ++node) {
    // The last node is asked as well; it has to answer with an empty range, since no edge can
    // start there.
    for (const SyllableEdge& e : p.edges_from(node)) EXPECT_EQ(e.start, node);
  }
  EXPECT_EQ(p.node_edges.back().end, p.edges.size());
  // A run reaches each syllable once through its spelling, a fuzzy pair or an abbreviation.
  for (std::size_t i = 0; i < p.edges.size(); ++i) {
    // Typo and corrected edges are exempt, since they may repeat a syllable on the same run: 22
    // under digits gives ba both plainly and as a typo of ab.
    for (std::size_t j = i + 1; j < p.edges.size(); ++j) {
      const SyllableEdge& a = p.edges[i];
      const SyllableEdge& b = p.edges[j];
      const bool a_plainish = !a.typo && a.correction == EdgeCorrection::none;
      const bool b_plainish = !b.typo && b.correction == EdgeCorrection::none;
      if (a_plainish && b_plainish && a.start == b.start && a.end == b.end) {
        EXPECT_NE(a.syllable, b.syllable);
      }
    }
  }
}

TEST(ChineseKeyParse, InputsThatAreNoKeys) {
  struct Case {
    std::string raw;
    ChineseInputLayout layout;
  };
  // The rows cover input without a key, capitals under letters and digits, digits under letters, 0
  // and 1 under digits, and characters such as a space, a hyphen or non-ASCII bytes. Capitals are
  // missing for the paired layout because they are accepted there.
  const std::vector<Case> cases = {
      {"", kLetters},   {"'", kLetters},   {"''", kDigits},  {"Ni", kLetters}, {"ni3", kLetters},
      {"N", kDigits},   {"901", kDigits},  {"9 4", kDigits}, {"ni-", kPaired}, {"你", kLetters},
      {"a\xC3\xA9", kPaired},
  };
  for (const Case& c : cases) {
    const auto result = parse(c.raw, request(c.layout));
    // error() may be read only when there is no value, so this check has to stop the test.
    ASSERT_FALSE(result.has_value()) << c.raw;
    EXPECT_EQ(result.error(), KeyParseFailure::not_keys) << c.raw;
  }
  EXPECT_EQ(key_parse_failure_text(KeyParseFailure::not_keys), "");
}

TEST(ChineseKeyParse, ApostrophesSeparateSyllables) {
  const KeyParse p = must_parse("xi'an", request(kLetters));
  expect_well_formed(p, "xi'an");
  EXPECT_EQ(p.keys, "xian");
  // Each key keeps its byte position; the jump from 1 to 3 is the apostrophe. Boundaries count in
  // keys, so the same apostrophe is boundary 2.
  EXPECT_EQ(p.key_offsets, (std::vector<std::uint64_t>{0, 1, 3, 4}));
  EXPECT_EQ(p.boundaries, (std::set<std::uint64_t>{2}));
  EXPECT_TRUE(has_edge(p, "0-2 xi xi syllable"));
  EXPECT_TRUE(has_edge(p, "2-4 an an syllable"));
  for (const SyllableEdge& e : p.edges) {
    // Without the apostrophe xian could be read as one syllable; no edge may pass over node 2.
    EXPECT_FALSE(e.start < 2 && e.end > 2) << describe(p, e);
  }
  EXPECT_EQ(p.segments[p.edges_from(2)[0].segment].start, 3u);

  const KeyParse lead = must_parse("'ni", request(kLetters));
  EXPECT_EQ(lead.keys, "ni");
  EXPECT_EQ(lead.key_offsets, (std::vector<std::uint64_t>{1, 2}));
  // An apostrophe before the first key or after the last separates nothing and makes no boundary.
  // A trailing one still has an effect: it closes the tail.
  EXPECT_TRUE(lead.boundaries.empty());

  const KeyParse trail = must_parse("ni'", request(kLetters));
  EXPECT_TRUE(trail.boundaries.empty());
  EXPECT_FALSE(trail.open_tail.has_value());
  EXPECT_TRUE(must_parse("ni", request(kLetters)).open_tail.has_value());
}

TEST(ChineseKeyParse, DigitKeysReadEverySyllableOnTheKeys) {
  const KeyParse p = must_parse("94664", request(kDigits));
  expect_well_formed(p, "94664");
  // Exactness is kept per key: 0 means the key stands for its whole group of letters, 1 means just
  // the typed letter.
  EXPECT_EQ(p.exact, (std::vector<std::uint8_t>(5, 0)));
  EXPECT_TRUE(has_edge(p, "0-5 zhong zhong syllable"));
  EXPECT_TRUE(has_edge(p, "0-5 xiong xiong syllable"));
  for (const auto& segment : p.segments.all()) EXPECT_EQ(segment.layout, kDigits);

  // Letters typed under the digit layout are exact and read as plain letters.
  const KeyParse letters = must_parse("ni", request(kDigits));
  EXPECT_EQ(letters.exact, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_TRUE(has_edge(letters, "0-2 ni ni syllable"));
  // The segment carries the letter layout although the request asked for digits, because the
  // layout follows how the keys were typed.
  EXPECT_EQ(letters.segments[letters.edges_from(0).back().segment].layout, kLetters);

  const KeyParse mixed = must_parse("9n4", request(kDigits));
  expect_well_formed(mixed, "9n4");
  // 9 is a digit key and n an exact letter, and a run does not mix the two, so edges from node 0
  // stop at node 1.
  for (const SyllableEdge& e : mixed.edges_from(0)) EXPECT_EQ(e.end, 1) << describe(mixed, e);
}

TEST(ChineseKeyParse, PairedLetterKeysAndExactGroups) {
  // The letter s is exact even in lower case, while a is a paired key and stays open to its other
  // letter.
  const KeyParse s = must_parse("s", request(kPaired));
  EXPECT_EQ(s.exact, std::vector<std::uint8_t>{1});
  const KeyParse a = must_parse("a", request(kPaired));
  EXPECT_EQ(a.exact, std::vector<std::uint8_t>{0});
  // A capital marks its key as exact and takes the rest of the group with it: a alone has 0 above,
  // but 1 here.
  const KeyParse ma = must_parse("Ma", request(kPaired));
  EXPECT_EQ(ma.keys, "ma");
  EXPECT_EQ(ma.exact, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_TRUE(has_edge(ma, "0-2 ma ma syllable"));
  // Exactness spreads over the group only: after the apostrophe the keys are paired keys again.
  const KeyParse two = must_parse("Ma'ju", request(kPaired));
  EXPECT_EQ(two.exact, (std::vector<std::uint8_t>{1, 1, 0, 0}));
  // As a paired key j also stands for k, and u also for i, so "ju" can be read as ku or ji.
  EXPECT_TRUE(has_edge(two, "2-4 ku ku syllable"));
  EXPECT_TRUE(has_edge(two, "2-4 ji ji syllable"));
  expect_well_formed(two, "Ma'ju");
}

TEST(ChineseKeyParse, ClosedExactGroupIsReadWhole) {
  // Typed as letters and closed by an apostrophe, the group is one syllable or nothing.
  const KeyParse p = must_parse("ni'", request(kDigits, CorrectionLevel::all, kAllFuzzy));
  expect_well_formed(p, "ni'");
  // The full list is compared, so neither the fuzzy pairs nor the corrections switched on above
  // may add an edge.
  EXPECT_EQ(edges_of(p), std::vector<std::string>{"0-2 ni ni syllable"});
  // Open, the same letters also give the single-letter runs.
  const KeyParse open = must_parse("ni", request(kDigits));
  EXPECT_TRUE(has_edge(open, "0-1 na abbr n abbreviated"));
}

TEST(ChineseKeyParse, CrossCorrectsKeysSwappedOverABoundary) {
  const KeyParse p = must_parse("nhiao", request(kLetters, CorrectionLevel::all));
  expect_well_formed(p, "nhiao");
  // The keys h and i are swapped across the syllable border of ni and hao. The cross adds a
  // midpoint as node 4, which pushes the old nodes 4 and 5 to 5 and 6; five keys plus one midpoint
  // give a node count of 6.
  EXPECT_EQ(p.virtual_nodes, std::vector<std::uint16_t>{4});
  EXPECT_EQ(p.node_count(), 6u);
  EXPECT_TRUE(has_edge(p, "0-4 ni corr2 ni corrected"));
  EXPECT_TRUE(has_edge(p, "4-5 ha corr3 ha corrected"));
  EXPECT_TRUE(has_edge(p, "4-6 hao corr3 hao corrected"));
  for (const SyllableEdge& e : p.edges) {
    const InputSegment& seg = p.segments[e.segment];
    if (e.correction == EdgeCorrection::cross_head) {
      EXPECT_EQ(seg.cross, (CrossPiece{1, CrossSide::head}));
      EXPECT_EQ(seg.start, 0u);
      // The head takes the raw bytes 0 to 3, "nhi", although its text is ni. The tail starts at
      // byte 3 and still has the h in its text.
      EXPECT_EQ(seg.end, 3u);
    } else if (e.correction == EdgeCorrection::cross_tail) {
      EXPECT_EQ(seg.cross->side, CrossSide::tail);
      EXPECT_EQ(seg.start, 3u);
    } else {
      EXPECT_FALSE(seg.cross.has_value());
      // Keys after the midpoint moved up one node: the plain edge of ao ends at node 6.
      EXPECT_NE(e.end, 4) << describe(p, e);
    }
  }
  EXPECT_TRUE(has_edge(p, "3-6 ao ao syllable"));
  // Without full correction there is no cross.
  EXPECT_TRUE(must_parse("nhiao", request(kLetters, CorrectionLevel::keystroke_only)).virtual_nodes.empty());
  // The apostrophe is a boundary the swap would have to reach over, so no cross is made.
  EXPECT_TRUE(must_parse("nhi'ao", request(kLetters, CorrectionLevel::all)).virtual_nodes.empty());
}

TEST(ChineseKeyParse, CorrectionLevels) {
  // Off: runs end at six keys and the only corrected segments are fuzzy ones.
  const KeyParse off = must_parse("zhaungzhuang", request(kLetters, CorrectionLevel::off, kAllFuzzy));
  expect_well_formed(off, "zhaungzhuang");
  for (const SyllableEdge& e : off.edges) {
    // Six keys are enough for the longest spellings, such as zhuang.
    EXPECT_LE(e.end - e.start, 6) << describe(off, e);
    if (off.segments[e.segment].kind == SegmentKind::corrected) {
      EXPECT_EQ(e.fuzzy, 1) << describe(off, e);
    }
  }
  // On: a seven-key typo run is read (keystroke level, so that no cross renumbers the nodes).
  const KeyParse on = must_parse("zhuangg", request(kLetters, CorrectionLevel::keystroke_only));
  EXPECT_TRUE(has_edge(on, "0-7 zhuang typo zhuangg corrected"));

  struct Case {
    std::string raw;
    CorrectionLevel level;
    std::string edge;
    bool present;
  };
  // Swapped neighbours (hoa) are read at both correcting levels, while a wrong letter (bamg) and
  // the corr1 reading of na need the level all. Rows with false matter as much as the others: they
  // pin where a reading must stay away.
  const std::vector<Case> cases = {
      {"hoa", CorrectionLevel::all, "0-3 hao typo hoa corrected", true},
      {"hoa", CorrectionLevel::keystroke_only, "0-3 hao typo hoa corrected", true},
      {"hoa", CorrectionLevel::off, "0-3 hao typo hoa corrected", false},
      {"bamg", CorrectionLevel::all, "0-4 bang typo bamg corrected", true},
      {"bamg", CorrectionLevel::keystroke_only, "0-4 bang typo bamg corrected", false},
      {"na", CorrectionLevel::all, "0-2 an corr1 na corrected", true},
      {"na", CorrectionLevel::keystroke_only, "0-2 an corr1 na corrected", false},
      // A valid spelling is not read as a letter typo of another syllable.
      {"nie", CorrectionLevel::all, "0-3 nei typo nie corrected", false},
      {"nie", CorrectionLevel::all, "0-3 nei corr1 nie corrected", true},
  };
  for (const Case& c : cases) {
    const KeyParse p = must_parse(c.raw, request(kLetters, c.level));
    expect_well_formed(p, c.raw);
    EXPECT_EQ(has_edge(p, c.edge), c.present) << c.raw << " level " << static_cast<int>(c.level) << ": " << c.edge;
  }
  // Under digit keys typos are read even where the keys spell syllables.
  const KeyParse digits = must_parse("22", request(kDigits, CorrectionLevel::all));
  // The segment text is a letter reading of the keys, so 22 shows up as ba, ab and aa, each with
  // its own edge.
  EXPECT_TRUE(has_edge(digits, "0-2 ba ba syllable"));
  EXPECT_TRUE(has_edge(digits, "0-2 ba typo ab corrected"));
  EXPECT_TRUE(has_edge(digits, "0-2 a typo aa corrected"));
}

TEST(ChineseKeyParse, FuzzyPairs) {
  const KeyParse none = must_parse("zan", request(kLetters));
  for (const SyllableEdge& e : none.edges) EXPECT_EQ(e.fuzzy, 0);
  const KeyParse p = must_parse("zan", request(kLetters, CorrectionLevel::off, fuzzy_bits::z_zh | fuzzy_bits::an_ang));
  expect_well_formed(p, "zan");
  EXPECT_TRUE(has_edge(p, "0-3 zan zan syllable"));
  EXPECT_TRUE(has_edge(p, "0-3 zhan fuzzy zan corrected"));
  EXPECT_TRUE(has_edge(p, "0-3 zang fuzzy zan corrected"));
  // This edge needs both bits at once, z to zh and an to ang. The segment text stays zan, the keys
  // as typed.
  EXPECT_TRUE(has_edge(p, "0-3 zhang fuzzy zan corrected"));
  // Only the pairs switched on.
  const KeyParse initial_only = must_parse("zan", request(kLetters, CorrectionLevel::off, fuzzy_bits::z_zh));
  EXPECT_TRUE(has_edge(initial_only, "0-3 zhan fuzzy zan corrected"));
  EXPECT_FALSE(has_edge(initial_only, "0-3 zang fuzzy zan corrected"));
}

TEST(ChineseKeyParse, Abbreviations) {
  // A lone key may still grow: no abbreviation, but an open tail.
  const KeyParse b = must_parse("b", request(kLetters));
  EXPECT_TRUE(b.edges.empty());
  ASSERT_TRUE(b.open_tail.has_value());
  EXPECT_EQ(b.open_tail->start, 0u);
  // Closed by an apostrophe it is an abbreviation.
  const KeyParse closed = must_parse("b'", request(kLetters));
  expect_well_formed(closed, "b'");
  EXPECT_FALSE(closed.edges.empty());
  for (const SyllableEdge& e : closed.edges) EXPECT_EQ(e.abbreviated, 1);
  EXPECT_TRUE(has_edge(closed, "0-1 ba abbr b abbreviated"));
  EXPECT_FALSE(closed.open_tail.has_value());
  // A whole syllable closed by an apostrophe is not abbreviated as well.
  for (const SyllableEdge& e : must_parse("a'", request(kLetters)).edges) EXPECT_EQ(e.abbreviated, 0);
  // Inside a longer string short runs abbreviate; zh abbreviates the zh syllables with its text.
  const KeyParse zh = must_parse("zhw", request(kLetters));
  expect_well_formed(zh, "zhw");
  EXPECT_TRUE(has_edge(zh, "0-2 zhuang abbr zh abbreviated"));
  EXPECT_TRUE(has_edge(zh, "0-1 zhuang abbr z abbreviated"));
  // The last key w abbreviates although it could still grow, unlike the lone b above, because
  // other keys come before it.
  EXPECT_TRUE(has_edge(zh, "2-3 wo abbr w abbreviated"));
  const KeyParse digits = must_parse("94", request(kDigits));
  // The keys 94 spell the whole syllable xi and also the initial zh, so a plain edge and an
  // abbreviated one cover the same run.
  EXPECT_TRUE(has_edge(digits, "0-2 zhi abbr zh abbreviated"));
  EXPECT_TRUE(has_edge(digits, "0-2 xi xi syllable"));
}

TEST(ChineseKeyParse, OpenTail) {
  const KeyParse p = must_parse("nihaozhuan", request(kLetters));
  ASSERT_TRUE(p.open_tail.has_value());
  // The start is a node: nihao takes five keys, and zhuan can still become zhuang.
  EXPECT_EQ(p.open_tail->start, 5u);
  EXPECT_EQ(p.open_tail->prefixes, std::vector<std::string>{"zhuan"});
  // A complete six-letter syllable grows into nothing; only its last letter may start another.
  const KeyParse whole = must_parse("zhuang", request(kLetters));
  ASSERT_TRUE(whole.open_tail.has_value());
  EXPECT_EQ(whole.open_tail->start, 5u);
  const KeyParse digits = must_parse("94", request(kDigits));
  ASSERT_TRUE(digits.open_tail.has_value());
  // 9 carries w, x, y and z, and 4 carries g, h and i; of their combinations just these three
  // begin a syllable.
  EXPECT_EQ(digits.open_tail->prefixes, (std::vector<std::string>{"xi", "yi", "zh"}));
  // The tail stops at an apostrophe.
  const KeyParse split = must_parse("x'zh", request(kLetters));
  ASSERT_TRUE(split.open_tail.has_value());
  EXPECT_EQ(split.open_tail->start, 1u);
  // No syllable begins with i, so the keys after the apostrophe leave nothing open.
  EXPECT_FALSE(must_parse("x'i", request(kLetters)).open_tail.has_value());
}

TEST(ChineseKeyParse, SyllableAtKeyPositionAndOpenSegments) {
  const auto& inv = shared_inventory();
  const KeyParse p = must_parse("nizhuan", request(kLetters));
  // The function is called twice, so both calls have to return views of the same stored list for
  // the two iterators to form a range.
  EXPECT_EQ(std::vector<std::string>(syllable_at_key_position(inv, p, 2).begin(), syllable_at_key_position(inv, p, 2).end()),
            std::vector<std::string>{"zhuan"});
  EXPECT_EQ(syllable_at_key_position(inv, p, 5).size(), 1u);  // "an"
  EXPECT_TRUE(syllable_at_key_position(inv, p, 0).empty());  // "nizhuan" grows into nothing
  EXPECT_TRUE(syllable_at_key_position(inv, p, 7).empty());  // past the last key
  const SharedSegment open = admit_open_layout_spans(p, inv, 2, "zhuan");
  EXPECT_EQ(*open, (InputSegment{std::nullopt, "zhuan", 2, 7, kLetters, SegmentKind::open}));

  const KeyParse digits = must_parse("6'94", request(kDigits));
  EXPECT_TRUE(syllable_at_key_position(inv, digits, 0).empty());  // an apostrophe lies inside
  // The position counts keys, so 1 is the key 9. The segment below starts at byte 2, behind the
  // apostrophe.
  EXPECT_EQ(syllable_at_key_position(inv, digits, 1).size(), 3u);
  EXPECT_EQ(*admit_open_layout_spans(digits, inv, 1, "zh"),
            (InputSegment{std::nullopt, "zh", 2, 4, kDigits, SegmentKind::open}));
  const KeyParse v = must_parse("jv", request(kLetters));
  // The prefix is given as ju, but the segment keeps the v that was typed.
  EXPECT_EQ(admit_open_layout_spans(v, inv, 0, "ju")->text, "jv");
  // Letters typed under the paired layout are read as letters.
  const KeyParse exact = must_parse("Zhu", request(kPaired));
  EXPECT_EQ(admit_open_layout_spans(exact, inv, 0, "zhu")->layout, kLetters);

  // A cross midpoint stands for no key.
  const KeyParse cross = must_parse("nhiao", request(kLetters, CorrectionLevel::all));
  ASSERT_TRUE(cross.open_tail.has_value());
  EXPECT_TRUE(syllable_at_key_position(inv, cross, 4).empty());
  EXPECT_FALSE(syllable_at_key_position(inv, cross, 5).empty());  // key 3: "ao"
  // Without an open tail there is nothing to grow.
  EXPECT_TRUE(syllable_at_key_position(inv, must_parse("ni'", request(kLetters)), 0).empty());
}

TEST(ChineseKeyParse, SharedSegmentOutlivesTheParse) {
  SharedSegment kept;
  {
    const KeyParse p = must_parse("nihao", request(kLetters));
    const SyllableEdge& hao = p.edges_from(2).back();
    kept = p.segments.share(hao.segment);
    // The handle points at the stored segment itself, not at a copy, so it has to keep that
    // storage alive after p is destroyed at the end of this block.
    EXPECT_EQ(kept.get(), &p.segments[hao.segment]);
  }
  EXPECT_EQ(kept->text, "hao");
  EXPECT_EQ(kept->start, 2u);
  EXPECT_EQ(kept->end, 5u);
}

TEST(ChineseKeyParse, CancelledAndTooLong) {
  CancelFlag flag{1};
  KeyParseRequest r = request(kLetters, CorrectionLevel::all);
  // The request holds a pointer, so the flag must outlive the parse and can be changed between
  // calls without building a new request.
  r.cancel = &flag;
  const auto cancelled = parse_chinese_keys(shared_inventory(), "nihao", r);
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_EQ(cancelled.error(), KeyParseFailure::cancelled);
  EXPECT_EQ(key_parse_failure_text(cancelled.error()), "cancelled");
  flag = 0;
  EXPECT_TRUE(parse_chinese_keys(shared_inventory(), "nihao", r).has_value());

  // Node numbers are 16 bits: a longer input is refused, never wrapped.
  const auto too_many_keys = parse(std::string(65536, 'a'), request(kLetters));
  ASSERT_FALSE(too_many_keys.has_value());
  EXPECT_EQ(too_many_keys.error(), KeyParseFailure::too_long);
  EXPECT_TRUE(parse(std::string(65535, 'a'), request(kLetters)).has_value());
  // Few enough keys, but the crosses push the node count past the limit.
  std::string crossed;
  while (crossed.size() + 5 <= 65535) crossed += "nhiao";
  const auto with_crosses = parse(crossed, request(kLetters, CorrectionLevel::all));
  ASSERT_FALSE(with_crosses.has_value());
  EXPECT_EQ(with_crosses.error(), KeyParseFailure::too_long);
}

TEST(ChineseKeyParse, ManyInputsAreWellFormed) {
  // The list mixes ordinary words with awkward ones: v spellings, strings without a vowel,
  // apostrophes after single letters, and swapped keys.
  const std::vector<std::string> inputs = {"nihao", "xianzaishijian", "zhongguoren", "wo'men", "nhiaoshjie",
                                           "qvnian", "lvse", "ssssss", "zhuangzhuangzhuang", "a'o'e", "bmpf"};
  for (const std::string& raw : inputs) {
    for (const auto layout : {kLetters, kPaired}) {
      for (const auto level : {CorrectionLevel::off, CorrectionLevel::all, CorrectionLevel::keystroke_only}) {
        const auto p = parse(raw, request(layout, level, kAllFuzzy));
        // The result is dereferenced next, so a failed parse has to end the test here.
        ASSERT_TRUE(p.has_value()) << raw;
        expect_well_formed(*p, raw);
      }
    }
  }
  // These include a letter among digit keys, an apostrophe inside the string and ten equal keys,
  // with corrections and fuzzy pairs switched on together.
  for (const std::string raw : {"94664", "64'426", "2n'9", "7777777777", "9486494264"}) {
    const auto p = parse(raw, request(kDigits, CorrectionLevel::all, kAllFuzzy));
    ASSERT_TRUE(p.has_value()) << raw;
    expect_well_formed(*p, raw);
  }
}

}  // namespace
}  // namespace tavn
