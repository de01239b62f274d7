// SPDX-License-Identifier: Apache-2.0
// Pictures of laid-out candidate pages, to be looked at: each cell's outline (blue), its text
// lines' boxes (green) with their texts, and the paging button (red), at 96 and 144 DPI in both
// modes, for Chinese, Uyghur and traditional Mongolian on a fresh machine's fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "gfx/text_draw.h"
#include "render/candidate_layout.h"
#include "render/candidate_text_fit.h"

namespace tavn {
namespace {

// The path runs half a pixel inside the rectangle, so that the one-pixel stroke fills whole pixels
// and stays within it: for x = 6 and width 58 it goes from 6.5 to 63.5 and covers 6 to 64. If no
// path comes out, nothing is drawn.
void outline(Pixmap& picture, const LayoutRect& r, Color colour) {
  PathBuilder b;
  b.move_to(r.x + 0.5F, r.y + 0.5F);
  b.line_to(r.x + r.width - 0.5F, r.y + 0.5F);
  b.line_to(r.x + r.width - 0.5F, r.y + r.height - 0.5F);
  b.line_to(r.x + 0.5F, r.y + r.height - 0.5F);
  b.close();
  if (auto path = std::move(b).finish()) stroke_path(picture, *path, Paint{colour}, Stroke{1.0F});
}

// The name begins the file name of the picture, and "zh" also picks the narrower window in the
// test below.
struct Sample {
  const char* name;
  Language language;
  std::vector<std::string> texts;
  bool vertical;
  std::uint64_t selected;  // the page that holds it is drawn
};

// cells, lines and column_tops share the candidate's index, and the last two are then indexed by
// line. For Mvf a line is an upright column; for the other languages it is a row of text.
void draw_layout(Pixmap& picture, FontStore& store, const Sample& sample, const CandidateTextLayout& layout,
                 float size, Color text) {
  // At size 18 this is 12 + 6 + 4 = 22, at size 27 it is 25.
  const float label_part = 12.0F + size / 3.0F + 4.0F;  // about the "9" at the label size
  const float inset = 5.0F;
  for (std::size_t c = 0; c < layout.cells.size(); ++c) {
    const LayoutRect& cell = layout.cells[c];
    outline(picture, cell, {0.2F, 0.4F, 0.95F, 1.0F});
    const std::vector<std::string>& lines = layout.lines[c];
    for (std::size_t l = 0; l < lines.size(); ++l) {
      if (sample.language == Language::Mvf) {
        const float top = layout.column_tops[c][l];
        // How many columns stand side by side before the next block begins. The quotient is
        // rounded because it may fall just short of a whole number, and is at least 1 so that the
        // remainder below has a divisor. With four a block, column 5 stands at the second place;
        // its block's height is already in column_tops.
        const auto per_block = static_cast<std::size_t>(std::max(std::round(cell.width / layout.column_width), 1.0F));
        const float x = cell.x + layout.column_width * static_cast<float>(l % per_block);
        const LayoutRect box{x, cell.y + top, layout.column_width, layout.column_length};
        outline(picture, box, {0.1F, 0.7F, 0.3F, 1.0F});
        // The column's text is drawn as a line and stood up.
        auto strip = Pixmap::create(static_cast<std::uint32_t>(std::ceil(layout.column_length + 4)),
                                    static_cast<std::uint32_t>(std::ceil(layout.column_width)));
        // Without a strip the column keeps its outline and goes without text.
        if (!strip) continue;
        draw_text_line(*strip, store, lines[l], 1.0F, layout.column_width * 0.7F, size, text, BaseDirection::LeftToRight, 0);
        // Turned clockwise, the strip's left end, where the line begins, comes to the top of the
        // column.
        draw_pixmap(picture, static_cast<int>(x), static_cast<int>(cell.y + top), turned_clockwise(*strip));
        continue;
      }
      // Cut to the room beside the label, so that the box of an overlong line does not leave its
      // cell.
      const float width = std::min(text_width(font_chain_for_script(store, sample.language, false), lines[l], size,
                                              sample.language == Language::Ug),
                                   cell.width - label_part);
      const bool rtl = sample.language == Language::Ug;
      // Right to left, the label stands at the cell's right edge and the text ends where the label
      // part begins: in a cell at 188 and 76 wide, a text of 54 with a label part of 22 starts at
      // 188.
      const float x = rtl ? cell.x + cell.width - label_part - width : cell.x + label_part;
      const LayoutRect box{x, cell.y + inset + layout.line_height * static_cast<float>(l), width, layout.line_height};
      outline(picture, box, {0.1F, 0.7F, 0.3F, 1.0F});
      draw_text_line(picture, store, lines[l], x, box.y + layout.line_height * 0.8F, size, text,
                     rtl ? BaseDirection::RightToLeft : BaseDirection::LeftToRight, 0);
    }
  }
  if (layout.paging_button) outline(picture, *layout.paging_button, {0.9F, 0.2F, 0.2F, 1.0F});
}

// The test itself checks only that there is a layout, a picture and an encoded PNG; whether they
// look right is for a person to judge.
TEST(CandidateLayoutPicture, PagesOfEachScriptAreWrittenForReview) {
  RecordingLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "candidate_layout";
  std::filesystem::create_directories(folder);
  std::string mongolian;
  // Eight words with spaces between them, which gives the layout places to break the text into
  // columns.
  for (int i = 0; i < 8; ++i) mongolian += (i > 0 ? " " : "") + std::string("ᠮᠣᠩᠭᠣᠯ");
  const Sample samples[] = {
      {"zh", Language::Zh, {"你好", "中华人民共和国", "输入法", "a long English candidate that breaks", "字"}, false, 3},
      {"zh-vertical", Language::Zh, {"你好", "世界", "中文输入", "拼音", "候选词", "字", "词语", "汉字", "输入", "更多"}, true, 0},
      {"ug", Language::Ug, {"ئۇيغۇرچە", "كىتاب", "مەكتەپ", "ئانا تىل"}, false, 0},
      {"mvf", Language::Mvf, {mongolian, "ᠮᠣᠩᠭᠣᠯ", "ᠪᠢᠴᠢᠭ"}, false, 0},
  };
  for (const Sample& sample : samples) {
    for (const int dpi : {96, 144}) {
      for (const bool dark : {false, true}) {
        // The scale enlarges the font: 18 becomes 27 at 144 DPI. The same rounded size goes to the
        // layout and to draw_layout(), since the boxes would not fit the text otherwise.
        const float scale = static_cast<float>(dpi) / 96.0F;
        std::vector<LayoutCandidate> candidates;
        for (const std::string& text : sample.texts) candidates.push_back({text, std::nullopt, 0});
        // The name is compared as a string_view, by its characters; two plain pointers would be
        // compared by address. "zh-vertical" is a different name and gets 600.
        CandidateLayoutCache cache = prepare_candidate_layout(
            sample.language, candidates, sample.vertical, static_cast<std::uint8_t>(std::round(18 * scale)), false, true,
            std::string_view(sample.name) == "zh" ? 420.0F : 600.0F, kDefaultLayoutMetrics, store);
        const CandidateTextLayout layout = layout_candidate_text(cache, false, sample.selected);
        // Stops here when nothing was laid out, before a picture is made from the layout's size.
        ASSERT_GT(layout.cells.size(), 0U) << sample.name;
        auto picture = Pixmap::create(static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height));
        ASSERT_TRUE(picture);
        const Color ground = dark ? Color{0.12F, 0.12F, 0.14F, 1.0F} : Color{1, 1, 1, 1};
        // The ground goes on first, as the outlines and text are drawn over it.
        fill_rect(*picture, {0, 0, layout.width, layout.height}, Paint{ground});
        draw_layout(*picture, store, sample, layout, std::round(18 * scale),
                    dark ? Color{0.93F, 0.93F, 0.95F, 1.0F} : Color{0.1F, 0.1F, 0.12F, 1.0F});
        const auto png = encode_png(*picture);
        ASSERT_TRUE(png);
        const std::string file = std::string(sample.name) + "-" + std::to_string(dpi) + (dark ? "-dark" : "-light") + ".png";
        // Binary mode keeps the PNG's bytes from newline translation, and the temporary stream
        // closes the file at the end of the statement.
        std::ofstream(folder / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      }
    }
  }
}

}  // namespace
}  // namespace tavn
