// Rows measured one em a character plus padding, packed into pages of the candidate width with at
// most nine a page, and the expanded grid's lines.
#include <gtest/gtest.h>

#include "render/candidate_layout.h"

namespace tavn {
namespace {

LaidOutRows laid(const std::vector<std::string>& texts, float width,
                 CandidateOrientation orientation = CandidateOrientation::Horizontal) {
  std::vector<LayoutRowText> rows;
  for (const std::string& text : texts) rows.push_back({text});
  TextRunOptions options;
  options.font_size = 10;
  options.padding = 5;
  options.candidate_width = width;
  options.orientation = orientation;
  return draw_text_runs(Language::Zh, rows, options);
}

using Pages = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(CandidateLayout, EachCharacterIsOneEmAndThePaddingIsOnBothSides) {
  const LaidOutRows rows = laid({"你好", "a", "🙂"}, 900);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[0].width, 30.0F);
  EXPECT_EQ(rows.rows[1].width, 20.0F);
  EXPECT_EQ(rows.rows[2].width, 20.0F);
  EXPECT_EQ(rows.line_height, 20.0F);
}

TEST(CandidateLayout, PagesHoldWhatFitsTheWidthAndNeverMoreThanNine) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    float width;
    CandidateOrientation orientation;
    Pages pages;
  };
  const Case cases[] = {
      {"nine a page", std::vector<std::string>(20, "a"), 900, CandidateOrientation::Horizontal,
       {{0, 9}, {9, 18}, {18, 20}}},
      {"the width", std::vector<std::string>(5, "ab"), 60, CandidateOrientation::Horizontal, {{0, 2}, {2, 4}, {4, 5}}},
      {"a row wider than the window stands alone", {"abcdefgh", "a"}, 50, CandidateOrientation::Horizontal,
       {{0, 1}, {1, 2}}},
      {"vertical lists ignore the width", std::vector<std::string>(10, "ab"), 60, CandidateOrientation::Vertical,
       {{0, 9}, {9, 10}}},
  };
  for (const Case& c : cases) {
    const PageLayout layout = layout_candidate_text(laid(c.texts, c.width, c.orientation), false, 0);
    EXPECT_EQ(layout.pages, c.pages) << c.name;
    EXPECT_EQ(layout.page_count, c.pages.size()) << c.name;
    EXPECT_TRUE(layout.cells.empty()) << c.name;
  }
}

TEST(CandidateLayout, TheCurrentPageHoldsTheSelectedRow) {
  const LaidOutRows rows = laid(std::vector<std::string>(20, "a"), 900);
  EXPECT_EQ(layout_candidate_text(rows, false, 8).current_page, 0u);
  EXPECT_EQ(layout_candidate_text(rows, false, 9).current_page, 1u);
  EXPECT_EQ(layout_candidate_text(rows, false, 99).current_page, 2u);
  const PageLayout empty = layout_candidate_text(laid({}, 900), false, 0);
  EXPECT_EQ(empty.pages, (Pages{{0, 0}}));
  EXPECT_EQ(empty.page_count, 1u);
}

TEST(CandidateLayout, TheGridFillsLinesOfTheCandidateWidth) {
  const PageLayout layout = layout_candidate_text(laid({"a", "ab", "a", "abc", "a"}, 60), true, 0);
  const std::vector<GridCell> cells = {{0, 0, 20}, {20, 0, 30}, {0, 20, 20}, {20, 20, 40}, {0, 40, 20}};
  EXPECT_EQ(layout.cells, cells);
}

}  // namespace
}  // namespace tavn
