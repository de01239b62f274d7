// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_preview/input_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "input_preview_fixture/input_preview_fixture.h"

namespace tavn {
namespace {

using K = SegmentKind;

}  // namespace

void PrintTo(const PreviewSpan& span, std::ostream* out) {
  *out << "{" << span.text << " " << span.start << "-" << span.end << " " << segment_kind_name(span.kind) << "}";
}

namespace {

constexpr double kPrior = -5.0;

// Every syllable -5; every unfinished prefix grows into a syllable of prior -5 with one letter missing.
const ChineseInputAssets& flat_assets() {
  static const ChineseInputAssets assets = testdata::flat_input_assets(kPrior, kPrior, 1);
  return assets;
}

SyllableId syllable_id(const ChineseInputAssets& assets, std::string_view text) {
  const auto& syllables = assets.inventory->syllables;
  return static_cast<SyllableId>(std::ranges::find(syllables, text) - syllables.begin());
}

std::string preview_json(const ChineseInputAssets& assets, std::string_view raw, PreviewRequest request = {}) {
  auto preview = preview_chinese_input(assets, raw, request, nullptr);
  if (!preview) return "error: " + preview.error();
  return input_preview_json(*preview, nullptr).value();
}

TEST(InputPreview, JsonOfWholeReadings) {
  ChineseInputAssets zhong_first = testdata::flat_input_assets(kPrior, kPrior, 1);
  zhong_first.syllable_prior[syllable_id(zhong_first, "zhong")] = -1.0;
  struct Case {
    const ChineseInputAssets& assets;
    std::string raw;
    PreviewRequest request;
    std::string json;
  };
  const std::vector<Case> cases = {
      {flat_assets(), "ni'hao", {},
       R"({"keys":"ni'hao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
       R"({"start":2,"end":3,"kind":"separator","text":"'"},{"start":3,"end":6,"kind":"syllable","text":"hao"}]})"},
      // Upper-case letters are exact keys on the paired-letter layout and no keys on the others.
      {flat_assets(), "NiHao", {.layout = 2},
       R"({"keys":"NiHao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
       R"({"start":2,"end":5,"kind":"syllable","text":"hao"}]})"},
      {flat_assets(), "NiHao", {}, R"({"keys":"NiHao","spans":[{"start":0,"end":5,"kind":"raw","text":"NiHao"}]})"},
      {zhong_first, "94664", {.layout = 1},
       R"({"keys":"94664","spans":[{"start":0,"end":5,"kind":"syllable","text":"zhong"}]})"},
      {flat_assets(), "", {}, R"({"keys":"","spans":[]})"},
      // No syllable starts with i: no path covers it.
      {flat_assets(), "i", {}, R"({"keys":"i","spans":[{"start":0,"end":1,"kind":"raw","text":"i"}]})"},
      {flat_assets(), "nhiao", {.correction = true},
       R"({"keys":"nhiao","spans":[{"start":0,"end":5,"kind":"corrected","text":"nhiao"}]})"},
      {flat_assets(), "zhnog", {.correction = true},
       R"({"keys":"zhnog","spans":[{"start":0,"end":5,"kind":"corrected","text":"zhnog"}]})"},
      // Without correction the swapped keys of zhnog read as abbreviations and an unfinished g.
      {flat_assets(), "zhnog", {},
       R"({"keys":"zhnog","spans":[{"start":0,"end":2,"kind":"abbreviated","text":"zh"},)"
       R"({"start":2,"end":3,"kind":"abbreviated","text":"n"},{"start":3,"end":4,"kind":"syllable","text":"o"},)"
       R"({"start":4,"end":5,"kind":"open","text":"g"}]})"},
      {flat_assets(), "zho", {}, R"({"keys":"zho","spans":[{"start":0,"end":3,"kind":"open","text":"zho"}]})"},
      {flat_assets(), "''", {}, R"({"keys":"''","spans":[{"start":0,"end":2,"kind":"separator","text":"''"}]})"},
      // Not a key string: shown raw, with the JSON escapes of quote, backslash and control characters.
      {flat_assets(), "a\"b\\c\td\x01", {},
       R"({"keys":"a\"b\\c\td\u0001","spans":[{"start":0,"end":8,"kind":"raw","text":"a\"b\\c\td\u0001"}]})"},
      {flat_assets(), "中'文", {},
       R"({"keys":"中'文","spans":[{"start":0,"end":3,"kind":"raw","text":"中"},)"
       R"({"start":3,"end":4,"kind":"separator","text":"'"},{"start":4,"end":7,"kind":"raw","text":"文"}]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(preview_json(c.assets, c.raw, c.request), c.json) << c.raw;
}

std::vector<PreviewSpan> spans_of(const ChineseInputAssets& assets, std::string_view raw, PreviewRequest request = {}) {
  auto preview = preview_chinese_input(assets, raw, request, nullptr);
  EXPECT_TRUE(preview) << raw << ": " << preview.error();
  return preview ? preview->spans : std::vector<PreviewSpan>{};
}

// Unfinished prefixes grow into nothing likely unless a test says otherwise.
ChineseInputAssets assets_with_open(std::string_view prefix, std::vector<OpenSpellingScore> scores) {
  ChineseInputAssets assets = testdata::flat_input_assets(kPrior, -100.0, 1);
  assets.open_spelling_scores[std::string(prefix)] = std::move(scores);
  return assets;
}

TEST(InputPreview, AnUnfinishedSyllableCompetesWithAbbreviatedReadings) {
  // zh abbreviated then o: -5 - 3.5 - 5 = -13.5; the open zho: its prior minus 2 per missing letter.
  const std::vector<PreviewSpan> open = {{"zho", 0, 3, K::open}};
  const std::vector<PreviewSpan> abbreviated = {{"zh", 0, 2, K::abbreviated}, {"o", 2, 3, K::syllable}};
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<OpenSpellingScore> scores;
    std::vector<PreviewSpan> spans;
  };
  const std::vector<Case> cases = {
      {{{-11.4, 1}}, open},
      {{{-11.5, 1}}, open},  // equal: the open step from node 0 reached the end first
      {{{-11.6, 1}}, abbreviated},
      {{{-9.6, 2}}, abbreviated},
      {{{-9.4, 2}}, open},
      {{{-30.0, 1}, {kNaN, 1}, {-9.4, 2}}, open},  // the best entry counts, a NaN is ignored
      {{{kNaN, 1}}, abbreviated},
      {{}, abbreviated},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spans_of(assets_with_open("zho", c.scores), "zho"), c.spans)
        << c.scores.size() << " " << (c.scores.empty() ? 0.0 : c.scores.back().prior);
  }
}

TEST(InputPreview, ASingleKeyWeighsMissingLettersLess) {
  // The syllable a scores -5; the open a scores its prior minus 0.7 alone, minus 2 after another key.
  EXPECT_EQ(spans_of(assets_with_open("a", {{-4.2, 1}}), "a"), (std::vector<PreviewSpan>{{"a", 0, 1, K::open}}));
  EXPECT_EQ(spans_of(assets_with_open("a", {{-4.4, 1}}), "a"), (std::vector<PreviewSpan>{{"a", 0, 1, K::syllable}}));
  EXPECT_EQ(spans_of(assets_with_open("a", {{-2.9, 1}}), "aa"),
            (std::vector<PreviewSpan>{{"a", 0, 1, K::syllable}, {"a", 1, 2, K::open}}));
  EXPECT_EQ(spans_of(assets_with_open("a", {{-3.1, 1}}), "aa"),
            (std::vector<PreviewSpan>{{"a", 0, 1, K::syllable}, {"a", 1, 2, K::syllable}}));
}

TEST(InputPreview, EqualReadingsKeepTheFirstEdge) {
  // xiong and zhong both cover 94664 with the same score: the earlier edge stays.
  const ChineseInputAssets& assets = flat_assets();
  auto parse = parse_chinese_keys(*assets.inventory, "94664",
                                  {.layout = ChineseInputLayout::digits, .several_keys = true});
  ASSERT_TRUE(parse);
  const auto whole = std::ranges::find_if(parse->edges, [](const SyllableEdge& e) { return e.start == 0 && e.end == 5; });
  ASSERT_NE(whole, parse->edges.end());
  EXPECT_EQ(spans_of(assets, "94664", {.layout = 1}),
            (std::vector<PreviewSpan>{{parse->segments[whole->segment].text, 0, 5, K::syllable}}));

  ChineseInputAssets xiong_first = testdata::flat_input_assets(kPrior, kPrior, 1);
  xiong_first.syllable_prior[syllable_id(xiong_first, "xiong")] = -1.0;
  ChineseInputAssets zhong_first = testdata::flat_input_assets(kPrior, kPrior, 1);
  zhong_first.syllable_prior[syllable_id(zhong_first, "zhong")] = -1.0;
  EXPECT_EQ(spans_of(xiong_first, "94664", {.layout = 1}).at(0).text, "xiong");
  EXPECT_EQ(spans_of(zhong_first, "94664", {.layout = 1}).at(0).text, "zhong");
}

TEST(InputPreview, AFuzzyReadingPaysItsPenalty) {
  // With z/zh fuzzy, zong also reads as zhong (a corrected span) at zhong's prior - 1.05.
  auto assets_with_zhong = [](double zhong_prior) {
    ChineseInputAssets assets = testdata::flat_input_assets(kPrior, -100.0, 1);
    assets.syllable_prior[syllable_id(assets, "zhong")] = zhong_prior;
    return assets;
  };
  const PreviewRequest fuzzy{.fuzzy_mask = fuzzy_bits::z_zh};
  EXPECT_EQ(spans_of(assets_with_zhong(-3.9), "zong", fuzzy), (std::vector<PreviewSpan>{{"zong", 0, 4, K::corrected}}));
  EXPECT_EQ(spans_of(assets_with_zhong(-4.0), "zong", fuzzy), (std::vector<PreviewSpan>{{"zong", 0, 4, K::syllable}}));
  EXPECT_EQ(spans_of(assets_with_zhong(-1.0), "zong"), (std::vector<PreviewSpan>{{"zong", 0, 4, K::syllable}}));
}

TEST(InputPreview, ACrossCostsOneTransposition) {
  // nhiao: ni and hao crossed (head -4.5, tail nothing) against n abbreviating ni (-3.5), hia a
  // typo of hai (-4.5) and o. Only these syllables are likely; o's prior decides.
  auto assets_with_o = [](double o_prior) {
    ChineseInputAssets assets = testdata::flat_input_assets(-50.0, -100.0, 1);
    for (std::string_view s : {"ni", "hao", "hai"}) assets.syllable_prior[syllable_id(assets, s)] = -1.0;
    assets.syllable_prior[syllable_id(assets, "o")] = o_prior;
    return assets;
  };
  // Crossed: -1 - 4.5 - 1 = -6.5; the other reading: -1 - 3.5 - 1 - 4.5 + o = -10 + o.
  EXPECT_EQ(spans_of(assets_with_o(3.4), "nhiao", {.correction = true}),
            (std::vector<PreviewSpan>{{"nhiao", 0, 5, K::corrected}}));
  EXPECT_EQ(spans_of(assets_with_o(3.6), "nhiao", {.correction = true}),
            (std::vector<PreviewSpan>{{"n", 0, 1, K::abbreviated}, {"hia", 1, 4, K::corrected}, {"o", 4, 5, K::syllable}}));
}

TEST(InputPreview, RequestErrorsAndCancellation) {
  EXPECT_EQ(preview_chinese_input(flat_assets(), "", {.layout = 3}, nullptr).error(), "unknown Chinese input layout");
  EXPECT_EQ(preview_chinese_input(flat_assets(), "nihao", {.layout = 3}, nullptr).error(),
            "unknown Chinese input layout");
  CancelFlag cancel{1};
  EXPECT_EQ(preview_chinese_input(flat_assets(), "", {.layout = 3}, &cancel).error(), "cancelled");
  EXPECT_EQ(preview_chinese_input(flat_assets(), "nihao", {}, &cancel).error(), "cancelled");

  auto preview = preview_chinese_input(flat_assets(), "ni'hao", {}, nullptr);
  ASSERT_TRUE(preview);
  EXPECT_EQ(input_preview_json(*preview, &cancel), std::nullopt);
}

}  // namespace
}  // namespace tavn
