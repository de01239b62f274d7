// SPDX-License-Identifier: Apache-2.0
#include "gfx/window_text_services.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_family_name.h"
#include "gfx/window_text_layout.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

// Code points in reading order, so the first one here is the rightmost when drawn. Segoe UI lacks
// these letters, which makes the string a probe for falling back to another face.
constexpr std::string_view kUyghur = "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5";
// Picture words hold alpha in the top byte, then red, green and blue: opaque white here, as
// WhitePicture fills it. ink_box counts any other word as ink.
constexpr std::uint32_t kWhite = 0xFFFFFFFFU;

// What FreeType itself says of face 0 of a file at an em of `em` pixels.
struct FreeTypeNumbers {
  // All in whole pixels. The descent is kept positive, the distance below the baseline, while
  // FreeType's own descender is negative there.
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t line_gap = 0;
  std::int32_t average_width = 0;
};
FreeTypeNumbers freetype_numbers(const std::filesystem::path& path, double em) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  // Font units to pixels: with 2048 units to the em and an em of 20 pixels, a value of 1024 units
  // becomes 10.
  const double k = em / face->units_per_EM;
  FreeTypeNumbers numbers;
  numbers.ascent = static_cast<std::int32_t>(std::lround(face->ascender * k));
  numbers.descent = static_cast<std::int32_t>(std::lround(-face->descender * k));
  // FreeType's height is the distance from baseline to baseline. Taking away the ascender and
  // adding the negative descender leaves the gap: 1400 - 1000 + (-300) = 100 units. It can come
  // out below zero.
  numbers.line_gap = static_cast<std::int32_t>(std::lround((face->height - face->ascender + face->descender) * k));
  // The table belongs to the face, so its width has to be read before FT_Done_Face.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  numbers.average_width = static_cast<std::int32_t>(std::lround(os2->xAvgCharWidth * k));
  // The face goes before the library, which would otherwise free it along with itself.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return numbers;
}

struct InkBox {
  // The box starts inside out, so the first inked pixel sets all four sides: one pixel at (3, 5)
  // gives left 3, top 5, right 4, bottom 6.
  std::int32_t left = INT32_MAX;
  std::int32_t top = INT32_MAX;
  std::int32_t right = INT32_MIN;  // past the last inked column
  std::int32_t bottom = INT32_MIN;
  // One side is enough to tell, since ink even in column 0 makes `right` 1.
  bool empty() const { return right == INT32_MIN; }
};
// Where the picture is no longer the white it was filled with.
InkBox ink_box(const WindowImage& picture) {
  InkBox box;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      // Rows lie one after another without padding. Half-covered edge pixels differ from white
      // too, so the box takes in the soft rim of the letters.
      if (picture.words[y * picture.width + x] == kWhite) continue;
      box.left = std::min<std::int32_t>(box.left, x);
      box.top = std::min<std::int32_t>(box.top, y);
      box.right = std::max<std::int32_t>(box.right, x + 1);
      box.bottom = std::max<std::int32_t>(box.bottom, y + 1);
    }
  }
  return box;
}

// A plain window as big as the picture, its client picture filled white, drawn into by DrawTextW.
class WhitePicture {
 public:
  WhitePicture(std::uint32_t width, std::uint32_t height) {
    (void)register_class(WindowClass{"WindowTextPicture", {}});
    CreateWindowParams params;
    params.class_name = "WindowTextPicture";
    params.style = kWsPopup;
    params.width = static_cast<std::int32_t>(width);
    params.height = static_cast<std::int32_t>(height);
    window_ = create_window_ex(params).value_or(WindowHandle{});
    dc_ = get_dc(window_);
    (void)fill_rect(dc_, WindowRect{0, 0, params.width, params.height}, rgb(255, 255, 255));
  }
  // The device context is given back while the window it was taken from still exists.
  ~WhitePicture() {
    release_dc(window_, dc_);
    (void)destroy_window(window_);
  }
  DeviceContext dc() const { return dc_; }
  // Returned by value, so drawn() can hand the picture on after its WhitePicture, and the window
  // with it, is gone.
  WindowImage image() const { return *device_context_image(dc_); }

 private:
  WindowHandle window_;
  DeviceContext dc_;
};

class WindowText : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::install_every_debian_font(folders_);
    // The services receive a function that makes a store, not a store. It reaches folders_ and
    // log_ through `this`, so it must not be called once the fixture is gone.
    install_window_text_services([this] { return folders_.store(log_); });
  }
  // Runs before the fixture's members are destroyed, so the function installed in SetUp never
  // outlives the folders and the log it uses.
  void TearDown() override { remove_window_text_services(); }

  // A white picture with the text drawn in it, through a device context as the programs draw.
  WindowImage drawn(std::string_view text, const FontDescription& font, WindowRect rect, std::uint32_t format,
                    std::uint32_t colour = rgb(0, 0, 0), std::uint32_t width = 240, std::uint32_t height = 80) {
    WhitePicture picture(width, height);
    (void)set_text_color(picture.dc(), colour);
    const FontHandle handle = create_font(font.family, font.height, font.weight, font.italic);
    // `rect` is drawn()'s own copy: with kDtCalcRect draw_text writes the extent into it, and the
    // caller's rectangle stays as it was. The copy is kept in last_rect_ for measured().
    last_height_ = draw_text(picture.dc(), text, rect, format, handle);
    last_rect_ = rect;
    (void)delete_font(handle);
    return picture.image();
  }
  // DrawTextW with DT_CALCRECT: the extent the text takes from the rectangle's top left.
  WindowRect measured(std::string_view text, const FontDescription& font, WindowRect rect, std::uint32_t format) {
    (void)drawn(text, font, rect, format | kDtCalcRect);
    // Left by the drawn() call just above. The same call sets last_height_, so a test can check
    // the returned height after measuring.
    return last_rect_;
  }
  // A negative height is the em in pixels, so -20 asks for an em of 20. A positive one is the
  // height of the whole cell, and the letters come out smaller.
  static FontDescription segoe(std::int32_t height = -20) { return FontDescription{"Segoe UI", height, 400, false}; }

  FontFolders folders_;
  CapturedLog log_;
  // Results of the latest drawn() or measured() call; the next call overwrites both, so read them
  // first.
  std::int32_t last_height_ = 0;
  WindowRect last_rect_;
};

TEST_F(WindowText, MetricsAreTheFacesOwnAtThePixelHeight) {
  const auto segoe_file = folders_.system_dir() / "segoeui.ttf";
  for (const std::int32_t em : {14, 21, 40}) {
    const FreeTypeNumbers expected = freetype_numbers(segoe_file, em);
    const FontHandle font = create_font("Segoe UI", -em, 400, false);
    const auto metrics = font_metrics(font);
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->ascent, expected.ascent) << em;
    EXPECT_EQ(metrics->descent, expected.descent) << em;
    // The sum of two rounded numbers, not a rounded sum: 10.4 and 4.4 give 10 + 4 = 14, though
    // 14.8 would round to 15.
    EXPECT_EQ(metrics->height, expected.ascent + expected.descent) << em;
    // A face whose lines are meant to overlap has a negative gap, which is reported as 0.
    EXPECT_EQ(metrics->external_leading, std::max(0, expected.line_gap)) << em;
    EXPECT_EQ(metrics->average_char_width, expected.average_width) << em;
    (void)delete_font(font);
  }
  // A positive height is the cell: ascent and descent share it.
  const FontHandle cell = create_font("segoe ui", 30, 400, false);
  // Ascent and descent are rounded separately, so their sum may miss the cell by a pixel. The
  // lower-case name also shows that case doesn't matter in a family name.
  EXPECT_NEAR(font_metrics(cell)->height, 30, 1);
  (void)delete_font(cell);
}

TEST_F(WindowText, AFamilyResolvesToAnAddedFileThenToTheSystemThenToTheDefaultChain) {
  const auto arabic_file = folders_.installation_dir() / "NotoNaskhArabic-Regular.ttf";
  const auto family = font_family_name(arabic_file);
  ASSERT_TRUE(family);
  EXPECT_EQ(*family, "Noto Naskh Arabic");
  const FreeTypeNumbers arabic = freetype_numbers(arabic_file, 20);
  const FreeTypeNumbers latin = freetype_numbers(folders_.system_dir() / "segoeui.ttf", 20);
  const FreeTypeNumbers chinese = freetype_numbers(folders_.system_dir() / "msyh.ttc", 20);
  // Below, a face is recognised by its height alone, so equal heights would let the wrong face
  // pass unnoticed.
  ASSERT_NE(arabic.ascent + arabic.descent, latin.ascent + latin.descent) << "the faces must tell apart";
  ASSERT_NE(chinese.ascent + chinese.descent, latin.ascent + latin.descent);

  // Asks for an em of 20 pixels, the same as the FreeType numbers above, so the heights compare
  // directly.
  const auto height_of = [](std::string_view name) {
    const FontHandle font = create_font(name, -20, 400, false);
    const std::int32_t height = font_metrics(font)->height;
    (void)delete_font(font);
    return height;
  };
  // An installation font declares its family even before it is added.
  EXPECT_EQ(height_of("Noto Naskh Arabic"), arabic.ascent + arabic.descent);
  EXPECT_EQ(height_of("Microsoft YaHei"), chinese.ascent + chinese.descent);
  // A name that no file declares gets the Segoe UI face, not an error.
  EXPECT_EQ(height_of("No Such Family"), latin.ascent + latin.descent);

  // A file added to the process answers for the family it declares.
  testdata::TempDir other;
  // The new file name says nothing of the family, so the name must come from inside the file.
  const auto copy = other.file("renamed.ttf");
  std::filesystem::copy_file(arabic_file, copy);
  ASSERT_TRUE(add_private_font(copy.string()));
  EXPECT_EQ(height_of("noto naskh arabic"), arabic.ascent + arabic.descent);
  // Taken away by the same path it was added with, before the temporary folder goes at the end of
  // the test.
  EXPECT_TRUE(remove_private_font(copy.string()));
}

TEST_F(WindowText, TextIsDrawnInItsColourAndOnlyInsideTheRectangle) {
  const WindowRect rect{20, 10, 120, 50};
  const WindowImage picture = drawn("Hamburgefonstiv 123 && mixed", segoe(26), rect, kDtNoPrefix, rgb(200, 30, 90));
  const InkBox box = ink_box(picture);
  // Needed before the bounds: an empty box, with left at INT32_MAX and right at INT32_MIN, would
  // pass all four of them.
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, rect.left);
  EXPECT_GE(box.top, rect.top);
  EXPECT_LE(box.right, rect.right);
  EXPECT_LE(box.bottom, rect.bottom);
  EXPECT_EQ(box.right, rect.right) << "the long line is cut at the rectangle's right edge";
  // 0xFFC81E5A is opaque 200, 30, 90. Letter edges are blended with the white, so only a fully
  // covered pixel has this exact word.
  EXPECT_NE(std::find(picture.words.begin(), picture.words.end(), 0xFFC81E5AU), picture.words.end())
      << "fully covered pixels are the text colour";
  EXPECT_GT(last_height_, 0);
}

TEST_F(WindowText, AmpersandsAreDrawnAsTheyAre) {
  const WindowRect rect{0, 0, 400, 40};
  // If an ampersand were taken as a prefix, "A&B" would be as wide as "AB" and "A&&B" as wide as
  // "A&B"; the widths must grow with each one instead.
  const std::int32_t plain = measured("AB", segoe(), rect, kDtSingleLine | kDtNoPrefix).right;
  const std::int32_t with_amp = measured("A&B", segoe(), rect, kDtSingleLine | kDtNoPrefix).right;
  const std::int32_t doubled = measured("A&&B", segoe(), rect, kDtSingleLine | kDtNoPrefix).right;
  EXPECT_GT(with_amp, plain);
  EXPECT_GT(doubled, with_amp);
}

TEST_F(WindowText, RightAlignmentPutsTheInkAtTheRightEdge) {
  const WindowRect rect{10, 0, 230, 40};
  const InkBox left = ink_box(drawn("Align me", segoe(), rect, kDtSingleLine));
  const InkBox right = ink_box(drawn("Align me", segoe(), rect, kDtSingleLine | kDtRight));
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(right.empty());
  // The 3 pixels here and at the right edge leave room for the blank that a glyph has beside its
  // ink.
  EXPECT_LE(left.left, rect.left + 3);
  EXPECT_GE(right.right, rect.right - 3);
  EXPECT_LE(right.right, rect.right);
  // The same ink width on both sides shows that alignment only moves the line, without cutting it
  // or spacing it differently.
  EXPECT_EQ(right.right - right.left, left.right - left.left);
}

TEST_F(WindowText, RightToLeftReadingPutsALeadingLatinWordOnTheRight) {
  // The layout is called directly with a store of the test's own, because the order of runs can't
  // be read from a picture.
  FontStore store = folders_.store(log_);
  WindowFontFaces faces(store);
  const auto font = window_text_font(faces, segoe());
  ASSERT_TRUE(font);
  const std::string mixed = "Tavn " + std::string(kUyghur);
  const WindowTextLayout rtl = layout_window_text(store, *font, mixed, 400, kDtSingleLine | kDtRtlReading);
  const WindowTextLayout ltr = layout_window_text(store, *font, mixed, 400, kDtSingleLine);
  ASSERT_EQ(rtl.lines.size(), 1U);
  ASSERT_GE(rtl.lines[0].runs.size(), 2U);
  ASSERT_GE(ltr.lines[0].runs.size(), 2U);
  // Runs stand in visual order: the Uyghur run first (leftmost) when the paragraph reads right to left.
  const auto arabic_face = [](const ShapedLineRun& run) {
    // A run is known by the face of its first glyph; one without glyphs counts as not Arabic.
    return !run.shaped.glyphs.empty() && face_family_name(*run.shaped.glyphs.front().face) == "Noto Naskh Arabic";
  };
  EXPECT_TRUE(arabic_face(rtl.lines[0].runs.front()));
  EXPECT_FALSE(arabic_face(rtl.lines[0].runs.back()));
  EXPECT_FALSE(arabic_face(ltr.lines[0].runs.front()));
  EXPECT_TRUE(arabic_face(ltr.lines[0].runs.back()));

  // Uyghur alone draws, right aligned, from the Arabic face that the Latin family lacks.
  const InkBox box = ink_box(drawn(kUyghur, segoe(), {0, 0, 240, 50}, kDtSingleLine | kDtRight | kDtRtlReading));
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.right, 236);
}

TEST_F(WindowText, WordBreakWrapsWithinTheRectangleWidth) {
  const std::string_view text = "one two three four five six seven eight";
  const WindowRect rect{0, 0, 90, 200};
  const WindowRect extent = measured(text, segoe(), rect, kDtWordBreak);
  const std::int32_t line = font_metrics(create_font("Segoe UI", -20, 400, false))->height;
  EXPECT_LE(extent.right, rect.right);
  // Three lines at least, so the text has really wrapped more than once.
  EXPECT_GE(extent.bottom, 3 * line);
  // The extent is a whole number of line heights: no external leading is added between lines.
  EXPECT_EQ(extent.bottom % line, 0);
  EXPECT_EQ(last_height_, extent.bottom);
  // The picture is 200 pixels high in place of the usual 80, so that the lower lines aren't lost
  // below its edge.
  const InkBox wrapped = ink_box(drawn(text, segoe(), rect, kDtWordBreak, rgb(0, 0, 0), 240, 200));
  EXPECT_GT(wrapped.bottom, 2 * line);
  EXPECT_LE(wrapped.right, rect.right);
  // Without the break the text stays one line, cut at the edge.
  EXPECT_EQ(measured(text, segoe(), rect, 0).bottom, line);
  EXPECT_LE(ink_box(drawn(text, segoe(), rect, 0, rgb(0, 0, 0), 240, 200)).bottom, line);
  // A line feed always starts a line.
  EXPECT_EQ(measured("a\nb", segoe(), rect, 0).bottom, 2 * line);
  // kDtSingleLine overrides the line break: the same two letters now take one line.
  EXPECT_EQ(measured("a\r\nb", segoe(), rect, kDtSingleLine).bottom, line);
}

TEST_F(WindowText, AnEndEllipsisCutsTheLineToTheWidth) {
  const std::string_view text = "A rather long hint that cannot fit";
  const WindowRect rect{0, 0, 120, 30};
  const WindowRect full = measured(text, segoe(), rect, kDtSingleLine);
  const WindowRect cut = measured(text, segoe(), rect, kDtSingleLine | kDtEndEllipsis);
  // The text must be too wide to begin with, or the cut below would prove nothing. It also shows
  // that measuring isn't limited to the rectangle's width.
  EXPECT_GT(full.right, rect.right);
  EXPECT_LE(cut.right, rect.right);
  EXPECT_GT(cut.right, rect.right - 30) << "as much of the text as fits is kept";
  const WindowRect ellipsis = measured("…", segoe(), rect, kDtSingleLine);
  const WindowRect start = measured("A rather", segoe(), rect, kDtSingleLine);
  // The cut line must hold at least "A rather" and the ellipsis, with 4 pixels allowed for
  // rounding and spacing. A line merely chopped short, or an ellipsis alone, is too narrow.
  EXPECT_GT(cut.right, ellipsis.right + start.right - 4);
  // A text that fits is left whole.
  EXPECT_EQ(measured("Short", segoe(), rect, kDtSingleLine | kDtEndEllipsis),
            measured("Short", segoe(), rect, kDtSingleLine));
}

TEST_F(WindowText, VerticalCentringCentresTheLineInASingleLineRectangle) {
  const WindowRect rect{0, 0, 240, 80};
  const InkBox top = ink_box(drawn("Hx", segoe(), rect, kDtSingleLine));
  const InkBox centred = ink_box(drawn("Hx", segoe(), rect, kDtSingleLine | kDtVCenter));
  const std::int32_t line = font_metrics(create_font("Segoe UI", -20, 400, false))->height;
  // The letters are the same, so their tops differ by the shift of the line alone. The half is
  // rounded down: a line of 27 pixels moves by 53 / 2 = 26.
  EXPECT_EQ(centred.top - top.top, (80 - line) / 2);
}

TEST_F(WindowText, EveryThreadDrawsTheSamePicture) {
  const WindowRect rect{0, 0, 240, 80};
  // Three scripts in one text, so that each thread has to go through more than one face.
  const std::string text = "中文 Latin " + std::string(kUyghur);
  const WindowImage here = drawn(text, segoe(), rect, kDtWordBreak);
  // Sized before the threads start, so each writes to an element of its own that doesn't move.
  std::vector<WindowImage> there(4);
  {
    // A jthread joins when it is destroyed, so the end of this block waits for all four pictures
    // before they are compared.
    std::vector<std::jthread> threads;
    for (WindowImage& image : there) {
      threads.emplace_back([&] {
        for (int i = 0; i < 3; ++i) image = drawn(text, segoe(), rect, kDtWordBreak);
      });
    }
  }
  for (const WindowImage& image : there) EXPECT_EQ(image, here);
}

TEST_F(WindowText, SamplesAtTwoDpis) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "edit-text";
  std::filesystem::create_directories(folder);
  struct Sample {
    std::string_view name;
    std::string_view family;
    std::string_view text;
    std::uint32_t format;
  };
  const Sample samples[] = {
      {"latin", "Segoe UI", "Translate & type: the quick brown fox", kDtSingleLine | kDtEndEllipsis},
      {"cjk", "Microsoft YaHei", "请输入要翻译的文字，按回车键翻译", kDtWordBreak},
      {"tibetan", "Noto Serif Tibetan", "བོད་ཀྱི་སྐད་ཡིག་འདི་ནས་འབྲི་རོགས།", kDtWordBreak},
      {"uyghur", "Noto Naskh Arabic", "تەرجىمە قىلىدىغان تېكىستنى كىرگۈزۈڭ", kDtWordBreak | kDtRight | kDtRtlReading},
      {"mongolian-cyrillic", "Segoe UI", "Орчуулах текстээ оруулна уу", kDtWordBreak},
  };
  for (const std::uint32_t dpi : {96U, 144U}) {
    // An em of 14 pixels at 96 dpi and 21 at 144; the picture grows likewise from 220 × 60 to 330
    // × 90.
    const auto em = static_cast<std::int32_t>(std::lround(dpi * 14.0 / 96.0));
    const auto width = static_cast<std::int32_t>(220 * dpi / 96);
    const auto height = static_cast<std::int32_t>(60 * dpi / 96);
    for (const Sample& sample : samples) {
      // The inset of 4 pixels is the same at both sizes: at 96 dpi the text runs from x = 4 to
      // 216.
      const WindowRect rect{4, 4, width - 4, height - 4};
      const WindowImage picture =
          drawn(sample.text, FontDescription{std::string(sample.family), -em, 400, false}, rect, sample.format,
                rgb(0x40, 0x40, 0x40), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
      // Only the presence of ink is checked; how the letters look is left to whoever opens the
      // pictures.
      EXPECT_FALSE(ink_box(picture).empty()) << sample.name << " at " << dpi;
      const std::string path = (folder / (std::string(sample.name) + "-" + std::to_string(dpi) + ".png")).string();
      EXPECT_TRUE(write_window_image_png(picture, path)) << path;
    }
  }
}

TEST(WindowTextRemoved, NothingIsDrawnAndMetricsGoBackToProportions) {
  // This test has no fixture to set the services up or take them down, so it removes them itself
  // and doesn't depend on which test ran before.
  remove_window_text_services();
  const FontHandle font = create_font("Segoe UI", -20, 400, false);
  // Worked out from the requested 20 pixels without opening a font: 16 and 4 share the height.
  EXPECT_EQ(font_metrics(font), (FontMetrics{20, 16, 4, 10, 0}));
  WhitePicture picture(40, 20);
  WindowRect rect{0, 0, 40, 20};
  // A height of 0 tells the caller that no text was laid out. Filling still works without the
  // services, so the picture is white and ink_box finds nothing.
  EXPECT_EQ(draw_text(picture.dc(), "x", rect, 0, font), 0);
  EXPECT_TRUE(ink_box(picture.image()).empty());
  (void)delete_font(font);
}

}  // namespace
}  // namespace tavn
