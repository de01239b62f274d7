// SPDX-License-Identifier: Apache-2.0
// Edits painted with the service's text painter under a parent that answers WM_CTLCOLOREDIT in
// light and dark colours: a Latin input with a selection and a right-to-left Uyghur one, written
// as PNGs into TAVN_TEST_OUTPUT_DIR/edit-control/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/window_text_services.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Runs one scenario per colour scheme through the window system: a parent window and two edits are
// created, given text, redrawn and read back as images, whose pixels are checked before the
// pictures are written. The fixture supplies the fonts and text services and registers the
// parent's class. The parent's procedure and the test share the current scheme through a fixture
// member, so it has to be set before the windows paint. Checks are made against the scheme's own
// colours, converted to the layout of the image words.
constexpr std::string_view kParentClass = "EditPicturesParent";

struct Scheme {
  // Goes into the failure messages and the names of the PNG files, so it has to differ between
  // schemes or one picture would overwrite the other.
  const char* name;
  std::uint32_t surface;  // the parent around the edits
  std::uint32_t input;    // the edits' background
  std::uint32_t text;
};
constexpr Scheme kSchemes[] = {
    {"light", rgb(0xF3, 0xF3, 0xF3), rgb(0xFF, 0xFF, 0xFF), rgb(0x1F, 0x1F, 0x1F)},
    {"dark", rgb(0x20, 0x20, 0x20), rgb(0x2B, 0x2D, 0x33), rgb(0xEE, 0xEE, 0xEE)},
};

// Swaps the lowest and the third byte, keeps the middle one and sets alpha to 255, turning a
// colour with red lowest into a word with blue lowest. For example, 0x00332D2B becomes 0xFF2B2D33.
constexpr std::uint32_t word_of(std::uint32_t colour) {
  return 0xFF000000U | ((colour & 0xFFU) << 16) | (colour & 0xFF00U) | ((colour >> 16) & 0xFFU);
}

// The columns where a row band of the picture holds anything but the background.
struct Ink {
  // Both columns are inclusive, and -1 means that no ink was found.
  std::int32_t left = -1;
  std::int32_t right = -1;
  bool any() const { return left >= 0; }
};
// Scans rows from top up to but not including bottom, which must not exceed the image's height, as
// nothing here checks it. A word that differs from the background in any way counts, so faint
// glyph edges widen the range too.
Ink ink_in(const WindowImage& image, std::int32_t top, std::int32_t bottom, std::uint32_t background) {
  Ink ink;
  for (std::int32_t y = top; y < bottom; ++y) {
    for (std::int32_t x = 0; x < static_cast<std::int32_t>(image.width); ++x) {
      if (image.words[static_cast<std::size_t>(y) * image.width + x] == word_of(background)) continue;
      ink.left = ink.left < 0 ? x : std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

class EditPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::install_every_debian_font(folders_);
    // The callback reads the fixture's font folders and log when it is called, so the services
    // must be removed before the fixture goes away; TearDown does that.
    install_window_text_services([this] { return folders_.store(log_); });
    register_system_controls();
    ASSERT_TRUE(register_class(WindowClass{std::string(kParentClass),
                                           [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                             return parent_procedure(w, m, wp, lp);
                                           }}));
  }
  void TearDown() override {
    (void)set_focus(WindowHandle{});
    (void)unregister_class(kParentClass);
    remove_window_text_services();
  }

  // Supplies the colours for the edits, paints the area around them and leaves other messages to
  // the default procedure.
  std::intptr_t parent_procedure(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam) {
    if (message == kWmCtlColorEdit) {
      const DeviceContext dc{wparam};
      (void)set_text_color(dc, scheme_.text);
      (void)set_dc_brush_color(dc, scheme_.input);
      // The returned brush stands for whatever brush colour the device context holds, so the
      // colour has to be set on that same context first.
      return kDcBrush;
    }
    if (message == kWmPaint) {
      const PaintStruct paint = begin_paint(window);
      (void)fill_rect(paint.dc, get_client_rect(window).value_or(WindowRect{}), scheme_.surface);
      end_paint(window, paint);
      return 0;
    }
    return def_window_proc(window, message, wparam, lparam);
  }

  // Turns the edges of a rectangle into a position and a size: 10, 10, 330, 66 becomes 320 wide
  // and 56 high at 10, 10. A window that cannot be created comes back as an empty handle.
  WindowHandle make(std::string_view class_name, std::uint32_t style, std::uint32_t ex_style, WindowRect place,
                    WindowHandle parent = {}) {
    CreateWindowParams params;
    params.class_name = std::string(class_name);
    params.style = style;
    params.ex_style = ex_style;
    params.x = place.left;
    params.y = place.top;
    params.width = place.width();
    params.height = place.height();
    params.parent = parent;
    return create_window_ex(params).value_or(WindowHandle{});
  }

  testdata::FontFolders folders_;
  testdata::CapturedLog log_;
  Scheme scheme_ = kSchemes[0];
};

TEST_F(EditPictures, LatinAndUyghurInputsInLightAndDarkColours) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "edit-control";
  std::filesystem::create_directories(folder);
  for (const Scheme& scheme : kSchemes) {
    // Set before the windows exist, because the parent's procedure reads it whenever it paints or
    // is asked for colours.
    scheme_ = scheme;
    const WindowHandle parent = make(kParentClass, kWsPopup | kWsVisible, 0, {0, 0, 340, 130});
    const std::uint32_t input_style = kWsChild | kWsVisible | kWsTabStop | kEsMultiline | kEsAutoVscroll;
    const WindowHandle latin = make(kEditClass, input_style, 0, {10, 10, 330, 66}, parent);
    const WindowHandle uyghur = make(kEditClass, input_style, kWsExRight | kWsExRtlReading, {10, 76, 330, 120}, parent);
    const FontHandle font = create_font("Segoe UI", -18, 400, false);
    for (const WindowHandle edit : {latin, uyghur}) (void)send_message(edit, kWmSetFont, font.value, 0);
    // The first line has 25 characters and the line break two more, so "selected" starts at 27 and
    // its 8 characters end at 35. The selection set below relies on these numbers and must follow
    // a change to this text.
    ASSERT_TRUE(set_edit_text(latin, u"Tavn Type translates this\r\nselected words here"));
    ASSERT_TRUE(set_edit_text(uyghur, u"\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5"));
    (void)set_focus(latin);
    (void)send_message(latin, kEmSetSel, 27, 35);  // "selected" on the second line
    (void)process_queued_messages();
    // Redrawing comes after the queued messages are handled, so the frames read below show the
    // final text, font and selection.
    for (const WindowHandle w : {parent, latin, uyghur}) ASSERT_TRUE(redraw_window(w));

    // The distance from one line to the next. It splits the picture into the first line's rows and
    // those below, which keeps the selection on the second line out of the first line's ink.
    const auto line_height = font_metrics(font)->height + font_metrics(font)->external_leading;
    const WindowImage latin_picture = window_frame(latin)->image;
    const WindowImage uyghur_picture = window_frame(uyghur)->image;
    // The background is the DC brush colour the parent chose.
    EXPECT_EQ(latin_picture.words.front(), word_of(scheme.input)) << scheme.name;
    EXPECT_EQ(uyghur_picture.words.back(), word_of(scheme.input)) << scheme.name;
    // The Latin line starts at the left; the Uyghur one ends at the right and starts well inside.
    const Ink first_line = ink_in(latin_picture, 0, line_height, scheme.input);
    ASSERT_TRUE(first_line.any()) << scheme.name;
    EXPECT_LT(first_line.left, 6) << scheme.name;
    // The edit is 320 wide, so this shows that the line is not stretched or pushed to the right
    // edge.
    EXPECT_LT(first_line.right, 300) << scheme.name;
    const Ink rtl_line = ink_in(uyghur_picture, 0, line_height, scheme.input);
    ASSERT_TRUE(rtl_line.any()) << scheme.name;
    EXPECT_GT(rtl_line.right, 300) << scheme.name;
    EXPECT_GT(rtl_line.left, 150) << scheme.name;
    // Some of the ink is the text colour itself.
    const auto& words = latin_picture.words;
    // Glyph edges are blended with the background, so one exact match within the first line's rows
    // is enough.
    EXPECT_NE(std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(line_height) * latin_picture.width,
                        word_of(scheme.text)),
              words.begin() + static_cast<std::ptrdiff_t>(line_height) * latin_picture.width)
        << scheme.name;
    // The selection band: the background inverted under the selected word of the second line.
    const std::uint32_t band = word_of(scheme.input) ^ 0x00FFFFFFU;
    EXPECT_NE(std::find(words.begin() + static_cast<std::ptrdiff_t>(line_height) * latin_picture.width, words.end(),
                        band),
              words.end())
        << scheme.name;

    const auto whole = compose_window_image(parent);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->words[0], word_of(scheme.surface)) << scheme.name;
    // The Latin edit sits at 10, 10 in the parent, so the parent's pixel 12, 12 is the edit's own
    // pixel 2, 2; 320 is the edit's width.
    EXPECT_EQ(whole->words[std::size_t{12} * whole->width + 12], latin_picture.words[std::size_t{2} * 320 + 2])
        << scheme.name;
    const std::string name = std::string("inputs-") + scheme.name + ".png";
    EXPECT_TRUE(write_window_image_png(*whole, (folder / name).string())) << name;
    // Saves the right-to-left edit on its own as well, without the parent around it.
    EXPECT_TRUE(write_window_frame_png(uyghur, (folder / (std::string("uyghur-") + scheme.name + ".png")).string()));

    (void)set_focus(WindowHandle{});
    (void)destroy_window(parent);
    (void)delete_font(font);
  }
}

}  // namespace
}  // namespace tavn
