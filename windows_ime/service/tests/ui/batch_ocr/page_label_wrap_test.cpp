// SPDX-License-Identifier: Apache-2.0
// Where a page label breaks: at line feeds always; between any two ideographs; after Tibetan
// syllable marks; in Latin and other scripts only after spaces, tabs and carriage returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_ocr_window_fixture.h"
#include "gfx/text_shaping.h"
#include "ui/batch_ocr/page_list_painting.h"

namespace tavn {
namespace {

using Lines = std::vector<std::string>;

class PageLabelWrap : public testdata::BatchOcrWindowTest {
 protected:
  // Lines of label in a width that just holds fits (measured as the wrap measures).
  Lines wrap(const std::string& label, const std::string& fits) {
    return wrap_page_label(*window_.fonts, label, 12, text_advance(*window_.fonts, fits, 12, 0) + 0.25F);
  }
};

TEST_F(PageLabelWrap, ALineFeedAlwaysStartsASecondLine) {
  EXPECT_EQ(wrap_page_label(*window_.fonts, "name\npage", 12, 1000), (Lines{"name", "page"}));
  EXPECT_EQ(wrap_page_label(*window_.fonts, "name", 12, 1000), (Lines{"name"}));
  EXPECT_EQ(wrap_page_label(*window_.fonts, "", 12, 1000), (Lines{""}));
  EXPECT_EQ(wrap_page_label(*window_.fonts, "a\n\nb", 12, 1000), (Lines{"a", "", "b"}));
}

TEST_F(PageLabelWrap, ChineseBreaksBetweenAnyTwoIdeographs) {
  EXPECT_EQ(wrap("扫描文件第二页", "扫描文"), (Lines{"扫描文", "件第二", "页"}));
  EXPECT_EQ(wrap("扫描，文件", "扫描"), (Lines{"扫描", "，文", "件"})) << "full-width forms end a word too";
}

TEST_F(PageLabelWrap, LatinBreaksOnlyAtBlanks) {
  struct Case {
    const char* label;
    const char* fits;
    Lines lines;
  };
  const Case cases[] = {
      {"scan page", "scan ", {"scan ", "page"}},
      {"scan\tpage", "scan\t", {"scan\t", "page"}},
      {"scan\rpage", "scan\r", {"scan\r", "page"}},
      {"scan-page.png", "scan-", {"scan-page.png"}},  // one word wider than the line keeps it whole
      {"ab cd ef", "ab cd ", {"ab cd ", "ef"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(wrap(c.label, c.fits), c.lines);
  }
}

TEST_F(PageLabelWrap, TibetanBreaksAfterItsSyllableMark) {
  EXPECT_EQ(wrap("ཀཁ་གང་", "ཀཁ་"), (Lines{"ཀཁ་", "གང་"}));
}

TEST_F(PageLabelWrap, AWordWiderThanTheLineStillComesAfterALineBreak) {
  EXPECT_EQ(wrap("ab verylongword cd", "ab "), (Lines{"ab ", "verylongword ", "cd"}));
}

}  // namespace
}  // namespace tavn
