// SPDX-License-Identifier: Apache-2.0
// Where a translate-all run over a PDF continues, and keeping one page's result.
#include "model/pdf_pages.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavn::settings_model {
namespace {

PdfPageResult done(const char* recognised, const char* translation) { return {recognised, translation, ""}; }

// Pages 0, 1 and 3 translated, 2 only white space (nothing to translate), 4 not processed.
PdfPageResults five_pages() {
  return {done("一", "One"), done("二", "Two"), done(" \t\u3000\n", ""), done("四", "Four"), std::nullopt};
}

TEST(PdfPages, TheRunContinuesAtTheNextPageLeftToDo) {
  PdfPageResults pages = five_pages();
  EXPECT_EQ(next_untranslated_page(pages, 3), 4U);
  EXPECT_EQ(next_untranslated_page(pages, 0), 4U);
  EXPECT_EQ(next_untranslated_page(pages, 4), 4U);
  store_page_result(pages, 4, done("五", "Five"));
  EXPECT_EQ(next_untranslated_page(pages, 3), std::nullopt);
  EXPECT_EQ(next_untranslated_page({}, 0), std::nullopt);
}

TEST(PdfPages, ARecognisedTextWithoutTranslationIsDoneAgainAndTheSearchWraps) {
  PdfPageResults pages = five_pages();
  store_page_result(pages, 4, done("五", "Five"));
  store_page_result(pages, 1, done("二", ""));
  EXPECT_EQ(next_untranslated_page(pages, 3), 1U);
  // A current page past the end starts from the first.
  EXPECT_EQ(next_untranslated_page(pages, 99), 1U);
}

TEST(PdfPages, AResultPastTheEndIsDropped) {
  PdfPageResults pages = five_pages();
  const PdfPageResults before = pages;
  store_page_result(pages, 5, done("六", "Six"));
  EXPECT_EQ(pages, before);
  store_page_result(pages, 2, done("三", "Three"));
  ASSERT_TRUE(pages[2].has_value());
  EXPECT_EQ(pages[2]->translation, "Three");
  EXPECT_EQ(pages.size(), 5U);
}

}  // namespace
}  // namespace tavn::settings_model
