// SPDX-License-Identifier: Apache-2.0
// What the rendering commands draw: the sample states behind the pages, the sign-in sheet over
// the account page, the word packs' hot-word line, the translate page's samples, the goldens of
// two pictures, and the --render-page road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/frame_layout.h"
#include "model/sheets.h"
#include "paint/paint_colors.h"
#include "render/page_pictures.h"
#include "render/render_context.h"
#include "render/render_pages.h"
#include "render/translation_samples.h"
#include "render_cli/render_page_command.h"
#include "render_run_fixture.h"

namespace tavn::settings_render {
namespace {

using settings_model::SettingsPage;
using testing::png_size;
using testing::PngSize;
using testing::RenderEnvironment;
using testing::ReportLines;

// Renders settings pages, the sign-in sheet and the translate page's samples, then checks page
// models, pixels, report lines and exit codes. Some tests make a context here and call the drawing
// functions; others run the --render-page command or the run over the settings pages and read the
// files back. Both call RenderEnvironment::get() first, because it sets the fonts and folders in
// the process's environment. The tests share that environment, so one that changes it must put it
// back. Where a control's place matters, the same model is laid out again at the picture's size
// and scale.
RenderContext context_in(UiLanguage language, bool dark = false) {
  RenderEnvironment::get();
  return make_render_context({.dark = dark, .backdrop = 1, .ui_language = static_cast<std::uint8_t>(language)});
}

// Finds a page by id. An unknown id fails the test but still gives back the first page, so the
// model must hold at least one. The reference points into the model itself, which lets callers
// subtract data() from its address to get the page's index.
const SettingsPage& page_of(const settings_model::PageModel& pages, std::string_view id) {
  const auto found = std::ranges::find(pages, id, &SettingsPage::id);
  EXPECT_NE(found, pages.end()) << id;
  return found != pages.end() ? *found : pages.front();
}

bool has_row(const SettingsPage& page, std::string_view id) {
  return std::ranges::find(page.rows, id, &settings_model::PageRow::id) != page.rows.end();
}

// state_for_page picks the sample state behind a page: a signed-in one for offline_ai, a
// signed-out one for account. The test builds a page model from each pick and looks for rows that
// tell the two apart.
TEST(RenderSamples, TheOfflinePageIsTheSignedInStatesAndTheAccountPageSignedOut) {
  RenderContext context = context_in(UiLanguage::Zh);
  const auto states = sample_states(context);
  ASSERT_TRUE(states.has_value()) << states.error();
  EXPECT_EQ(states->signed_in.account->label, "138****0000");
  // The offline page of the signed-in state is ready and in use; its capture tool can be used.
  const auto signed_in = page_model(context, state_for_page(*states, "offline_ai"));
  const SettingsPage& offline = page_of(signed_in, "offline_ai");
  EXPECT_TRUE(has_row(offline, "offline.status.ready"));
  EXPECT_TRUE(has_row(offline, "offline_ai_enabled"));
  // The account page of the plain state is signed out.
  const auto plain = page_model(context, state_for_page(*states, "account"));
  const SettingsPage& account = page_of(plain, "account");
  const auto summary = std::ranges::find(account.rows, std::string_view("account.summary"), &settings_model::PageRow::id);
  ASSERT_NE(summary, account.rows.end());
  // The expected label is looked up in the context's own strings, so the check does not depend on
  // the wording of one language.
  EXPECT_EQ(summary->label, localized_text(context.strings, "account.logged_out"));
  EXPECT_EQ(page_model(context, states->welcome).front().id, "welcome");
  EXPECT_NE(plain.front().id, "welcome");
  // The offline page stands in every state's navigation.
  EXPECT_EQ(std::ranges::count(plain, std::string_view("offline_ai"), &SettingsPage::id), 1);
  // Its capture language and switch come from the signed-in state.
  const auto values = sample_row_values(context, *states, offline);
  // values runs parallel to the page's rows: values[i] belongs to rows[i]. That the switch's row
  // exists was checked above.
  for (std::size_t i = 0; i < offline.rows.size(); ++i) {
    if (offline.rows[i].id == "offline_ai_enabled") EXPECT_EQ(values[i], settings_model::RowValue::toggle(true));
    if (offline.rows[i].id == "offline.capture.language") EXPECT_EQ(values[i], settings_model::RowValue::choice(0));
  }
}

TEST(RenderSamples, TheWordPacksShowTheFixturesHotWordCount) {
  // The language is fixed when a context is made, so each turn makes its own context and states.
  for (const auto& [language, line] : {std::pair{UiLanguage::Zh, "0 条"}, std::pair{UiLanguage::En, "0 entries"}}) {
    RenderContext context = context_in(language);
    const auto states = sample_states(context);
    ASSERT_TRUE(states.has_value());
    const SettingsPage& packs = page_of(page_model(context, states->plain), "wordpacks");
    const auto hot = std::ranges::find(packs.rows, std::string_view("hotwords_enabled"), &settings_model::PageRow::id);
    ASSERT_NE(hot, packs.rows.end());
    EXPECT_EQ(hot->sub, line);
    // The phrases do not follow the language: the same eight are expected under both contexts, the
    // third in Chinese even under the English one.
    EXPECT_EQ(states->plain.phrases.size(), 8U);
    EXPECT_EQ(states->plain.phrases[2].text, "在吗?");
  }
}

// Paints the account page, lays the sheet over a copy and compares the two pictures at chosen
// points. The field and the panel are located through a layout of the sheet made here, so the
// probes move with them.
TEST(RenderSamples, TheSignInSheetDimsTheAccountPageAndRingsThePhoneField) {
  RenderContext context = context_in(UiLanguage::Zh);
  const auto states = sample_states(context);
  const auto plain = page_model(context, states->plain);
  // The index is the distance of the page's address from the model's first element, which holds
  // because page_of returns a reference into plain.
  const auto account = static_cast<std::size_t>(&page_of(plain, "account") - plain.data());
  // 2000 by 1440 pixels at scale 2 is a window of 1000 by 720 units, the size the command draws
  // without --dpi.
  const PictureSize size{2000, 1440, 2.0F};
  const auto values = settings_row_values(context, plain[account]);
  auto page = page_picture(context, plain, account, values, 0.0F, size);
  ASSERT_TRUE(page.has_value());
  // compose_login_sheet paints into the picture it is given. It gets a copy, so that page stays as
  // the picture before the sheet.
  Pixmap composed = *page;
  ASSERT_TRUE(compose_login_sheet(context, composed, size).has_value());

  const auto sheet = settings_model::build_sheet_model(context.strings, {}, settings_model::SheetKind::Login, {});
  // Width, height, scale and fonts must be those used for the composed picture, or the rectangles
  // would not lie where the sheet was painted.
  const auto layout = settings_layout::layout_login_sheet(*sheet, 2000, 1440, 2.0F, context.fonts, false);
  ASSERT_TRUE(layout.sheet_rect.has_value());
  const auto phone = std::ranges::find(sheet->rows, std::string_view("ux.txt.login_phone"), &settings_model::PageRow::id);
  // Hit items name their row by its index in the sheet's rows, so the phone row's id is turned
  // into that index first.
  const auto row = static_cast<std::uint64_t>(phone - sheet->rows.begin());
  const auto field = std::ranges::find_if(layout.items, [&](const settings_layout::HitItem& item) {
    return item.row == row && item.kind == settings_layout::HitKind::FieldHit;
  });
  ASSERT_NE(field, layout.items.end());
  // The ring's three pixels lie inside the field's edge, in the accent.
  const Rgba8 accent = testing::premultiplied(settings_paint::accent(context.colours));
  // Half the height keeps the probe away from the field's corners; x + 1 is then the second pixel
  // column inside the left edge, within the ring's three.
  const auto mid_y = static_cast<std::uint32_t>(field->rect.y + field->rect.height / 2);
  EXPECT_EQ(composed.pixel(static_cast<std::uint32_t>(field->rect.x + 1), mid_y), accent);
  // The same pixel without the sheet is not the accent, so the colour found above comes from the
  // sheet.
  EXPECT_NE(page->pixel(static_cast<std::uint32_t>(field->rect.x + 1), mid_y), accent);
  // Outside the panel the page is darker than before.
  const auto x = static_cast<std::uint32_t>(layout.sheet_rect->x / 2);
  // x is halfway between the picture's left edge and the panel; row 700 is near the middle of the
  // 1440 rows.
  const Rgba8 before = page->pixel(x, 700);
  const Rgba8 after = composed.pixel(x, 700);
  // Brightness is the sum of red, green and blue, at most 765, with alpha left out.
  EXPECT_LT(int{after.r} + after.g + after.b, int{before.r} + before.g + before.b);
}

TEST(TranslationSamples, TheSampleTexts) {
  // Sizes count UTF-8 bytes, not letters: the ending checked below has four Mongolian letters of
  // three bytes each, 13 bytes with its space.
  EXPECT_EQ(sample_greeting().size(), 66U);
  EXPECT_EQ(long_sample_text().size(), 8323U);
  EXPECT_TRUE(long_sample_text().starts_with(sample_greeting() + " " + sample_greeting()));
  EXPECT_TRUE(long_sample_text().ends_with(" \u1821\u1834\u1826\u1830"));
}

TEST(TranslationSamples, TheAnchorsScrollToTheResultsEndsWithinThePage) {
  struct Case {
    float top, height, block, view, greatest;
    AnchorScrolls scrolls;
  };
  // In the first case start is 500 - 40 = 460 and end is 2160. In the second, 30 - 40 is negative,
  // so start stops at 0. In the third, end would be 2160 but stops at the greatest scroll, 1000.
  // In the last, the block is shorter than the view and the page cannot scroll, so both are 0.
  for (const Case& c : {Case{500, 40, 3000, 1440, 5000, {460, 500 + 40 + 3000 - 1440 + 60}},
                        Case{30, 40, 3000, 1440, 5000, {0, 30 + 40 + 3000 - 1440 + 60}},
                        Case{500, 40, 3000, 1440, 1000, {460, 1000}},
                        Case{500, 40, 200, 1440, 0, {0, 0}}}) {
    const AnchorScrolls got = result_anchor_scrolls(c.top, c.height, c.block, c.view, c.greatest);
    EXPECT_FLOAT_EQ(got.start, c.scrolls.start) << c.top;
    EXPECT_FLOAT_EQ(got.end, c.scrolls.end) << c.top;
  }
}

// Compares the two pictures pixel by pixel to get the box around everything that differs, then
// uses the page's layout to say where that box may lie.
TEST(TranslationSamples, ThePdfPictureDiffersFromTheImageOneOnlyAroundThePdfControls) {
  testdata::TempDir dir;
  RenderContext context = context_in(UiLanguage::Zh);
  ReportLines report;
  const auto written = render_page_image(context, dir.path().string(), {2000, 1440, 2.0F}, report.stream());
  ASSERT_TRUE(written.has_value()) << written.error();
  // Six pictures are counted, but just the two translation_result ones have lines in the report.
  EXPECT_EQ(*written, 6U);
  EXPECT_EQ(report.lines(), (std::vector<std::string>{"✓ " + (dir.path() / "translation_result-start.png").string(),
                                                      "✓ " + (dir.path() / "translation_result-end.png").string()}));
  const Pixmap image = testing::read_png(dir.path() / "translation-image.png");
  const Pixmap pdf = testing::read_png(dir.path() / "translation-pdf.png");
  ASSERT_EQ(png_size(dir.path() / "translation-pdf.png"), (PngSize{2000, 1440}));
  // The box starts inside out, so the first differing pixel sets all four sides. With no
  // difference right stays at -1, which the assertion after the loop catches.
  float left = 1e9F, top = 1e9F, right = -1, bottom = -1;
  for (std::uint32_t y = 0; y < image.height(); ++y) {
    for (std::uint32_t x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == pdf.pixel(x, y)) continue;
      left = std::min(left, float(x)), top = std::min(top, float(y));
      right = std::max(right, float(x)), bottom = std::max(bottom, float(y));
    }
  }
  ASSERT_GE(right, 0.0F) << "the PDF controls show";
  // Only the main column from the toolbar down: the page-turn line pushes the input down (to its
  // least height and then the rows below it); the switch, the languages, the recents and the
  // navigation stay as they are.
  settings_model::PageData with_pdf;
  // With these values the model has the tr.pdf_page row, whose width is checked at the end.
  with_pdf.translate_mode = 2;
  with_pdf.pdf_page = 1;
  with_pdf.pdf_page_count = 12;
  with_pdf.pdf_state = 1;
  const auto pages = page_model(context, with_pdf);
  const std::size_t at = static_cast<std::size_t>(&page_of(pages, "translate") - pages.data());
  // Laid out at the pictures' own pixel size and scale, so its rectangles can be compared with the
  // box directly.
  const auto layout = settings_layout::layout_frame(pages, at, 2000, 1440, 0, 2.0F, context.fonts, 1, false);
  const auto& rows = pages[at].rows;
  // row_rects runs parallel to the page's rows. The id must name a row of this page, since a
  // failed search would give an index one past the last row.
  const auto rect_of = [&](std::string_view id) {
    return layout.row_rects[static_cast<std::size_t>(std::ranges::find(rows, id, &settings_model::PageRow::id) - rows.begin())];
  };
  const settings_layout::Rect first_tool = rect_of("tr.img_capture");
  const settings_layout::Rect input = rect_of("ux.txt.tr_input");
  // Top, left and right are allowed two pixels of slack; the bottom gets none and must stay within
  // the first group.
  EXPECT_GE(top, first_tool.y - 2);
  EXPECT_GE(left, first_tool.x - 2);
  EXPECT_LE(right, input.x + input.width + 2);
  EXPECT_LE(bottom, layout.group_rects.front().bottom());
  // The page label is one of the controls that appeared.
  EXPECT_GT(rect_of("tr.pdf_page").width, 0.0F);
}

// A folder already stands under the name of one picture, so opening that name for writing fails
// and the run must return an error.
TEST(TranslationSamples, AFileThatCannotBeWrittenEndsTheSamples) {
  testdata::TempDir dir;
  std::filesystem::create_directory(dir.path() / "translation-text.png");
  RenderContext context = context_in(UiLanguage::Zh);
  ReportLines report;
  const auto written = render_page_image(context, dir.path().string(), {2000, 1440, 2.0F}, report.stream());
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().starts_with("写 PNG 失败:")) << written.error();
  // The message must go on after its fixed beginning, so that it says more than that writing
  // failed.
  EXPECT_GT(written.error().size(), std::string("写 PNG 失败:").size());
  // The two result pictures were reported before the failure, and their lines remain.
  EXPECT_EQ(report.lines().size(), 2U);
}

// Pictures recorded by this test (TAVN_RECORD_GOLDENS=1) and kept beside it: a change in how the
// about page or the sign-in sheet paints shows as more than a few pixels that differ.
TEST(RenderGoldens, TheAboutPageAndTheSignInSheetPaintAsRecorded) {
  testdata::TempDir dir;
  // The lambda is called on the spot to build the argument, so the environment is set before
  // render_settings_pages starts.
  const auto run = render_settings_pages([&] {
    settings_shell::RenderOptions options;
    options.output_dir = dir.path().string();
    options.ui_language = static_cast<std::uint8_t>(UiLanguage::Zh);
    RenderEnvironment::get();
    return options;
  }(), ReportLines().stream());
  ASSERT_TRUE(run.has_value()) << run.error();
  const std::filesystem::path goldens = TAVN_RENDER_GOLDENS_DIR;
  for (const char* name : {"settings_about.png", "sheet_login.png"}) {
    testing::expect_golden(goldens / name, testing::read_png(dir.path() / name));
  }
}

struct PageRun {
  int code;
  std::vector<std::string> out;
  std::vector<std::string> err;
};

// Puts the program's name in front, as in argv, so callers list the options alone. Both streams
// are read after the command has returned; text without a closing newline would not appear in the
// lines.
PageRun render_page(std::vector<std::string> args) {
  RenderEnvironment::get();
  args.insert(args.begin(), "tavn_settings");
  ReportLines out;
  ReportLines err;
  const int code = settings_shell::run_render_page_command(args, out.stream(), err.stream());
  return {code, out.lines(), err.lines()};
}

TEST(RenderPage, OnePageAtTheWindowsSizeAndScale) {
  testdata::TempDir dir;
  const std::string about = (dir.path() / "a.png").string();
  // 144 dpi is 1.5 times 96, so the 1000 by 720 window becomes 1500 by 1080 pixels.
  PageRun run = render_page({"--render-page", "about", "--out", about, "--dpi", "144"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, std::vector<std::string>{"✓ " + about});
  EXPECT_EQ(png_size(about), (PngSize{1500, 1080}));
  const std::string plain = (dir.path() / "b.png").string();
  run = render_page({"--render-page", "about", "--out", plain});
  EXPECT_EQ(png_size(plain), (PngSize{1000, 720}));

  // "backup" is the sync page's other name: the same picture.
  const std::string backup = (dir.path() / "backup.png").string();
  const std::string sync = (dir.path() / "sync.png").string();
  EXPECT_EQ(render_page({"--render-page", "backup", "--out", backup}).code, 0);
  EXPECT_EQ(render_page({"--render-page", "sync", "--out", sync}).code, 0);
  // Compares the files byte for byte, which also requires the encoder to give the same bytes for
  // the same picture.
  EXPECT_EQ(testing::file_bytes(backup), testing::file_bytes(sync));

  const std::string sheet = (dir.path() / "sheet.png").string();
  EXPECT_EQ(render_page({"--render-page", "account", "--out", sheet, "--sheet", "login"}).code, 0);
  EXPECT_NE(testing::file_bytes(sheet), testing::file_bytes(about));
  // Drawing must leave nothing behind in the data root.
  EXPECT_TRUE(testing::is_empty_folder(RenderEnvironment::get().data_root()));
}

// Exit code 2 stands for arguments that are refused, 1 for a drawing or writing that fails.
TEST(RenderPage, UnknownPagesUsageAndFailures) {
  testdata::TempDir dir;
  const std::string out = (dir.path() / "x.png").string();
  const std::string usage =
      "用法: tavn_settings --render-page <页面> --out <文件.png> [--dpi N] [--dark] [--app-theme <id>] "
      "[--backdrop <id>] [--ui-language <code>] [--scroll DIP] [--sheet login] "
      "[--confirm reset_defaults|enable_clipboard_sync] [--target <目标>] [--click <设置项[:按钮][,…]>] [--pick <路径>]";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> err;
  };
  // An unknown page or backdrop gets a message of its own, the other refusals the usage line.
  // Names are case-sensitive: "Dusk" is refused although "dusk" is listed. --target excludes
  // --sheet and --confirm.
  const std::vector<Case> cases = {
      {{"--render-page", "x", "--out", out}, 2, {"未知设置页 x"}},
      {{"--render-page", "about"}, 2, {usage}},
      {{"--render-page", "about", "--out"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--dpi", "0"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--dpi", "abc"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--sheet", "phrase"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--confirm", "delete_phrase"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--confirm"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--target"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--target", "help", "--sheet", "login"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--target", "help", "--confirm", "reset_defaults"}, 2, {usage}},
      {{"--render-page", "about", "--out", out, "--backdrop", "Dusk"}, 2,
       {"未知界面背景 Dusk，可选：none grassland snowland tianshan desert starry aurora mist linen tide dusk garden"}},
      {{"--render-page", "about", "--out", (dir.path() / "missing" / "x.png").string()}, 1, {}},
  };
  for (const Case& c : cases) {
    const PageRun run = render_page(c.args);
    EXPECT_EQ(run.code, c.code) << c.args.back();
    // The write failure's case leaves err empty in the table, because just the beginning of its
    // single line is compared.
    if (c.code == 1) {
      ASSERT_EQ(run.err.size(), 1U);
      EXPECT_TRUE(run.err[0].starts_with("渲染失败：写 PNG 失败 ")) << run.err[0];
    } else {
      EXPECT_EQ(run.err, c.err) << c.args.back();
    }
    EXPECT_TRUE(run.out.empty());
  }
  // The refused runs were given this path, and none of them may have created the file.
  EXPECT_FALSE(std::filesystem::exists(out));
  // The height is process-wide, so the default is put back right after the run, before its result
  // is checked.
  RenderEnvironment::get().set_height("0");
  const PageRun zero = render_page({"--render-page", "about", "--out", out});
  RenderEnvironment::use_default_height();
  EXPECT_EQ(zero.code, 1);
  EXPECT_EQ(zero.err, std::vector<std::string>{"渲染失败：位图创建失败"});
}

}  // namespace
}  // namespace tavn::settings_render
