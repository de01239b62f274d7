// SPDX-License-Identifier: Apache-2.0
// The page-rendering command with a confirmation dialog open over the page: the question before
// restoring the defaults over the about page at 96 and 144 DPI, light and dark, in Chinese and
// English, written into the build tree's settings-pages folder as
// confirm_reset_defaults_<language>_<dpi>_<mode>.png for a person to look at; and the dialog's own
// part of those pictures, and of the question that is not dangerous, against recorded goldens.
#include "render/confirm_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "render/render_context.h"
#include "render_cli/render_page_command.h"
#include "render_run_fixture.h"
#include "temp_dir/temp_dir.h"
#include "window/confirm_dialog.h"
#include "window/confirm_dialog_layout.h"

namespace tavn::settings_render {
namespace {

using testing::RenderEnvironment;
using testing::ReportLines;

int render_page(std::vector<std::string> args) {
  RenderEnvironment::get();
  args.insert(args.begin(), "tavn_settings");
  ReportLines out;
  ReportLines err;
  const int code = settings_shell::run_render_page_command(args, out.stream(), err.stream());
  EXPECT_TRUE(err.lines().empty()) << err.lines().front();
  return code;
}

struct Language {
  const char* code;
  UiLanguage language;
};
constexpr Language kLanguages[] = {{"zh", UiLanguage::Zh}, {"en", UiLanguage::En}};

Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

// The dialog's part of a picture: its card grown by s(16), past the shadow, held in the picture.
Pixmap dialog_part(const Pixmap& picture, const settings_layout::Rect& card, float scale) {
  const float margin = settings_layout::px(16, scale);
  const auto x0 = static_cast<std::uint32_t>(std::max(0.0F, card.x - margin));
  const auto y0 = static_cast<std::uint32_t>(std::max(0.0F, card.y - margin));
  const auto x1 = std::min(picture.width(), static_cast<std::uint32_t>(card.right() + margin));
  const auto y1 = std::min(picture.height(), static_cast<std::uint32_t>(card.bottom() + margin));
  Pixmap part = *Pixmap::create(x1 - x0, y1 - y0);
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) part.set_pixel(x - x0, y - y0, picture.pixel(x, y));
  }
  return part;
}

struct ShownDialog {
  settings_window::ConfirmDialog dialog;
  settings_window::ConfirmDialogLayout layout;
  ToolWindowColors colours;
};

// The question's dialog as the command opens it, laid out as the window lays it out over the
// picture.
ShownDialog shown_dialog(const Pixmap& picture, bool dark, UiLanguage language, std::string_view kind, float scale) {
  RenderContext context = make_render_context({.dark = dark, .ui_language = static_cast<std::uint8_t>(language)});
  const auto question = confirm_question(kind);
  EXPECT_TRUE(question.has_value()) << kind;
  ShownDialog shown{settings_window::make_confirm_dialog(
                        context.strings, ui_text(context.strings, question->title_key),
                        ui_text(context.strings, question->body_key), question->confirm_key, question->danger, 0),
                    {}, context.colours};
  shown.layout = settings_window::confirm_dialog_layout(shown.dialog, static_cast<float>(picture.width()),
                                                        static_cast<float>(picture.height()), scale, context.fonts,
                                                        context.rtl);
  return shown;
}

TEST(ConfirmPictures, TheResetQuestionOverTheAboutPage) {
  const std::filesystem::path folder = TAVN_SETTINGS_PAGES_DIR;
  std::filesystem::create_directories(folder);
  for (const Language lang : kLanguages) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      for (const bool dark : {false, true}) {
        const std::string name = std::string("confirm_reset_defaults_") + lang.code + "_" + std::to_string(dpi) + "_" +
                                 (dark ? "dark" : "light") + ".png";
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"--render-page",     "about",         "--dpi",
                                         std::to_string(dpi), "--ui-language", lang.code};
        if (dark) args.emplace_back("--dark");
        const std::string with = (folder / name).string();
        const std::string without = (folder / ("plain_" + name)).string();
        std::vector<std::string> asked = args;
        for (const char* more : {"--confirm", "reset_defaults", "--out"}) asked.emplace_back(more);
        asked.push_back(with);
        args.emplace_back("--out");
        args.push_back(without);
        ASSERT_EQ(render_page(asked), 0);
        ASSERT_EQ(render_page(args), 0);
        const Pixmap picture = testing::read_png(with);
        const Pixmap plain = testing::read_png(without);
        std::filesystem::remove(without);
        ASSERT_EQ(picture.width(), plain.width());

        // Where the dialog lies in the picture, from the same layout the window uses.
        const float scale = static_cast<float>(dpi) / 96.0F;
        const ShownDialog shown = shown_dialog(picture, dark, lang.language, "reset_defaults", scale);
        EXPECT_EQ(shown.dialog.focused_button, settings_window::kCancelButton);
        const settings_window::ConfirmDialogLayout& layout = shown.layout;
        EXPECT_GE(layout.body_lines.size(), 1U) << "the body shows";
        // Cancel has the focus ring, the confirming button none.
        const float ring = 1.5F * settings_layout::px(2, scale);
        const auto beside = [&](const settings_layout::Rect& button) {
          return picture.pixel(static_cast<std::uint32_t>(button.x - ring),
                               static_cast<std::uint32_t>(button.y + button.height / 2));
        };
        EXPECT_EQ(beside(layout.cancel_button), opaque(settings_paint::accent(shown.colours)));
        EXPECT_EQ(beside(layout.confirm_button), opaque(settings_paint::card(shown.colours)));
        // Beside the card the page is darker than without the dialog.
        const Rgba8 before = plain.pixel(5, picture.height() - 5);
        const Rgba8 after = picture.pixel(5, picture.height() - 5);
        EXPECT_LT(int{after.r} + after.g + after.b, int{before.r} + before.g + before.b);
      }
    }
  }
}

// Recorded with TAVN_RECORD_GOLDENS=1 as confirm_<question>_<language>_<dpi>_<mode>.png.
TEST(ConfirmPictures, TheDialogPaintsAsRecorded) {
  testdata::TempDir dir;
  const std::filesystem::path goldens = TAVN_RENDER_GOLDENS_DIR;
  for (const char* kind : {"reset_defaults", "enable_clipboard_sync"}) {
    for (const Language lang : kLanguages) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        for (const bool dark : {false, true}) {
          const std::string name = std::string("confirm_") + kind + "_" + lang.code + "_" + std::to_string(dpi) + "_" +
                                   (dark ? "dark" : "light") + ".png";
          SCOPED_TRACE(name);
          const std::filesystem::path out = dir.path() / name;
          std::vector<std::string> args = {"--render-page", "about",   "--dpi",   std::to_string(dpi),
                                           "--ui-language", lang.code, "--confirm", kind,
                                           "--out",         out.string()};
          if (dark) args.emplace_back("--dark");
          ASSERT_EQ(render_page(args), 0);
          const Pixmap picture = testing::read_png(out);
          const float scale = static_cast<float>(dpi) / 96.0F;
          const ShownDialog shown = shown_dialog(picture, dark, lang.language, kind, scale);
          testing::expect_golden(goldens / name, dialog_part(picture, shown.layout.dialog, scale));
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavn::settings_render
