// The page-rendering command with a confirmation dialog open over the page: the question before
// restoring the defaults over the about page at 96 and 144 DPI, light and dark, in Chinese and
// English, written into the build tree's settings-pages folder as
// confirm_reset_defaults_<language>_<dpi>_<mode>.png for a person to look at.
#include "render/confirm_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "render/render_context.h"
#include "render_cli/render_page_command.h"
#include "render_run_fixture.h"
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

Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

TEST(ConfirmPictures, TheResetQuestionOverTheAboutPage) {
  const std::filesystem::path folder = TAVN_SETTINGS_PAGES_DIR;
  std::filesystem::create_directories(folder);
  struct Language {
    const char* code;
    UiLanguage language;
  };
  for (const Language lang : {Language{"zh", UiLanguage::Zh}, Language{"en", UiLanguage::En}}) {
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
        RenderContext context =
            make_render_context({.dark = dark, .ui_language = static_cast<std::uint8_t>(lang.language)});
        const auto question = confirm_question("reset_defaults");
        ASSERT_TRUE(question.has_value());
        const settings_window::ConfirmDialog dialog = settings_window::make_confirm_dialog(
            context.strings, ui_text(context.strings, question->title_key),
            ui_text(context.strings, question->body_key), question->confirm_key, question->danger, 0);
        EXPECT_EQ(dialog.focused_button, settings_window::kCancelButton);
        const float scale = static_cast<float>(dpi) / 96.0F;
        const settings_window::ConfirmDialogLayout layout = settings_window::confirm_dialog_layout(
            dialog, static_cast<float>(picture.width()), static_cast<float>(picture.height()), scale, context.fonts,
            context.rtl);
        EXPECT_GE(layout.body_lines.size(), 1U) << "the body shows";
        // Cancel has the focus ring, the confirming button none.
        const float ring = 1.5F * settings_layout::px(2, scale);
        const auto beside = [&](const settings_layout::Rect& button) {
          return picture.pixel(static_cast<std::uint32_t>(button.x - ring),
                               static_cast<std::uint32_t>(button.y + button.height / 2));
        };
        EXPECT_EQ(beside(layout.cancel_button), opaque(settings_paint::accent(context.colours)));
        EXPECT_EQ(beside(layout.confirm_button), opaque(settings_paint::card(context.colours)));
        // Beside the card the page is darker than without the dialog.
        const Rgba8 before = plain.pixel(5, picture.height() - 5);
        const Rgba8 after = picture.pixel(5, picture.height() - 5);
        EXPECT_LT(int{after.r} + after.g + after.b, int{before.r} + before.g + before.b);
      }
    }
  }
}

}  // namespace
}  // namespace tavn::settings_render
