// SPDX-License-Identifier: Apache-2.0
// Every custom row and the keyboard preview on one page, at 96 and 144 DPI, light and dark, written
// to TAVN_SETTINGS_PAGES_DIR for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "layout/dip.h"
#include "layout/text_block_layout.h"
#include "layout/text_fitting.h"
#include "paint/keyboard_preview_painter.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_rows.h"
#include "custom_rows_fixture.h"

namespace tavn::settings_paint {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::px;
using settings_model::PageRow;
using settings_model::PreviewKey;
using settings_model::PreviewKeyRow;
using settings_model::RowValue;

// Serves as both the label and the caption of the third drop zone in fill_page, which compares
// against it to give that band a taller space for the caption.
constexpr const char* kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F \u1828\u1822\u182D\u1821\u1837";

std::vector<PreviewKeyRow> keyboard_rows() {
  auto row = [](float indent, const std::string& bases, const std::string& shifts) {
    PreviewKeyRow keys{indent, {}};
    for (std::size_t i = 0; i < bases.size(); ++i) {
      // Bases and shifts are paired by index, one byte to a key, so both strings must be ASCII and
      // equally long. A shift string shorter by two or more would make substr throw.
      keys.keys.push_back({bases.substr(i, 1), shifts.substr(i, 1), {}});
    }
    return keys;
  };
  std::vector<PreviewKeyRow> rows{row(0, "1234567890-=", "!@#$%^&*()_+"), row(0.5F, "qwertyuiop[]", "QWERTYUIOP{}"),
                                  row(0.75F, "asdfghjkl;'", "ASDFGHJKL:\""), row(1.25F, "zxcvbnm,./", "ZXCVBNM<>?")};
  // The row strings leave this key out, so the first row ends with 13 keys, this one in front.
  rows[0].keys.insert(rows[0].keys.begin(), PreviewKey{"`", "`", {}});
  // A key with a name has empty base and shift text. It brings the third row to 12 keys.
  rows[2].keys.push_back(PreviewKey{"", "", "Enter"});
  return rows;
}

// One page of rows stacked down a column, each in its own band.
class Page {
 public:
  // The margins are equal: 30 + 660 + 30 units make the 720 of the page, which is 1080 pixels at
  // scale 1.5.
  Page(float scale, bool dark)
      : scale_(scale), palette_(testing::window_palette(dark)), width_(px(720, scale)), x_(px(30, scale)),
        column_(px(660, scale)) {}

  float scale() const { return scale_; }
  const ToolWindowColors& palette() const { return palette_; }
  float x() const { return x_; }
  float column() const { return column_; }

  // A band of the page and what is drawn into it.
  template <class Draw>
  void band(float height, Draw draw) {
    // Nothing is drawn yet: the band is recorded with its top, and the closure runs later in
    // paint(). Whatever it captures by reference must therefore outlive the call to band().
    draws_.push_back({y_, height, std::function<void(Pixmap&, const Rect&)>(draw)});
    y_ += height + px(16, scale_);
  }

  Pixmap paint() const {
    // By now y_ has passed the last band and its 16-unit gap, so the picture's height follows from
    // the bands. All bands must be added before this call.
    Pixmap page = *Pixmap::create(static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(y_));
    testing::filled(page, window_background(palette_));
    for (const auto& d : draws_) d.draw(page, Rect{x_, d.top, column_, d.height});
    return page;
  }

  // Whether every band drew something over the background.
  std::vector<bool> bands_drawn(const Pixmap& page) const {
    Pixmap background = *Pixmap::create(page.width(), page.height());
    testing::filled(background, window_background(palette_));
    std::vector<bool> drawn;
    for (const auto& d : draws_) {
      bool any = false;
      // The scan covers the full page width, so ink in the margins counts too. Both loops stop at
      // the first pixel that differs from a plain background.
      for (auto y = static_cast<std::uint32_t>(d.top); y < d.top + d.height && y < page.height() && !any; ++y) {
        for (std::uint32_t x = 0; x < page.width() && !any; ++x) any = page.pixel(x, y) != background.pixel(x, y);
      }
      drawn.push_back(any);
    }
    return drawn;
  }

 private:
  struct Draw {
    float top;
    float height;
    std::function<void(Pixmap&, const Rect&)> draw;
  };
  float scale_;
  ToolWindowColors palette_;
  float width_;
  float x_;
  float column_;
  // The top of the next band, and after the last one the height of the page.
  float y_ = 0.0F;
  std::vector<Draw> draws_;
};

// The layout holds a single row, which is why the painters below are given row index 0.
settings_layout::PageLayout one_row(const Rect& rect) { return testing::layout_of({rect}); }

using testing::row_of;

// The closures run after this function has returned, so the scale and the loop values are captured
// by copy. The palette and the fonts may be captured by reference because they belong to the page
// and to the caller.
void fill_page(Page& page, FontStore& fonts) {
  const float s = page.scale();
  const ToolWindowColors& palette = page.palette();
  page.band(px(90, s), [&, s](Pixmap& p, const Rect& r) { paint_sync_banner(p, r, s, palette); });
  for (const std::string_view id : {"account.summary", "offline.status"}) {
    page.band(px(64, s), [&, s, id](Pixmap& p, const Rect& r) {
      // The avatar rows paint no card of their own, so the band lays one beneath them first.
      fill_rounded_rect(p, r, px(10, s), card(palette));
      paint_custom_row(p, fonts, row_of(kinds::Note{}, id), 0, one_row(r), s, palette);
    });
  }
  page.band(px(90, s), [&, s](Pixmap& p, const Rect& r) {
    paint_custom_row(p, fonts, row_of(kinds::Note{}, "about.version"), 0, one_row(r), s, palette);
  });
  struct Drop {
    const char* label;
    const char* sub;
    bool drag;
  };
  for (const Drop& d : {Drop{"Drop images or PDF files here", "PNG, JPEG and PDF", false},
                        Drop{"Drop images or PDF files here", "PNG, JPEG and PDF", true},
                        Drop{kMongolian, kMongolian, false}}) {
    // The string_view makes this a comparison of text rather than of pointers. The band is then 10
    // + 164 + 34 = 208 units high, or 229 with the Mongolian caption.
    const float extra = d.sub == std::string_view(kMongolian) ? px(55, s) : px(34, s);
    page.band(px(10, s) + px(164, s) + extra, [&, s, d](Pixmap& p, const Rect& r) {
      PageRow row = row_of(kinds::ButtonBar{}, "offline.tools");
      row.label = d.label;
      row.sub = d.sub;
      settings_layout::PageLayout layout = one_row(r);
      // The painter takes the drop target from the pinned item and draws no zone without one. The
      // target is inset by 10 units at the left, top and right, and the extra height below it is
      // left for the caption.
      layout.pinned_item = settings_layout::HitItem{settings_layout::HitKind::SideButtonHit, 0, 0,
                                                    Rect{r.x + px(10, s), r.y + px(10, s), r.width - px(20, s), px(164, s)}};
      layout.file_drag_over = d.drag;
      paint_custom_row(p, fonts, row, 0, layout, s, palette);
    });
  }
  struct Notice {
    std::vector<std::string> lines;
    std::uint8_t tone;
  };
  for (const Notice& n : {Notice{{"Sign in to sync your dictionary", "Your words stay on this computer until then."}, 0},
                          Notice{{"The download stopped", "It resumes when the network is back."}, 2},
                          Notice{{"The pack could not be installed"}, 3}, Notice{{}, 1}}) {
    // This repeats the notice painter's own height: two lines give 52 units, and a notice with no
    // lines still takes one line's height, 32.
    const float block = static_cast<float>(std::max<std::size_t>(n.lines.size(), 1)) * px(20, s) + px(12, s);
    page.band(px(20, s) + block, [&, s, n](Pixmap& p, const Rect& r) {
      // The block starts 10 units above the row's bottom, so a 20-unit row puts it 10 units into
      // the band and leaves another 10 below it.
      const Rect row{r.x, r.y, r.width, px(20, s)};
      paint_row_kind_body(p, fonts, row_of(kinds::Notice{n.lines, n.tone}), 0, nullptr, one_row(row), s, palette);
    });
  }
  page.band(px(40, s) + px(30, s), [&, s](Pixmap& p, const Rect& r) {
    fill_rounded_rect(p, Rect{r.x, r.y, r.width, r.height}, px(10, s), card(palette));
    // Pills hang from 6 units above the row's bottom. With a 40-unit row they cover 34 to 56 of
    // the 70-unit card.
    const Rect row{r.x + px(16, s), r.y, r.width - px(32, s), px(40, s)};
    const kinds::TagList tags{{{"Offline", 1}, {"Recommended", 2}, {"Installed", 3}, {"Beta", 7}}, "Updated today"};
    paint_row_kind_body(p, fonts, row_of(tags), 0, nullptr, one_row(row), s, palette);
  });
  // The three fractions show the shortest fill, an ordinary one, and a value past the end that has
  // to stop at the track's edge.
  for (const float fraction : {0.001F, 0.62F, 1.5F}) {
    page.band(px(20, s) + px(34, s), [&, s, fraction](Pixmap& p, const Rect& r) {
      const Rect row{r.x, r.y, r.width, px(30, s)};
      paint_row_kind_body(p, fonts, row_of(kinds::Progress{"Downloading 12.4 MB of 20 MB", fraction}), 0, nullptr,
                          one_row(row), s, palette);
    });
  }
  page.band(px(36, s), [&, s](Pixmap& p, const Rect& r) {
    paint_row_kind_body(p, fonts, row_of(kinds::KeyCaps{{"Ctrl", "Shift", "E"}}), 0, nullptr, one_row(r), s, palette);
  });
  page.band(px(36, s), [&, s](Pixmap& p, const Rect& r) {
    const RowValue off = RowValue::toggle(false);
    paint_row_kind_body(p, fonts, row_of(kinds::ToggleKeys{{"Left Shift", "Right Shift"}}), 0, &off, one_row(r), s,
                        palette);
  });
  const std::vector<std::string> block_lines{"Tavn Type keeps your words on this computer.",
                                             "ᠮᠣᠩᠭᠣᠯ བོད་ཡིག 中文 Latin"};
  // The text is laid out before the band is added because the band's height depends on the result.
  // The painter later receives this same layout through row_blocks, and would draw nothing without
  // it.
  const settings_layout::TextBlockLayout block =
      settings_layout::layout_text_block(block_lines, false, page.column(), s, fonts);
  page.band(px(20, s) + block.height, [&, s, block, block_lines](Pixmap& p, const Rect& r) {
    settings_layout::PageLayout layout = one_row(Rect{r.x, r.y, r.width, px(30, s)});
    layout.row_blocks[0] = block;
    paint_row_kind_body(p, fonts, row_of(kinds::TextBlock{block_lines, false}), 0, nullptr, layout, s, palette);
  });
  page.band(px(170, s), [&, s](Pixmap& p, const Rect& r) {
    const std::vector<PageRow> rows{row_of(kinds::CandidatePreview{}, "preview"), row_of(kinds::Toggle{}, "theme")};
    // The theme row's value agrees with the palette of the page, 2 for dark and 1 for light, so
    // the preview is not asked for a theme other than the one around it.
    const std::vector<RowValue> values{RowValue::none(), RowValue::choice(is_dark(palette) ? 2 : 1)};
    settings_layout::PageLayout layout = one_row(r);
    layout.row_groups = {0};
    layout.group_rects = {r};
    paint_candidate_preview_row(p, fonts, rows, values, 0, layout, s, palette);
  });
  for (const std::string_view id : {"ux.txt.login_code", "ux.txt.phone_code"}) {
    page.band(px(30, s), [&, s, id](Pixmap& p, const Rect& r) {
      const Rect button{r.x + r.width - px(120, s), r.y, px(120, s), px(30, s)};
      fill_rounded_rect(p, Rect{r.x, r.y, r.width, r.height}, px(8, s), field(palette));
      kinds::TextFieldButton kind{"Send code", settings_model::RowAction(settings_model::RowActionKind::SendSmsCode),
                                  true, {}};
      PageRow row = row_of(std::move(kind), id);
      settings_layout::PageLayout layout = one_row(r);
      const float size = px(12, s);
      const auto ink = settings_layout::ink_extent(fonts, "Send code", size, 0);
      // The baseline is chosen so that the middle of the ink, not of the line box, falls on the
      // middle of the button. Ink from -9 to 0 around the baseline would put the baseline 4.5
      // below the centre.
      layout.row_details[0].push_back(
          {"Send code", 0, button.y + button.height / 2 - (ink.top + ink.bottom) / 2, size, 0, 0});
      paint_field_button(p, row, 0, button, layout, s, palette, fonts);
    });
  }
  // Four key rows of 44 units, three gaps of 5 and 2 units to spare make 193, which matches the
  // four rows from keyboard_rows().
  page.band(px(2, s) + 4 * px(44, s) + 3 * px(5, s), [&, s](Pixmap& p, const Rect& r) {
    paint_keyboard_preview(p, fonts, keyboard_rows(), r, s, palette);
  });
}

TEST(CustomRowsPictures, EveryRowIsDrawnAndWrittenForReview) {
  FontStore& fonts = testing::debian_fonts();
  const std::filesystem::path folder = TAVN_SETTINGS_PAGES_DIR;
  std::filesystem::create_directories(folder);
  for (const float scale : {1.0F, 1.5F}) {
    for (const bool dark : {false, true}) {
      Page page(scale, dark);
      fill_page(page, fonts);
      const Pixmap picture = page.paint();
      const std::vector<bool> drawn = page.bands_drawn(picture);
      // A blank band is reported without ending the test, so the picture is still written and can
      // be looked at. The later ASSERT_TRUE checks do stop it, because the values they guard are
      // dereferenced next.
      for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i]) << "band " << i;
      const auto png = encode_png(picture);
      ASSERT_TRUE(png);
      const std::string name = std::string("custom-rows_") + (scale == 1.0F ? "96" : "144") + "_" +
                               (dark ? "dark" : "light") + ".png";
      // The temporary stream is flushed and closed at the end of this statement. Binary mode keeps
      // Windows from changing newline bytes inside the PNG.
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      // The bytes in memory are decoded, not the file, so this checks the encoder's round trip and
      // not the write to disk.
      const auto back = decode_png(*png);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->width(), picture.width());
      EXPECT_EQ(back->height(), picture.height());
    }
  }
}

}  // namespace
}  // namespace tavn::settings_paint
