// SPDX-License-Identifier: Apache-2.0
// The texts of a document's pages: chunks for the translation requests, a page in its own
// language, and the export of the whole document.
#include "control/document_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/translation_chunks.h"
#include "ime_core/base/utf8.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {
namespace {

// Texts of exact lengths go through translation_chunks, and small page values through the page and
// export functions; the results are compared whole. The chunk tests approach the limit of 5000
// characters by one long line, by many short ones and by blank ones. The export tests follow page
// slots into one text, and a page into a slot and back.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::vector<std::size_t> char_counts(const std::vector<std::string>& chunks) {
  std::vector<std::size_t> counts;
  for (const std::string& chunk : chunks) counts.push_back(count_chars(chunk));
  return counts;
}

// Characters, not bytes: a Mongolian letter is three bytes and still one character.
TEST(TranslationChunksTest, ALongLineIsCutIntoPiecesOfFiveThousandCharacters) {
  // 36000 bytes in all. A cut after 5000 bytes would fall inside a letter, as 5000 is not a
  // multiple of 3.
  const std::string line = repeated("ᠮ", 12000);
  const std::vector<std::string> chunks = translation_chunks(line);
  EXPECT_EQ(char_counts(chunks), (std::vector<std::size_t>{5000, 5000, 2000}));
  std::string joined;
  for (const std::string& chunk : chunks) joined += chunk;
  EXPECT_EQ(joined, line);
}

TEST(TranslationChunksTest, WholeLinesFillAChunkUpToFiveThousandCharacters) {
  std::string text;
  // No line feed before the first line, so the text has 6000 letters and 1999 line feeds, 7999
  // characters. The chunks add up to 7998: the line feed at the cut belongs to neither.
  for (int i = 0; i < 2000; ++i) text += (i == 0 ? "" : "\n") + std::string("abc");
  const std::vector<std::string> chunks = translation_chunks(text);
  ASSERT_EQ(chunks.size(), 2u);
  // 1250 lines of 3 and 1249 line feeds; one more line would make 5003.
  EXPECT_EQ(char_counts(chunks), (std::vector<std::size_t>{4999, 2999}));
  EXPECT_EQ(std::count(chunks[0].begin(), chunks[0].end(), '\n'), 1249);
}

TEST(TranslationChunksTest, LinesAndBlankChunksAsTheRequestsTakeThem) {
  // 4999 leaves room for one line feed but no further character. In the blank chunk case neither
  // the line before nor the "b" after can join the blanks, so they form a chunk of their own,
  // which is dropped.
  const std::string a = repeated("a", 4999);
  const std::string blanks = repeated(" ", 4999);
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> chunks;
  };
  // Blank text is treated in two ways: a chunk gathered from whole lines is dropped, while pieces
  // cut from one line of over 5000 are kept. The remainder of such a line is not filled up either:
  // "y" and "z" stay apart.
  const Case cases[] = {
      {"CRLF ends a line without its CR", "one\r\ntwo\r\n", {"one\ntwo\n"}},
      {"a lone CR stays", "a\rb", {"a\rb"}},
      {"only one CR goes", "x\r\r\ny", {"x\r\ny"}},
      {"a blank chunk of whole lines is skipped", a + "\n" + blanks + "\nb", {a, "b"}},
      {"the pieces of a blank long line are sent", repeated(" ", 5001), {repeated(" ", 5000), " "}},
      {"a long line closes the chunk before it",
       "x\n" + repeated("y", 5001) + "\nz",
       {"x", repeated("y", 5000), "y", "z"}},
      {"nothing but white space", " \n\t\n", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(translation_chunks(c.text), c.chunks);
  }
}

TEST(UnchangedPageResultTest, TheTextIsItsOwnTranslationWithoutALabel) {
  EXPECT_EQ(unchanged_page_result("Сайн\nбайна"), (job_event::DocumentPage{"Сайн\nбайна", "Сайн\nбайна", ""}));
}

TEST(DocumentExportTextTest, PagesWithoutTextLeaveNoTrace) {
  // Page 2 has only white space as its text, so its translation is dropped too; page 3 keeps its
  // text without the blank translation; page 4 is never filled. The headings keep the real page
  // numbers, 1 and 3, and the label "cloud" is not exported.
  settings_model::PdfPageResults pages(4);
  pages[0] = settings_model::PdfPageResult{"  first page \n", " 第一页 ", "cloud"};
  pages[1] = settings_model::PdfPageResult{" \n ", "ignored", ""};
  pages[2] = settings_model::PdfPageResult{"third", "   ", ""};
  const UiTables english = ui_string_tables(UiLanguage::En);
  EXPECT_EQ(document_export_text(pages, "4", english), "Page 1 of 4\nfirst page\n\n第一页\n\nPage 3 of 4\nthird");
  EXPECT_EQ(document_export_text(settings_model::PdfPageResults(3), "3", english), "");
}

TEST(DocumentExportTextTest, SlotsAndPagesCarryTheSameThreeTexts) {
  const job_event::DocumentPage page{"text", "translation", "local"};
  // Three different texts, so that two swapped fields would show; the way back is checked
  // separately below.
  EXPECT_EQ(page_slot(page), (settings_model::PdfPageResult{"text", "translation", "local"}));
  EXPECT_EQ(page_of_slot(page_slot(page)), page);
}

}  // namespace
}  // namespace tavn::settings_control
