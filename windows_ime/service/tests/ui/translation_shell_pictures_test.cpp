// SPDX-License-Identifier: Apache-2.0
// The translation window as one picture: translate and AI mode, a right-to-left Uyghur interface
// and a traditional Mongolian result in columns, light and dark, at 96 and 144 DPI. On the
// generated fonts each is compared pixel for pixel with its recorded golden (TAVN_UPDATE_GOLDENS=1
// records them anew); on Debian's fonts the same pictures are written to
// TAVN_TEST_OUTPUT_DIR/translation-shell for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../render/golden_pictures.h"
#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"
#include "gfx/translation_shell/translation_shell.h"
#include "translation_layout_fixture.h"

namespace tavn {
namespace {

using K = TranslationControl;

// Uyghur labels for the rtl-ug scene. The status text is not assigned here, so that scene keeps
// the default of TranslationStrings, unlike the two English scenes that set one.
TranslationStrings uyghur_strings() {
  TranslationStrings s;
  s.title = "تەرجىمە";
  s.tab_translate = "تەرجىمە";
  s.tab_ai = "AI";
  s.mode_text = "تېكىست";
  s.mode_voice = "ئاۋاز";
  s.mode_image = "رەسىم";
  s.source_label = "ئاپتوماتىك";
  s.target_label = "ئۇيغۇرچە";
  s.swap = "ئالماشتۇر";
  s.close = "تاقا";
  s.mic = "سۆزلە";
  s.screenshot = "ئېكران";
  s.clear = "تازىلا";
  s.auto_hint = "يازغانسېرى تەرجىمە قىلىدۇ";
  s.translate = "تەرجىمە قىل";
  s.ai_actions = {"سىلىقلا", "تۈزەت", "كېڭەيت", "قىسقارت", "داۋاملاشتۇر", "قايتا يېز", "خەنزۇچىغا", "سوئال"};
  s.ai_run = "ئىجرا";
  s.sign_in = "كىرىش";
  s.account_badge = "كىرگەن";
  s.ai_input_label = "تېكىستىڭىز";
  s.ai_result_label = "نەتىجە";
  s.recognized_label = "تونۇلغان تېكىست";
  s.result_placeholder = "تېخى نەتىجە يوق";
  s.copy = "كۆچۈر";
  s.insert = "قىستۇر";
  s.recents_title = "يېقىنقىلار";
  s.recents_hint = "قوش چېكىپ قايتا ئىشلىتىڭ";
  s.clear_recents = "تازىلا";
  return s;
}

// One picture's input apart from density and palette. The name becomes the start of the file name,
// so it must differ from scene to scene, or two scenes would share one golden. The dpi in the
// snapshot is filled in later by for_every_picture.
struct Scene {
  const char* name;
  TranslationStrings strings;
  ShellSnapshot snapshot;
};

// Builds a fresh list on each call, so for_every_picture can write the dpi into its own copy and a
// later call for the count starts from untouched scenes. A scene added here needs recorded goldens
// for its four pictures.
std::vector<Scene> scenes() {
  std::vector<Scene> all;

  Scene translate{"translate-en", testdata::english_translation_strings(), {}};
  translate.strings.status = "Translated by the cloud engine";
  translate.snapshot.flags.input_empty = false;
  translate.snapshot.flags.has_result = true;
  // The line feed is part of the text, so the picture holds an input of two paragraphs whatever
  // the width of the box.
  translate.snapshot.input_text = "Good morning! The meeting moves to\nthe second floor at ten o'clock.";
  translate.snapshot.result_text = "早上好！会议十点改到二楼举行。";
  // The first entry starts with a blank line and an indent, and its row has to read "Where is the
  // station?", the first line with something in it. The third puts a Mongolian source among
  // horizontal rows.
  translate.snapshot.recents = {{"\n  Where is the station?\nsecond line", "车站在哪里？", "cloud", "auto", "zh"},
                                {"Thank you very much", "非常感谢", "cloud", "en", "zh"},
                                {"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", "Mongolian script", "cloud", "auto", "en"}};
  // The selected row is not the first, and the focus below is on the input, so this row shows its
  // fill without the ring of a focused list.
  translate.snapshot.recents_selected = 1;
  // An element is named by its kind, sub and index, in that order. Focus and hover go to different
  // elements so that both marks can be told apart in one picture.
  translate.snapshot.focused = TranslationElement{K::input, 0, 0};
  translate.snapshot.hovered = TranslationElement{K::translate, 0, 0};
  all.push_back(translate);

  Scene ai{"ai-en", testdata::english_translation_strings(), {}};
  ai.strings.status = "Sign in to use the AI actions";
  ai.snapshot.flags.ai_mode = true;
  ai.snapshot.flags.input_empty = false;
  // The chosen action is 2 and the hovered one below is 5, so the two looks appear on separate
  // buttons.
  ai.snapshot.ai_action = 2;
  ai.snapshot.input_text = "A short note about the trip";
  // Goes with the status text set above: the sign-in message is painted in the error colour
  // instead of the muted one.
  ai.snapshot.status_is_error = true;
  // A list rather than a single element, since several elements can be disabled at once. Here it
  // greys the run button that the sign-in message is about.
  ai.snapshot.disabled = {{K::ai_run, 0, 0}};
  ai.snapshot.hovered = TranslationElement{K::ai_action, 0, 5};
  all.push_back(ai);

  Scene rtl{"rtl-ug", uyghur_strings(), {}};
  // Mirrors the window's layout. The direction of the input text is separate from this flag, being
  // found paragraph by paragraph.
  rtl.snapshot.flags.rtl = true;
  rtl.snapshot.flags.input_empty = false;
  rtl.snapshot.flags.has_result = true;
  rtl.snapshot.flags.input_mode = TranslationInputMode::voice;
  rtl.snapshot.input_text = "ياخشىمۇسىز، بۈگۈن ھاۋا ناھايىتى ياخشى.";
  rtl.snapshot.result_text = "你好，今天天气很好。";
  rtl.snapshot.recents = {{"رەھمەت", "谢谢", "cloud", "ug", "zh"}, {"خەير خوش", "再见", "cloud", "ug", "zh"}};
  rtl.snapshot.recents_selected = 0;
  // The focus is on the result here, so the selected first row is again drawn without a ring.
  rtl.snapshot.focused = TranslationElement{K::result, 0, 0};
  all.push_back(rtl);

  Scene mvf{"mvf-result", testdata::english_translation_strings(), {}};
  // Replaces the fixture's short label, so the picture also covers a long target name.
  mvf.strings.target_label = "Traditional Mongolian";
  mvf.snapshot.flags.input_empty = false;
  mvf.snapshot.flags.has_result = true;
  mvf.snapshot.input_text = "Mongolian script is written in columns";
  mvf.snapshot.result_text = "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠪᠣᠯ ᠳᠡᠭᠡᠷᠡ ᠡᠴᠡ ᠳᠣᠣᠷᠠ ᠪᠢᠴᠢᠳᠡᠭ";
  // Asks for columns in the result. The recents entry below carries Mongolian text too, but its
  // row is laid out on its own.
  mvf.snapshot.result_vertical = true;
  mvf.snapshot.recents = {{"Mongolian script is written in columns", "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", "cloud", "auto", "mvf"}};
  all.push_back(mvf);
  return all;
}

// Each scene in both modes at both densities, with the picture's name.
template <class Each>
void for_every_picture(FontStore& fonts, Each each) {
  // The temporary vector lives until the loop ends, so taking its elements by mutable reference is
  // valid.
  for (Scene& scene : scenes()) {
    for (const bool dark : {false, true}) {
      // Depends on the mode alone, so one palette serves both densities.
      const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
      for (const std::uint32_t dpi : {96U, 144U}) {
        // For example "translate-en-light-96.png". The goldens are looked up by this name, so a
        // change to its pattern orphans the recorded files.
        const std::string name =
            std::string(scene.name) + "-" + (dark ? "dark" : "light") + "-" + std::to_string(dpi) + ".png";
        scene.snapshot.dpi = dpi;
        const std::optional<Pixmap> picture = paint_translation_shell(scene.strings, scene.snapshot, colors, fonts);
        // A failed ASSERT leaves this function but not the test that called it: the remaining
        // pictures are skipped and the caller carries on after the call.
        ASSERT_TRUE(picture) << name;
        const auto png = encode_png(*picture);
        ASSERT_TRUE(png) << name;
        // Hands over the pixels as well as the encoded bytes: the golden test takes both, the
        // writing test needs the bytes alone.
        each(name, *picture, *png);
      }
    }
  }
}

// Uses the generated fonts, so the pixels do not hang on which fonts the machine has installed.
TEST(TranslationShellGoldens, EverySceneMatchesItsRecordedPicture) {
  testdata::CapturedLog log;
  testdata::FontFolders folders;
  testdata::install_every_generated_font(folders, false);
  // The log and the folders are declared before the store and so are destroyed after it.
  FontStore fonts = folders.store(log);
  const testdata::GoldenPictures goldens("translation_shell");
  for_every_picture(fonts, [&](const std::string& name, const Pixmap& picture, const std::vector<std::uint8_t>& png) {
    goldens.expect_same(name, picture, png);
  });
}

// Compares no pixels. It fails when a picture cannot be painted or encoded, or when the number
// written falls short.
TEST(TranslationShellPictures, EverySceneIsWrittenForReview) {
  testdata::CapturedLog log;
  testdata::FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore fonts = folders.store(log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "translation-shell";
  std::size_t written = 0;
  for_every_picture(fonts, [&](const std::string& name, const Pixmap&, const std::vector<std::uint8_t>& png) {
    testdata::write_bytes(folder / name, png);
    ++written;
  });
  // Two modes times two densities give four pictures a scene, 16 for the four scenes. This also
  // catches a run that for_every_picture broke off early.
  EXPECT_EQ(written, scenes().size() * 4);
}

}  // namespace
}  // namespace tavn
