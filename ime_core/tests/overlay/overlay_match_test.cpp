// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/overlay/overlay.h"
#include "ime_core/overlay/overlay_builder.h"

namespace tavn {
namespace {

// Checks the matching of typed input against built overlays, by reading path, by initials and by
// entry text, together with the helpers beneath it. match_overlay_paths and
// collect_overlay_entries search a whole overlay, while match_overlay_path_rest and the layout
// functions match one path from a given segment on. overlay_query goes over a list, into which
// replace_overlay puts overlays by id. A set cancel flag is reported apart from a plain miss, so
// callers can tell the two from each other.
std::shared_ptr<const Overlay> build(std::string_view lang, std::string_view text) {
  auto built = build_overlay("test", lang, text, nullptr);
  EXPECT_TRUE(built.has_value());
  return built->overlay;
}

struct MatchView {
  std::string text;
  bool exact;
  friend bool operator==(const MatchView&, const MatchView&) = default;
};

std::vector<MatchView> paths(const Overlay& overlay, std::string_view input) {
  auto matches = match_overlay_paths(overlay, input, nullptr);
  EXPECT_TRUE(matches.has_value());
  std::vector<MatchView> out;
  for (const OverlayEntryMatch& m : *matches) out.push_back({m.entry->text, m.exact});
  return out;
}

std::vector<std::string> initials(const Overlay& overlay, std::string_view input) {
  auto entries = collect_overlay_entries(overlay, input, nullptr);
  EXPECT_TRUE(entries.has_value());
  std::vector<std::string> out;
  for (const OverlayEntry* e : *entries) out.push_back(e->text);
  return out;
}

TEST(OverlayPaths, TailMatchesOfATwoSegmentPath) {
  auto overlay = build("zh", "中国\tzhong guo\n单\tz\n");
  const std::vector<MatchView> exact{{"中国", true}};
  const std::vector<MatchView> prefix{{"中国", false}};
  const std::vector<MatchView> none;
  EXPECT_EQ(paths(*overlay, "zhongguo"), exact);
  EXPECT_EQ(paths(*overlay, "zhong guo"), exact);
  EXPECT_EQ(paths(*overlay, "Zhong'Guo"), exact);
  // zh covers part of the first segment, zhong ends right at the border, and zhonggu goes on into
  // guo; all three leave something to type and so are prefix matches.
  EXPECT_EQ(paths(*overlay, "zh"), prefix);
  EXPECT_EQ(paths(*overlay, "zhong"), prefix);
  EXPECT_EQ(paths(*overlay, "zhonggu"), prefix);
  EXPECT_EQ(paths(*overlay, "zhongguox"), none);
  EXPECT_EQ(paths(*overlay, "  "), none);
  // One character reaches only single-segment paths spelled by it.
  EXPECT_EQ(paths(*overlay, "z"), (std::vector<MatchView>{{"单", true}}));
}

TEST(OverlayPaths, ExactBeforePrefixThenTextBytes) {
  // abc stands before ab in the text, yet ab comes out first: exact matches lead, and inside each
  // group the text bytes decide.
  auto overlay = build("zh", "abc\tni hao\nab\tni hao\nx\tnihaoma\ny\tni hao ma\n");
  EXPECT_EQ(paths(*overlay, "nihao"),
            (std::vector<MatchView>{{"ab", true}, {"abc", true}, {"x", false}, {"y", false}}));
}

TEST(OverlayPaths, AlternativesAndCancellation) {
  auto overlay = build("zh", "中国\tzhong/zong guo\n");
  EXPECT_EQ(paths(*overlay, "zongguo"), (std::vector<MatchView>{{"中国", true}}));
  CancelFlag flag{1};
  EXPECT_FALSE(match_overlay_paths(*overlay, "zongguo", &flag).has_value());
  EXPECT_FALSE(collect_overlay_entries(*overlay, "zg", &flag).has_value());
  // The number is the segment to start from, so zhong is taken as matched and guo is left. The
  // same arguments without the flag give Exact on the next line.
  EXPECT_EQ(match_overlay_path_rest(overlay->entries[0].paths[0], 1, "guo", &flag), PathMatch::Cancelled);
  EXPECT_EQ(match_overlay_path_rest(overlay->entries[0].paths[0], 1, "guo", nullptr), PathMatch::Exact);
  EXPECT_EQ(match_overlay_path_rest(overlay->entries[0].paths[0], 1, "g", nullptr), PathMatch::Prefix);
  // With the input used up, a segment still to come makes a prefix match; starting at 2, past the
  // last segment, the same empty rest is an exact one.
  EXPECT_EQ(match_overlay_path_rest(overlay->entries[0].paths[0], 1, "", nullptr), PathMatch::Prefix);
  EXPECT_EQ(match_overlay_path_rest(overlay->entries[0].paths[0], 2, "", nullptr), PathMatch::Exact);
  EXPECT_EQ(match_overlay_path_rest(overlay->entries[0].paths[0], 1, "x", nullptr), PathMatch::None);
}

TEST(OverlayInitials, WordInitialsFollowTheLanguage) {
  auto latin = build("latin", "New York\n");
  EXPECT_EQ(initials(*latin, "ny"), std::vector<std::string>{"New York"});
  EXPECT_EQ(initials(*latin, "NY"), std::vector<std::string>{"New York"});
  // The same text under zh is reached in neither case; normalize_overlay_text folds case for latin
  // but leaves zh text alone.
  auto zh = build("zh", "New York\n");
  EXPECT_TRUE(initials(*zh, "ny").empty());
  EXPECT_TRUE(initials(*zh, "NY").empty());
}

TEST(OverlayInitials, OnlyTheFirstSixteenCombinationsOfAPath) {
  // Three segments of four alternatives give 64 combinations, counted with the last segment
  // fastest: K = 16 x first + 4 x second + third. BDK is 0 + 4 + 3 = 7 and is found, dkb is 16 +
  // 12 + 0 = 28 and is not. The first 16 combinations all begin with b.
  auto overlay = build("zh", "词\tba/da/ga/ka ba/da/ga/ka ba/da/ga/ka\n二\tzhong guo\n");
  EXPECT_EQ(initials(*overlay, "bbb"), std::vector<std::string>{"词"});
  EXPECT_EQ(initials(*overlay, "bbk"), std::vector<std::string>{"词"});
  EXPECT_EQ(initials(*overlay, "BDK"), std::vector<std::string>{"词"});  // K = 7
  EXPECT_TRUE(initials(*overlay, "dkb").empty());                        // K = 28
  EXPECT_TRUE(initials(*overlay, "bb").empty());                         // segment count differs
  EXPECT_EQ(initials(*overlay, "zg"), std::vector<std::string>{"二"});
  EXPECT_TRUE(initials(*overlay, "z").empty());
  EXPECT_TRUE(initials(*overlay, "").empty());
}

TEST(OverlayKeepBetter, ScoreThenMatchPrecedence) {
  struct Case {
    std::uint32_t stored_score;
    OverlayMatch stored;
    std::uint32_t new_score;
    OverlayMatch added;
    std::uint32_t want_score;
    OverlayMatch want;
  };
  // The score decides first, and on a tie exact beats initials and initials beat prefix. So a
  // prefix match at 60 replaces an exact one at 50, while an exact one at 40 leaves the initials
  // at 50.
  const Case cases[] = {
      {50, OverlayMatch::Prefix, 50, OverlayMatch::Initials, 50, OverlayMatch::Initials},
      {50, OverlayMatch::Exact, 50, OverlayMatch::Initials, 50, OverlayMatch::Exact},
      {50, OverlayMatch::Exact, 60, OverlayMatch::Prefix, 60, OverlayMatch::Prefix},
      {50, OverlayMatch::Initials, 40, OverlayMatch::Exact, 50, OverlayMatch::Initials},
      {50, OverlayMatch::Initials, 50, OverlayMatch::Exact, 50, OverlayMatch::Exact},
  };
  for (const Case& c : cases) {
    std::vector<OverlayHit> hits{{"a", 1, OverlayMatch::Exact}, {"w", c.stored_score, c.stored}};
    ASSERT_TRUE(overlay_keep_better(hits, OverlayEntry{"w", {}, c.new_score}, c.added, nullptr));
    EXPECT_EQ(hits, (std::vector<OverlayHit>{{"a", 1, OverlayMatch::Exact}, {"w", c.want_score, c.want}}));
  }
  // A text not yet in the list is appended; with the flag set the call returns false and the list
  // keeps its one hit.
  std::vector<OverlayHit> hits;
  ASSERT_TRUE(overlay_keep_better(hits, OverlayEntry{"new", {}, 7}, OverlayMatch::Prefix, nullptr));
  EXPECT_EQ(hits, (std::vector<OverlayHit>{{"new", 7, OverlayMatch::Prefix}}));
  CancelFlag flag{1};
  EXPECT_FALSE(overlay_keep_better(hits, OverlayEntry{"other", {}, 7}, OverlayMatch::Prefix, &flag));
  EXPECT_EQ(hits.size(), 1u);
}

TEST(OverlayQuery, TextPrefixesAndInitialsOverTheList) {
  OverlayList list;
  replace_overlay(list, build("latin", "New York\t\t10\nnewton\t\t20\nNew\t\t5\n"));
  // This overlay needs an id of its own: build names its overlays "test", and replace_overlay
  // would drop the first one.
  replace_overlay(list, [] {
    auto b = build_overlay("second", "latin", "Newark\t\t30\nnew\t\t3\n", nullptr);
    return b->overlay;
  }());
  // Hits come overlay by overlay and by folded text inside each, so "new york" precedes "newton",
  // the space sorting before t. New and new from the two overlays both stay.
  EXPECT_EQ(overlay_query(list, "NEW"), (std::vector<OverlayHit>{{"New", 5, OverlayMatch::Exact},
                                                                  {"New York", 10, OverlayMatch::Prefix},
                                                                  {"newton", 20, OverlayMatch::Prefix},
                                                                  {"new", 3, OverlayMatch::Exact},
                                                                  {"Newark", 30, OverlayMatch::Prefix}}));
  EXPECT_EQ(overlay_query(list, "ny"), (std::vector<OverlayHit>{{"New York", 10, OverlayMatch::Initials}}));
  EXPECT_TRUE(overlay_query(list, "").empty());
}

TEST(OverlayLayouts, PathsMatchThroughTheKeyMapping) {
  auto overlay = build("zh", "中国\tzhong guo\n");
  const OverlayPath& path = overlay->entries[0].paths[0];
  const auto digits = ChineseInputLayout::digits;
  // On the digit keys z is 9, h and g are 4, o and n are 6 and u is 8, so zhongguo is typed
  // 94664486.
  EXPECT_EQ(match_overlay_path_exact(path, 0, "94664486", digits, nullptr), LayoutMatch::Match);
  EXPECT_EQ(match_overlay_path_exact(path, 0, "9466448", digits, nullptr), LayoutMatch::NoMatch);
  EXPECT_EQ(match_overlay_path_prefix(path, 0, "9466448", digits, nullptr), LayoutMatch::Match);
  EXPECT_EQ(match_overlay_path_prefix(path, 0, "94", digits, nullptr), LayoutMatch::Match);
  // 94 spells zh, but the next key 4 cannot be o, and zhong must be spelled in full before guo may
  // start.
  EXPECT_EQ(match_overlay_path_prefix(path, 0, "944", digits, nullptr), LayoutMatch::NoMatch);
  EXPECT_EQ(match_overlay_path_prefix(path, 0, "944866", digits, nullptr), LayoutMatch::NoMatch);
  EXPECT_EQ(match_overlay_path_exact(path, 0, "zhongguo", ChineseInputLayout::letters, nullptr), LayoutMatch::Match);
  CancelFlag flag{1};
  EXPECT_EQ(match_overlay_path_exact(path, 0, "94664486", digits, &flag), LayoutMatch::Cancelled);
  EXPECT_EQ(match_overlay_path_prefix(path, 0, "94", digits, &flag), LayoutMatch::Cancelled);
}

TEST(OverlayLayouts, NestedAlternativesOfManySegmentsMatchWithoutWalkingEveryCut) {
  // 40 segments of a/aa/.../16 a's spell a run of a's in more ways than any search could walk, so
  // each answer below comes in time only when a finished state is never walked again. A timer
  // cancels the matches after 10 seconds rather than letting the test hang.
  std::string reading;
  for (int segment = 0; segment < 40; ++segment) {
    if (segment > 0) reading += ' ';
    for (int length = 1; length <= 16; ++length) reading += (length > 1 ? "/" : "") + std::string(length, 'a');
  }
  auto overlay = build("zh", "w\t" + reading + "\n");
  const OverlayPath& path = overlay->entries.at(0).paths.at(0);
  ASSERT_EQ(path.segments.size(), 40u);
  // 40 segments x 16 letters: the one cut that uses up this input takes the longest alternative in
  // all segments.
  const std::string longest(640, 'a');
  // No alternative holds a b, so no cut can succeed and the search must rule all of them out
  // before it can answer.
  const std::string spoilt = std::string(600, 'a') + "b";
  const auto letters = ChineseInputLayout::letters;

  CancelFlag deadline{0};
  std::atomic<bool> finished{false};
  std::thread timer([&] {
    // Waits at most 1000 x 10 ms, looking at finished on each tick so that a quick test ends
    // early.
    for (int tick = 0; tick < 1000 && !finished; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    deadline = 1;
  });
  EXPECT_EQ(match_overlay_path_rest(path, 0, longest, &deadline), PathMatch::Exact);
  EXPECT_EQ(match_overlay_path_rest(path, 0, spoilt, &deadline), PathMatch::None);
  EXPECT_EQ(match_overlay_path_exact(path, 0, longest, letters, &deadline), LayoutMatch::Match);
  EXPECT_EQ(match_overlay_path_exact(path, 0, spoilt, letters, &deadline), LayoutMatch::NoMatch);
  EXPECT_EQ(match_overlay_path_prefix(path, 0, spoilt, letters, &deadline), LayoutMatch::NoMatch);
  auto typed = match_overlay_paths(*overlay, longest, &deadline);
  // Set after the last match, since the timer raises deadline when it leaves its loop. The join
  // comes before the ASSERT lines: a failed ASSERT returns from the test, and destroying a thread
  // not yet joined ends the program.
  finished = true;
  timer.join();
  ASSERT_TRUE(typed.has_value());
  ASSERT_EQ(typed->size(), 1u);
  EXPECT_TRUE(typed->front().exact);
}

TEST(OverlayText, FoldingAndNormalisation) {
  // v becomes u after j, q, x and y, but stays after l and n and where no such letter precedes it.
  // In jvv the second v follows another v, so it stays.
  const std::pair<const char*, const char*> folds[] = {{"jv", "ju"},  {"qve", "que"}, {"xv", "xu"}, {"yv", "yu"},
                                                       {"lv", "lv"},  {"nv", "nv"},   {"v", "v"},   {"jvv", "juv"},
                                                       {"中v", "中v"}};
  for (auto [in, want] : folds) EXPECT_EQ(fold_pinyin_v(in), want) << in;
  EXPECT_EQ(normalize_overlay_text("mn_cyrl", "Улаанбаатар"), "улаанбаатар");
  EXPECT_EQ(normalize_overlay_text("latin", "ΣΑΣ"), "σας");
  EXPECT_EQ(normalize_overlay_text("zh", "ΣΑΣ"), "ΣΑΣ");
  // Language names are compared with case, so Latin does not get the folding of latin.
  EXPECT_EQ(normalize_overlay_text("Latin", "AB"), "AB");
}

TEST(OverlayList, ReplaceRemovesEverySameIdAndAppends) {
  auto make = [](std::string id, std::string name) {
    auto overlay = std::make_shared<Overlay>();
    overlay->id = std::move(id);
    overlay->name = std::move(name);
    return overlay;
  };
  OverlayList list{{make("a", "1")}, {make("b", "2")}, {make("a", "3")}, {make("c", "4")}};
  // Both old a overlays go, the others keep their order, and the new one lands at the end.
  replace_overlay(list, make("a", "5"));
  std::vector<std::string> names;
  for (const OverlayRecord& r : list) names.push_back(r.overlay->id + r.overlay->name);
  EXPECT_EQ(names, (std::vector<std::string>{"b2", "c4", "a5"}));
}

}  // namespace
}  // namespace tavn
