// SPDX-License-Identifier: Apache-2.0
#include "ui/text_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_family_name.h"
#include "gfx/window_text_services.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "temp_dir/temp_dir.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::TempDir;

// Checks what apply_native_edit_font gives a native edit for a language and a DPI, and the hint
// that draw_edit_hint paints into an empty edit. NativeEditFont sets up a parent, an edit whose
// font and paint messages are counted, and a folder of font files; EditHint adds the comparing of
// window pictures taken before and after drawing. The NativeEditFonts value carries loaded files,
// family names and made fonts from one call to the next, so much of the checking is about what a
// second call does not do again. release_native_fonts empties it.
constexpr std::uint32_t kRtlExStyles = kWsExRtlReading | kWsExRight;

std::uint32_t ex_style_of(WindowHandle window) {
  return static_cast<std::uint32_t>(get_window_long(window, WindowLong::ExStyle));
}
// Asks the control itself through WM_GETFONT and not the cache, so the tests see what the edit
// really uses.
FontHandle font_of_edit(WindowHandle edit) {
  return FontHandle{static_cast<std::uint64_t>(send_message(edit, kWmGetFont, 0, 0))};
}
// The message carries a bare pointer to the text. Sending is synchronous, so the string has to
// live only until the call returns.
void set_text(WindowHandle window, const std::string& text) {
  (void)send_message(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
}
// How many fonts were made since: each make takes the next handle.
std::uint64_t next_font_value() {
  // The probe uses up one value itself, so two calls with nothing made between them differ by
  // exactly one. If the first gives 7, the second gives 8, or 9 when a font was made in between.
  // That is why the tests compare with before + 1.
  const FontHandle probe = create_font("probe", -1, 400, false);
  (void)delete_font(probe);
  return probe.value;
}

class NativeEditFont : public ::testing::Test {
 protected:
  // The order matters: the edit class must be registered before make_edit() uses it, and the
  // parent must exist before its child. The subclass goes on last, so messages sent while the edit
  // is being made are not counted.
  void SetUp() override {
    register_system_controls();
    (void)register_class(WindowClass{"NativeEditFontParent", {}});
    CreateWindowParams parent;
    parent.class_name = "NativeEditFontParent";
    parent.style = kWsPopup | kWsVisible;
    parent.width = 400;
    parent.height = 200;
    parent_ = create_window_ex(parent).value_or(WindowHandle{});
    edit_ = make_edit(0);
    (void)set_window_subclass(
        edit_,
        [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
          if (m == kWmSetFont) ++set_fonts_;
          if (m == kWmPaint) ++paints_;
          // Counted messages are still passed on, so the edit takes its font and paints as usual.
          return def_subclass_proc(w, m, wp, lp);
        },
        1, 0);
    // These files go into good_, the folder that fonts_ loads from. The families expected for Zh
    // and Latin are not among them and have to come from the installed fonts.
    for (const std::string_view name : {"Himalaya-I.ttf", "OrhonChaganTig.ttf", "NotoNaskhArabic-Regular.ttf"}) {
      std::filesystem::copy_file(testdata::build_installation_font(name), good_.file(std::string(name)));
    }
    testdata::FontFolders& folders = folders_;
    testdata::install_every_debian_font(folders);
    install_window_text_services([this] { return folders_.store(text_log_); });
  }
  // The text services go while folders_ and text_log_, which their callback uses, still exist.
  // Destroying the parent destroys its child edits too, including those a test made with
  // make_edit().
  void TearDown() override {
    release_native_fonts(fonts_);
    remove_window_text_services();
    (void)destroy_window(parent_);
  }

  // Queued messages are handled before the edit is handed back, so its first paint is not taken
  // for the effect of a later call. The counting subclass is on edit_ alone; other edits made here
  // are not counted.
  WindowHandle make_edit(std::uint32_t style) {
    CreateWindowParams params;
    params.class_name = std::string(kEditClass);
    params.style = kWsChild | kWsVisible | style;
    params.x = 10;
    params.y = 10;
    params.width = 200;
    params.height = (style & kEsMultiline) != 0 ? 80 : 30;
    params.parent = parent_;
    const auto made = create_window_ex(params);
    (void)process_queued_messages();
    return made.value_or(WindowHandle{});
  }
  std::size_t load_failures() { return log_.count(LogLevel::Error, kNativeFontLoadFailed); }

  TempDir good_;
  TempDir broken_;
  testdata::FontFolders folders_;
  CapturedLog text_log_;
  CapturedLog log_;
  // Holds on to log_, so it has to be declared after it: members are built in order of declaration
  // and destroyed in reverse.
  ScopedUiLog scoped_log_{log_};
  // Takes its folder from good_, which must therefore be declared earlier.
  NativeEditFonts fonts_{.fonts_dir = good_.path(), .added = {}, .families = {}, .created = {}};
  WindowHandle parent_;
  WindowHandle edit_;
  int set_fonts_ = 0;
  int paints_ = 0;
};

TEST_F(NativeEditFont, EachScriptGetsItsFontAtFourteenPixelsPerNinetySixDpi) {
  struct Case {
    Language language;
    std::uint32_t dpi;
    std::string family;
    std::int32_t height;
  };
  // A font is asked for by family name, which need not resemble the file name: Himalaya-I.ttf
  // holds "Noto Serif Tibetan" here. The expected names are therefore read from the files.
  const std::string tibetan = font_family_name(good_.file("Himalaya-I.ttf")).value_or("?");
  const std::string mongolian = font_family_name(good_.file("OrhonChaganTig.ttf")).value_or("?");
  const std::string arabic = font_family_name(good_.file("NotoNaskhArabic-Regular.ttf")).value_or("?");
  EXPECT_EQ(tibetan, "Noto Serif Tibetan");
  EXPECT_EQ(arabic, "Noto Naskh Arabic");
  // Heights are negative because Win32 reads a negative value as the character height and a
  // positive one as the cell height. 14 * 120 / 96 is 17.5, which rounds to 18. A DPI of 0 would
  // give 0, which Win32 takes as a default size, so the height stops at 1.
  const Case cases[] = {
      {Language::Zh, 96, "Microsoft YaHei", -14},   {Language::Latin, 144, "Segoe UI", -21},
      {Language::MnCyrl, 120, "Segoe UI", -18},     {Language::Bo, 96, tibetan, -14},
      {Language::Mvf, 192, mongolian, -28},         {Language::Ug, 96, arabic, -14},
      {Language::KkArab, 96, arabic, -14},          {Language::Latin, 0, "Segoe UI", -1},
      {Language::Zh, 100, "Microsoft YaHei", -15},  // 14.58 rounds up
  };
  for (const Case& c : cases) {
    apply_native_edit_font(fonts_, edit_, c.language, c.dpi);
    const auto font = font_of(font_of_edit(edit_));
    ASSERT_TRUE(font) << language_code(c.language);
    EXPECT_EQ(font->family, c.family) << language_code(c.language);
    EXPECT_EQ(font->height, c.height) << language_code(c.language) << " at " << c.dpi;
    EXPECT_EQ(font->weight, 400);
  }
  // The three files were added to the process, once each.
  EXPECT_EQ(fonts_.added.size(), 3U);
  const std::vector<std::string> added = private_fonts();
  // Win32 counts the adds of a font file and wants a remove for each, so a second add would leave
  // the file behind after release.
  for (const std::string& path : fonts_.added) EXPECT_EQ(std::count(added.begin(), added.end(), path), 1) << path;
  EXPECT_EQ(load_failures(), 0U);
}

TEST_F(NativeEditFont, AFontIsMadeOncePerScriptAndHeightAndNotSentAgain) {
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  const FontHandle first = font_of_edit(edit_);
  EXPECT_EQ(set_fonts_, 1);
  const std::uint64_t before = next_font_value();
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  EXPECT_EQ(next_font_value(), before + 1) << "no second font was made";
  EXPECT_EQ(font_of_edit(edit_), first);
  EXPECT_EQ(set_fonts_, 1) << "the edit had the font already";
  EXPECT_EQ(fonts_.created.size(), 1U);

  // Another edit takes the same font, with a WM_SETFONT of its own.
  const WindowHandle other = make_edit(0);
  apply_native_edit_font(fonts_, other, Language::Ug, 96);
  // The handle is shared between edits, so the font belongs to fonts_ and not to the edit that
  // first asked for it.
  EXPECT_EQ(font_of_edit(other), first);
  EXPECT_EQ(fonts_.created.size(), 1U);
  // Another height is another font.
  apply_native_edit_font(fonts_, edit_, Language::Ug, 144);
  EXPECT_NE(font_of_edit(edit_), first);
  // The font of the old height stays in the cache, because the other edit is still using it.
  EXPECT_EQ(fonts_.created.size(), 2U);
}

TEST_F(NativeEditFont, ArabicScriptsReadRightToLeftAndOthersDoNot) {
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  // Comparing with the whole mask asks for both styles; a test for non-zero would accept one of
  // them.
  EXPECT_EQ(ex_style_of(edit_) & kRtlExStyles, kRtlExStyles);
  // The same edit goes back and forth between scripts, so the styles must be taken off as well as
  // put on.
  apply_native_edit_font(fonts_, edit_, Language::Zh, 96);
  EXPECT_EQ(ex_style_of(edit_) & kRtlExStyles, 0U);
  apply_native_edit_font(fonts_, edit_, Language::KkArab, 96);
  EXPECT_EQ(ex_style_of(edit_) & kRtlExStyles, kRtlExStyles);
  apply_native_edit_font(fonts_, edit_, Language::Latin, 96);
  EXPECT_EQ(ex_style_of(edit_) & kRtlExStyles, 0U);
}

TEST_F(NativeEditFont, TheEditRepaintsOnlyWhenItsStylesChanged) {
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  (void)process_queued_messages();
  // Reset after the queue is empty, because the first call changed the styles and its repaint
  // would count otherwise.
  paints_ = 0;
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  (void)process_queued_messages();
  EXPECT_EQ(paints_, 0) << "nothing changed";

  // Styles taken away behind its back come back, and the edit repaints with them.
  (void)set_window_long(edit_, WindowLong::ExStyle, static_cast<std::intptr_t>(ex_style_of(edit_) & ~kRtlExStyles));
  (void)process_queued_messages();
  paints_ = 0;
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  (void)process_queued_messages();
  EXPECT_EQ(ex_style_of(edit_) & kRtlExStyles, kRtlExStyles);
  EXPECT_EQ(paints_, 1);
  // The styles are checked apart from the font: they were restored although the font was already
  // right and was not sent again.
  EXPECT_EQ(set_fonts_, 1);
}

TEST_F(NativeEditFont, AFileThatDoesNotLoadIsReportedOnceAndTheEditKeepsItsFont) {
  // Two kinds of failure are covered: this file exists but is no font, while the Arabic one is
  // missing from the folder altogether.
  testdata::write_file(broken_.file("Himalaya-I.ttf"), "not a font at all");
  NativeEditFonts broken{.fonts_dir = broken_.path(), .added = {}, .families = {}, .created = {}};
  const FontHandle own = create_font("Segoe UI", -12, 400, false);
  (void)send_message(edit_, kWmSetFont, own.value, 0);
  // Giving the edit its own font sent a WM_SETFONT, which must not be counted below.
  set_fonts_ = 0;
  const std::uint64_t before = next_font_value();
  for (int i = 0; i < 3; ++i) {
    apply_native_edit_font(broken, edit_, Language::Bo, 96);
    apply_native_edit_font(broken, edit_, Language::Ug, 96);  // missing from the folder
  }
  EXPECT_EQ(font_of_edit(edit_), own);
  EXPECT_EQ(set_fonts_, 0);
  EXPECT_EQ(next_font_value(), before + 1) << "no font was made";
  const auto errors = log_.lines(LogLevel::Error);
  // Six calls, two reports: a failure is reported once per file, not once per call.
  ASSERT_EQ(errors.size(), 2U);
  EXPECT_EQ(errors[0], std::string(kNativeFontLoadFailed) + broken_.file("Himalaya-I.ttf").string());
  EXPECT_EQ(errors[1], std::string(kNativeFontLoadFailed) + broken_.file("NotoNaskhArabic-Regular.ttf").string());
  // The failure is remembered as an entry that holds no family, which tells a file that was tried
  // from one that was not. at() would throw if the entry were missing.
  EXPECT_FALSE(broken.families.at("Himalaya-I.ttf"));
  EXPECT_TRUE(broken.added.empty());
  EXPECT_TRUE(broken.created.empty());
  // A system family still works from the same state.
  apply_native_edit_font(broken, edit_, Language::Zh, 96);
  EXPECT_EQ(font_of(font_of_edit(edit_))->family, "Microsoft YaHei");
  // TearDown releases fonts_ alone, so this local state has to be released here.
  release_native_fonts(broken);
  (void)delete_font(own);
}

TEST_F(NativeEditFont, AFontThatCannotBeMadeIsReportedAndTriedAgainNextTime) {
  const FontHandle own = create_font("Segoe UI", -12, 400, false);
  (void)send_message(edit_, kWmSetFont, own.value, 0);
  set_fonts_ = 0;
  // Scripted after the test's own font is made, since the next font creation uses up the failure.
  // The retry below then succeeds without any reset.
  script_call_failure(FailingCall::CreateFont, 0);
  apply_native_edit_font(fonts_, edit_, Language::Zh, 96);
  EXPECT_EQ(font_of_edit(edit_), own);
  EXPECT_EQ(set_fonts_, 0);
  // Unlike a file that does not load, a font that cannot be made leaves no entry, so the failure
  // does not last.
  EXPECT_TRUE(fonts_.created.empty());
  const auto errors = log_.lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0], std::string(kNativeFontCreateFailed) + "Microsoft YaHei");
  // Nothing was remembered: the next call makes the font.
  apply_native_edit_font(fonts_, edit_, Language::Zh, 96);
  EXPECT_EQ(font_of(font_of_edit(edit_))->family, "Microsoft YaHei");
  EXPECT_EQ(set_fonts_, 1);
  // TearDown releases fonts_ once more, so releasing has to work on a state that is already empty.
  release_native_fonts(fonts_);
  (void)delete_font(own);
}

TEST_F(NativeEditFont, ReleasingDeletesTheFontsAndTakesTheFilesOut) {
  apply_native_edit_font(fonts_, edit_, Language::Bo, 96);
  apply_native_edit_font(fonts_, edit_, Language::Zh, 96);
  // Copies, because the release empties the containers and the old handles and paths are needed to
  // check what became of them.
  const auto created = fonts_.created;
  const auto added = fonts_.added;
  ASSERT_EQ(created.size(), 2U);
  // Two fonts but one file: Bo needs the Tibetan file, while Zh uses a system family.
  ASSERT_EQ(added.size(), 1U);
  release_native_fonts(fonts_);
  for (const auto& [key, font] : created) EXPECT_FALSE(font_of(font));
  const auto still = private_fonts();
  EXPECT_EQ(std::find(still.begin(), still.end(), added[0]), still.end());
  EXPECT_TRUE(fonts_.created.empty());
  EXPECT_TRUE(fonts_.added.empty());
  EXPECT_TRUE(fonts_.families.empty());
  // Used again, the fonts are loaded and made afresh.
  apply_native_edit_font(fonts_, edit_, Language::Bo, 96);
  EXPECT_EQ(fonts_.added, added);
  EXPECT_EQ(load_failures(), 0U);
}

class EditHint : public NativeEditFont {
 protected:
  WindowImage picture(WindowHandle edit) {
    (void)process_queued_messages();
    // Pending paints are handled first, so they are part of this picture and not mistaken for the
    // hint. Pictures taken after the hint read window_frame directly, because a paint handled in
    // between could cover it.
    return window_frame(edit)->image;
  }
  // The columns where the picture differs from the one before the hint.
  static std::pair<std::int32_t, std::int32_t> changed_columns(const WindowImage& before, const WindowImage& after) {
    // The result is half-open: changes in columns 12 to 40 give {12, 41}, so right may equal the
    // right edge of a rectangle. With no change the starting values come back and left is greater
    // than right. Both pictures must have the same size, because after's width indexes both.
    std::int32_t left = INT32_MAX;
    std::int32_t right = INT32_MIN;
    for (std::uint32_t y = 0; y < after.height; ++y) {
      for (std::uint32_t x = 0; x < after.width; ++x) {
        if (before.words[y * after.width + x] == after.words[y * after.width + x]) continue;
        left = std::min<std::int32_t>(left, x);
        right = std::max<std::int32_t>(right, x + 1);
      }
    }
    return {left, right};
  }
  static constexpr Color kGrey{0.5F, 0.25F, 0.75F, 1.0F};
  // 127.5 becomes 0x80, 63.75 becomes 0x40 and 191.25 becomes 0xBF, below an opaque alpha byte.
  // The three channels differ, so a swapped order would show.
  static constexpr std::uint32_t kGreyWord = 0xFF8040BFU;  // 0.5, 0.25, 0.75 of 255, rounded
};

TEST_F(EditHint, AnEmptyEditShowsTheHintInItsColour) {
  apply_native_edit_font(fonts_, edit_, Language::Latin, 96);
  const WindowImage before = picture(edit_);
  draw_edit_hint(edit_, "Type here", kGrey);
  const WindowImage after = window_frame(edit_)->image;
  ASSERT_NE(after, before);
  // One pixel of the exact colour is enough, as the edges of glyphs may be blended with the
  // background.
  EXPECT_NE(std::find(after.words.begin(), after.words.end(), kGreyWord), after.words.end());
  WindowRect format;
  (void)send_message(edit_, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&format));
  const auto [left, right] = changed_columns(before, after);
  // EM_GETRECT gives the rectangle the edit lays its own text out in, so the hint must begin where
  // typed text would. The three pixels allow for the blank space at the left of the first glyph.
  EXPECT_GE(left, format.left);
  EXPECT_LE(left, format.left + 3);
  EXPECT_LE(right, format.right);
}

TEST_F(EditHint, NothingIsDrawnOverTextOrForAnEmptyHint) {
  apply_native_edit_font(fonts_, edit_, Language::Latin, 96);
  const WindowImage blank = picture(edit_);
  draw_edit_hint(edit_, "", kGrey);
  EXPECT_EQ(window_frame(edit_)->image, blank);
  set_text(edit_, "typed");
  // Taken again after the text is set, because the text itself changes the picture.
  const WindowImage typed = picture(edit_);
  draw_edit_hint(edit_, "Type here", kGrey);
  EXPECT_EQ(window_frame(edit_)->image, typed);
}

TEST_F(EditHint, ARightAlignedEditShowsTheHintAtItsRight) {
  apply_native_edit_font(fonts_, edit_, Language::Ug, 96);
  const WindowImage before = picture(edit_);
  draw_edit_hint(edit_, "تېكىست كىرگۈزۈڭ", kGrey);
  WindowRect format;
  (void)send_message(edit_, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&format));
  const auto [left, right] = changed_columns(before, window_frame(edit_)->image);
  EXPECT_GE(right, format.right - 3);
  EXPECT_LE(right, format.right);
  // Reaching the right edge is not enough, as a hint filling the whole line would do so too. A
  // clear gap on the left shows that it was aligned.
  EXPECT_GT(left, format.left + 20);
}

TEST_F(EditHint, AnEditWithTheRightAlignedStyleShowsTheHintAtItsRightToo) {
  // Latin leaves the right-to-left styles off, so ES_RIGHT is the one thing here that can move the
  // hint to the right.
  const WindowHandle right_styled = make_edit(kEsRight);
  apply_native_edit_font(fonts_, right_styled, Language::Latin, 96);
  const WindowImage before = picture(right_styled);
  draw_edit_hint(right_styled, "Type here", kGrey);
  WindowRect format;
  (void)send_message(right_styled, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&format));
  const auto [left, right] = changed_columns(before, window_frame(right_styled)->image);
  EXPECT_GE(right, format.right - 3);
  EXPECT_LE(right, format.right);
  EXPECT_GT(left, format.left + 20);
}

TEST_F(EditHint, ALongHintWrapsInAMultiLineEditAndIsCutInASingleLineOne) {
  const std::string hint = "Enter the text to translate, then press Enter to translate it";
  const WindowHandle multi = make_edit(kEsMultiline);
  apply_native_edit_font(fonts_, multi, Language::Latin, 96);
  apply_native_edit_font(fonts_, edit_, Language::Latin, 96);
  const WindowImage multi_before = picture(multi);
  const WindowImage single_before = picture(edit_);
  draw_edit_hint(multi, hint, kGrey);
  draw_edit_hint(edit_, hint, kGrey);
  const WindowImage multi_after = window_frame(multi)->image;
  const WindowImage single_after = window_frame(edit_)->image;
  const std::int32_t line = font_metrics(font_of_edit(multi))->height;
  // Finds the lowest row that the hint changed, counted from the top of the picture.
  std::int32_t lowest = 0;
  for (std::uint32_t y = 0; y < multi_after.height; ++y) {
    for (std::uint32_t x = 0; x < multi_after.width; ++x) {
      if (multi_after.words[y * multi_after.width + x] != multi_before.words[y * multi_after.width + x]) {
        lowest = static_cast<std::int32_t>(y);
      }
    }
  }
  // One line of text near the top would end at about one font height, so a change further down
  // means the text wrapped.
  EXPECT_GT(lowest, line) << "the hint went on to a second line";
  WindowRect format;
  (void)send_message(edit_, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&format));
  // The hint is far longer than the 200 pixel edit, so it must be cut at the text rectangle and
  // not run into the margin.
  EXPECT_LE(changed_columns(single_before, single_after).second, format.right);

  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "edit-text";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(write_window_image_png(multi_after, (folder / "hint-multi-line-96.png").string()));
  EXPECT_TRUE(write_window_image_png(single_after, (folder / "hint-single-line-96.png").string()));
}

TEST_F(EditHint, HintedEditsAtTwoDpisAreWrittenToBeLookedAt) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "edit-text";
  std::filesystem::create_directories(folder);
  struct Sample {
    std::string_view name;
    Language language;
    std::string_view hint;
  };
  const Sample samples[] = {{"latin", Language::Latin, "Type text to translate"},
                            {"zh", Language::Zh, "输入要翻译的文字"},
                            {"bo", Language::Bo, "ཡིག་འབྲུ་འབྲི་རོགས།"},
                            {"ug", Language::Ug, "تەرجىمە قىلىدىغان تېكىست"},
                            {"mn_cyrl", Language::MnCyrl, "Орчуулах текст"}};
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const Sample& sample : samples) {
      // A fresh edit per sample keeps one script's styles and hint out of the next picture. It is
      // then scaled with the DPI: 220 by 50 at 96 becomes 330 by 75 at 144.
      const WindowHandle edit = make_edit(kEsMultiline);
      (void)set_window_pos(edit, ZPlace::Keep, 0, 0, static_cast<std::int32_t>(220 * dpi / 96),
                           static_cast<std::int32_t>(50 * dpi / 96), kSwpNoZOrder | kSwpNoActivate);
      apply_native_edit_font(fonts_, edit, sample.language, dpi);
      const WindowImage before = picture(edit);
      draw_edit_hint(edit, sample.hint, kGrey);
      const WindowImage after = window_frame(edit)->image;
      EXPECT_NE(after, before) << sample.name << " at " << dpi;
      // The DPI is part of the name, as in hint-ug-144.png, so the second round does not overwrite
      // the first.
      const auto path = folder / ("hint-" + std::string(sample.name) + "-" + std::to_string(dpi) + ".png");
      EXPECT_TRUE(write_window_image_png(after, path.string()));
      (void)destroy_window(edit);
    }
  }
}

}  // namespace
}  // namespace tavn
