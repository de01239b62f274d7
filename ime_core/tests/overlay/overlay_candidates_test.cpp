// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/overlay/candidate_row.h"
#include "ime_core/overlay/overlay_builder.h"
#include "ime_core/overlay/overlay_candidates.h"

namespace tavn {
namespace {

// Checks how overlays are installed in an engine handle, how candidates from several overlays
// merge into one list, and how a candidate row is written as JSON. prepare_overlay builds a text
// under the engine's language and puts the result into a new list, so a list taken earlier stays
// as it was. native_overlay_candidates runs an input over such a list and keeps one candidate for
// a text found in several overlays, picked by score and then by kind of match.
EngineHandle handle_for(std::string lang) {
  auto engine = std::make_shared<Engine>();
  engine->lexicon.language = std::move(lang);
  return make_engine_handle(std::move(engine));
}

std::shared_ptr<const Overlay> build(std::string_view name, std::string_view text) {
  return build_overlay(name, "zh", text, nullptr)->overlay;
}

std::vector<std::string> ids_of(const OverlayList& list) {
  std::vector<std::string> ids;
  for (const OverlayRecord& record : list) ids.push_back(record.overlay->id);
  return ids;
}

TEST(PrepareOverlay, InstallsUnderTheEngineLanguageCopyOnWrite) {
  EngineHandle handle = handle_for("latin");
  // The counts are accepted and skipped: New York is accepted, the line without text and the one
  // with score 0 are skipped, and the blank line counts as neither.
  EXPECT_EQ(prepare_overlay(handle, "A", "New York\t\t5\n\tpath\nbad\t\t0\n  \t \n"), (OverlayBuildCounts{1, 2}));
  EXPECT_EQ(prepare_overlay(handle, "B", "x\n"), (OverlayBuildCounts{1, 0}));
  auto before = handle.overlays;  // a reader's view
  // The overlay is filed under the name passed in, so #id=B leaves B alone; A is replaced and
  // moves to the end.
  EXPECT_EQ(prepare_overlay(handle, "A", "#id=B\nNewark\n"), (OverlayBuildCounts{1, 0}));
  EXPECT_EQ(ids_of(*handle.overlays), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(handle.overlays->back().overlay->lang, "latin");
  EXPECT_EQ(handle.overlays->back().overlay->entries.at(0).text, "Newark");
  // The reader's list is untouched.
  EXPECT_EQ(ids_of(*before), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(before->front().overlay->entries.at(0).text, "New York");
}

TEST(NativeOverlayCandidates, SourcesMergeByScoreThenPreference) {
  // The higher score wins whatever the match: 6 by prefix over 5 exact, and 5 by initials over 4
  // exact. On equal scores exact beats initials and initials beat prefix.
  struct Case {
    std::string first;   // overlay text matched first
    std::string second;  // overlay text matched second
    OverlayCandidate want;
  };
  // Against the input "ab": the reading "ab" is native (exact), "abc" and "a bc" raw (prefix),
  // "ax bx" is reached by its segment initials only (overlay).
  const Case cases[] = {
      {"w\tabc\t5", "w\tab\t5", {"w", 5, OverlayMatch::Exact}},
      {"w\tabc\t6", "w\tab\t5", {"w", 6, OverlayMatch::Prefix}},
      {"w\tabc\t5", "x\tq\nw\tax bx\t5", {"w", 5, OverlayMatch::Initials}},
      {"w\tabc\t5", "w\ta b\t5", {"w", 5, OverlayMatch::Exact}},
      // [a][bc] is a prefix path match and also an initials match of the same overlay.
      {"w\ta bc\t5", "w\tabc\t5", {"w", 5, OverlayMatch::Initials}},
      {"w\ta bc\t5", "w\tab\t4", {"w", 5, OverlayMatch::Initials}},
  };
  for (const Case& c : cases) {
    OverlayList list{{build("one", c.first)}, {build("two", c.second)}};
    auto got = native_overlay_candidates(list, "ab", nullptr);
    ASSERT_TRUE(got.has_value());
    ASSERT_FALSE(got->empty()) << c.first << " | " << c.second;
    EXPECT_EQ(got->front(), c.want) << c.first << " | " << c.second;
  }
}

TEST(NativeOverlayCandidates, OverlayBeatsRawAndNativeBeatsOverlay) {
  // "a b" has no path and two words: its initials "ab" make it an overlay candidate.
  auto initials = build("one", "a b\t\t5\n");
  auto raw = build("two", "a b\tabc\t5\n");
  auto native = build("three", "a b\tab\t5\n");
  // All three overlays hold the text "a b" with score 5, so the kind of match alone decides; in
  // the last list the exact match comes first and the later ones do not displace it.
  auto first = native_overlay_candidates(OverlayList{{raw}, {initials}}, "ab", nullptr);
  EXPECT_EQ(*first, (std::vector<OverlayCandidate>{{"a b", 5, OverlayMatch::Initials}}));
  auto second = native_overlay_candidates(OverlayList{{initials}, {native}}, "ab", nullptr);
  EXPECT_EQ(*second, (std::vector<OverlayCandidate>{{"a b", 5, OverlayMatch::Exact}}));
  auto kept = native_overlay_candidates(OverlayList{{native}, {initials}, {raw}}, "ab", nullptr);
  EXPECT_EQ(*kept, (std::vector<OverlayCandidate>{{"a b", 5, OverlayMatch::Exact}}));
  EXPECT_TRUE(native_overlay_candidates(OverlayList{}, "ab", nullptr)->empty());
}

TEST(NativeOverlayCandidates, CancelledBeforeOrDuringTheWork) {
  OverlayList list{{build("one", "w\tab\n")}, {build("two", "x\tab\n")}};
  CancelFlag flag{1};
  EXPECT_FALSE(native_overlay_candidates(list, "ab", &flag).has_value());
  // A set flag fails the call even with no overlays to look at, while the same empty list without
  // a flag gives an empty result.
  EXPECT_FALSE(native_overlay_candidates(OverlayList{}, "ab", &flag).has_value());
  flag = 0;
  auto whole = native_overlay_candidates(list, "ab", &flag);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), 2u);
}

TEST(CandidateRow, JsonBytes) {
  EXPECT_EQ(candidate_row_json({"ab", std::nullopt, std::nullopt, 0.5, 2}), R"([{"w":"ab","s":0.500000000000,"n":2}])");
  EXPECT_EQ(candidate_row_json({"a\"b", std::nullopt, std::nullopt, 0.5, 2}),
            R"([{"w":"a\"b","s":0.500000000000,"n":2}])");
  // The count is the largest 64-bit unsigned value and must be written in full, not by way of a
  // double.
  EXPECT_EQ(candidate_row_json({"中", std::string("zhong"), std::string("中\t"), -1.25, 18446744073709551615u}),
            "[{\"w\":\"中\",\"s\":-1.250000000000,\"n\":18446744073709551615,\"p\":\"zhong\",\"t\":\"中\\t\"}]");
  // An empty string is still a value and is written, whereas nullopt leaves the key out.
  EXPECT_EQ(candidate_row_json({"x", std::nullopt, std::string(""), 123456.0000000000005, 0}),
            R"([{"w":"x","s":123456.000000000000,"n":0,"t":""}])");
  // Twelve decimals are written, so 1e-13 rounds to zero.
  EXPECT_EQ(candidate_row_json({"", std::nullopt, std::nullopt, 1e-13, 0}), R"([{"w":"","s":0.000000000000,"n":0}])");
  std::string out = "prefix";
  // Appends to what out holds and leaves the object open, so a caller can add further fields
  // before the closing brace.
  write_candidate_row_fields(out, {"\x01", std::string("p"), std::nullopt, 3.0, 7});
  EXPECT_EQ(out, R"(prefix{"w":"\u0001","s":3.000000000000,"n":7,"p":"p")");
}

}  // namespace
}  // namespace tavn
