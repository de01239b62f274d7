// SPDX-License-Identifier: Apache-2.0
#include "samples/candidate_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../dirs/scoped_env.h"
#include "font_fixture/font_fixture.h"
#include "captured_log/captured_log.h"
#include "samples/candidate_fixtures.h"
#include "samples/candidate_sample_steps.h"
#include "samples/candidate_sample_view.h"
#include "samples/candidate_viewport_offset.h"
#include "samples/inline_mixed_candidates.h"
#include "samples/sample_candidates.h"
#include "sample_pictures.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::debian_fonts;
using testdata::files_in;
using testdata::read_sample_picture;
using testdata::ScopedEnv;
using testdata::TempDir;
using testdata::CapturedLog;

// Exercises the candidate samples from their small parts up to whole runs: made-up candidates,
// layout, viewport scrolling, fixture parsing, paging, and then the pictures and report lines a
// run produces. Fixture text or built-in words become candidates, these are laid out into a
// request, and the request is painted and saved with one report line for each picture. Tests that
// need real fonts share one store or install them into folders of their own. A missing font counts
// as a skip for the built-in samples but as an error for the navigation ones.
TEST(SampleCandidates, ScoresFallByOneHundredthFromOne) {
  const std::vector<std::string> texts = {"a", "b", "c", "d"};
  const std::vector<Cand> candidates = sample_candidates(texts);
  ASSERT_EQ(candidates.size(), texts.size());
  const double expected[] = {1.0, 0.99, 0.98, 0.97};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    EXPECT_EQ(candidates[i].text, texts[i]);
    EXPECT_DOUBLE_EQ(candidates[i].score, expected[i]);
    EXPECT_TRUE(candidates[i].label.empty());
    EXPECT_FALSE(candidates[i].display);
  }
}

TEST(SampleCandidates, LayoutIsClampedTo900WithPadding10AndRadius8) {
  std::vector<std::string> texts;
  // Forty entries are far more than one 900 px row can hold, so the width reaches the clamp in
  // both the collapsed and the expanded form.
  for (int i = 0; i < 40; ++i) texts.push_back("输入法输入法" + std::to_string(i));
  const std::vector<Cand> candidates = sample_candidates(texts);
  for (const bool expanded : {false, true}) {
    const CandidateTextLayout layout = layout_candidate_sample(candidates, expanded, debian_fonts());
    EXPECT_LE(layout.width, 900.0F) << expanded;
    EXPECT_GT(layout.width, 800.0F) << "a long list fills the clamped width";
    // The metrics are read by position: slot 0 is the padding, slot 1 the corner radius, and the
    // next two must be zero.
    EXPECT_EQ(layout_metric(layout.metrics, 0), 10);
    EXPECT_EQ(layout_metric(layout.metrics, 1), 8);
    EXPECT_EQ(layout_metric(layout.metrics, 2), 0);
    EXPECT_EQ(layout_metric(layout.metrics, 3), 0);
  }
  // The expanded form is not paged: one range from 0 to 40 covers the whole list.
  EXPECT_EQ(layout_candidate_sample(candidates, true, debian_fonts()).pages,
            (std::vector<PageRange>{{0, candidates.size()}}));
}

// The cell is given in the coordinates of the full picture. The two heights are those of the
// viewport and of the whole content, and the offset is the expected scroll distance from the top.
struct OffsetCase {
  const char* name;
  std::optional<PixelRect> cell;
  float scale;
  std::uint32_t visible;
  std::uint32_t full;
  std::uint32_t offset;
};

TEST(ViewportScrollOffset, KeepsTheSelectedCellInViewWithAMargin) {
  // The margin is 4 px times the scale, so 6 at 1.5. A cell ending at 594 just fits in 600, while
  // one ending at 600 needs an offset of 600 + 6 - 600 = 6. The offset never exceeds full minus
  // visible: 880 + 60 + 4 - 600 = 344 is cut to 300. A cell taller than the viewport keeps its top
  // in view, 300 - 4 = 296. In the tiny viewport the margin of 16 is limited to half of its 5 px.
  const OffsetCase cases[] = {
      {"no selection", std::nullopt, 1.5F, 600, 900, 0},
      {"inside the first 600 - m", PixelRect{10, 100, 80, 40}, 1.5F, 600, 900, 0},
      {"just fits above the bottom margin", PixelRect{10, 534, 80, 60}, 1.5F, 600, 900, 0},
      {"crosses the bottom margin", PixelRect{10, 540, 80, 60}, 1.5F, 600, 900, 6},
      {"last of a 900 px grid", PixelRect{10, 830, 80, 60}, 1.5F, 600, 900, 296},
      {"beyond the content clamps", PixelRect{10, 880, 80, 60}, 1.0F, 600, 900, 300},
      {"within the top margin", PixelRect{10, 2, 80, 40}, 1.0F, 600, 900, 0},
      {"taller than the viewport", PixelRect{10, 300, 80, 700}, 1.0F, 600, 1200, 296},
      {"tiny viewport halves the margin", PixelRect{0, 10, 5, 2}, 4.0F, 5, 40, 8},
  };
  for (const OffsetCase& c : cases) {
    EXPECT_EQ(viewport_scroll_offset(c.cell, c.scale, c.visible, c.full), c.offset) << c.name;
  }
}

TEST(ViewportScrollOffset, FarAwayCellSaturatesThenClamps) {
  // 1e12 is beyond the range of a 32-bit unsigned number, where a bare float conversion would be
  // undefined. The result has to be the largest valid offset, 5000 - 600 = 4400.
  EXPECT_EQ(viewport_scroll_offset(PixelRect{0, 1e12F, 10, 10}, 1.0F, 600, 5000), 4400U);
}

TEST(CandidateFixtures, ReadsQueriesAndCandidates) {
  auto fixtures = parse_candidate_fixtures(R"([{"input":"abc","candidates":[{"word":"好"},7,{"text":"x"}],"other":1}])");
  ASSERT_TRUE(fixtures.has_value()) << fixtures.error();
  ASSERT_EQ(fixtures->size(), 1U);
  EXPECT_EQ((*fixtures)[0].input, "abc");
  // Entries without a usable word are kept with empty text and not dropped, so the count and the
  // order still follow the JSON. Unknown keys beside them are ignored.
  ASSERT_EQ((*fixtures)[0].candidates.size(), 3U);
  const char* texts[] = {"好", "", ""};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*fixtures)[0].candidates[i].text, texts[i]);
    EXPECT_DOUBLE_EQ((*fixtures)[0].candidates[i].score, 1.0);
  }
  auto empty = parse_candidate_fixtures(" [] ");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(CandidateFixtures, RefusesWhatIsNotAFixtureList) {
  // Positions in messages count from 1. The duplicate key is reported at column 42, the brace that
  // closes the object, after the second value has been read. The syntax error at column 13 is the
  // brace standing where a value should be. The message holding a NUL gets its length, 40 + 3 =
  // 43, because a string built from a bare pointer would stop at the NUL.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":1})", "fixtures must be array"},
      {R"([{"input":5}])", "missing query"},
      {R"([7])", "missing query"},
      {R"([{"input":"a"}])", "missing candidates"},
      {R"([{"input":"a","candidates":{}}])", "missing candidates"},
      {R"([{"input":"..","candidates":[]}])", "fixture input is not a plain file name: .."},
      {R"([{"input":".","candidates":[]}])", "fixture input is not a plain file name: ."},
      {R"([{"input":"a/b","candidates":[]}])", "fixture input is not a plain file name: a/b"},
      {R"([{"input":"a\\b","candidates":[]}])", "fixture input is not a plain file name: a\\b"},
      {R"([{"input":"a\u0000b","candidates":[]}])", std::string("fixture input is not a plain file name: a\0b", 43)},
      {"[{\"input\":\"a\",\"candidates\":[],\"input\":\"b\"}]", "duplicate key at line 1 column 42"},
      {"[\n  {\"input\": }", "syntax error at line 2 column 13"},
  };
  for (const auto& [text, message] : cases) {
    auto fixtures = parse_candidate_fixtures(text);
    // A result that holds a value has no error to read, so the case is recorded as a failure and
    // the remaining ones still run.
    if (fixtures.has_value()) {
      ADD_FAILURE() << "read: " << text;
      continue;
    }
    EXPECT_EQ(fixtures.error(), message) << text;
  }
}

TEST(CandidateFixtures, PlainFileNames) {
  // Three dots are an ordinary name; only the exact names for the current and parent folder are
  // special.
  for (const char* name : {"abc", "a.b", "...", "输入", "a b"}) EXPECT_TRUE(is_plain_file_name(name)) << name;
  for (const std::string name : {std::string("."), std::string(".."), std::string("/"), std::string("a\\"),
                                 std::string("x\0", 2)}) {
    EXPECT_FALSE(is_plain_file_name(name)) << name;
  }
}

TEST(CandidateFixtures, PageRangesText) {
  EXPECT_EQ(page_ranges_text(std::vector<PageRange>{}), "[]");
  // The end of a range is exclusive, so 5 closes the first page and opens the second without being
  // counted twice.
  EXPECT_EQ(page_ranges_text(std::vector<PageRange>{{0, 5}, {5, 9}}), "[0..5, 5..9]");
}

// A run over its own folders: the installation fonts and the system fonts the store looks in.
class CandidateRun : public ::testing::Test {
 protected:
  // The two locals keep the variables in place for the whole render call, which picks up the
  // system font folder and the fixture path from the environment. The installation fonts are
  // passed in directly.
  SampleReport run(const std::filesystem::path& out, const char* fixtures) {
    ScopedEnv system("TAVN_SYSTEM_FONTS_DIR", folders_.system_dir().c_str());
    ScopedEnv named("TAVN_CANDIDATE_FIXTURES", fixtures);
    return render_candidate_samples(out, folders_.installation_dir());
  }
  std::string fixture_file(const std::string& text) {
    const std::filesystem::path path = scratch_.path() / "fixtures.json";
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before anyone reads it. Each call overwrites the same file, and a path returned
    // earlier then leads to the new text.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Each test gets a fixture object of its own and starts with no fonts installed; a test that
  // wants them has to add them before calling run.
  testdata::FontFolders folders_;
  TempDir scratch_;
};

// Matches a complete line, so the padding, the size and the description all have to be right.
bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

const std::string kBuiltinFiles[] = {"candidates_bo_paged.png",        "candidates_bo_paged_dark.png",
                                     "candidates_bo_hover.png",        "candidates_ug_paged.png",
                                     "candidates_bo_column_paged.png", "candidates_ug_column_paged.png",
                                     "candidates_mvf_paged.png",       "candidates_bo_grid.png",
                                     "candidates_zh_paged.png"};

TEST_F(CandidateRun, WritesEverySampleWithDebianFonts) {
  testdata::install_every_debian_font(folders_);
  const std::filesystem::path out = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "samples-candidates";
  // Pictures left by an earlier run would show up in the folder listing and break the exact
  // comparison further down.
  std::filesystem::remove_all(out);
  const SampleReport report =
      run(out, fixture_file(R"([{"input":"abc","candidates":[{"word":"好"},7,{"text":"x"}]}])").c_str());
  ASSERT_TRUE(report.has_value()) << report.error();
  const std::vector<std::string>& lines = *report;
  for (const std::string& line : lines) std::cout << line << "\n";

  std::vector<std::string> expected(std::begin(kBuiltinFiles), std::end(kBuiltinFiles));
  expected.insert(expected.end(), {"candidates_zh_inline_ok.png", "candidates_zh_inline_sikao.png"});
  for (const char* language : {"bo", "ug", "mvf", "zh"}) {
    const std::string collapsed = fmt::format("navigation_{}_collapsed.png", language);
    const std::string grid = fmt::format("navigation_{}_expanded.png", language);
    expected.insert(expected.end(), {collapsed, grid});
    const Pixmap row = read_sample_picture(out / collapsed);
    const Pixmap expanded = read_sample_picture(out / grid);
    // Expanding may only add height: a different width would make the panel jump sideways between
    // the two states.
    EXPECT_EQ(expanded.width(), row.width()) << language;
    // Viewport pictures are expected only for grids taller than 600 px. The expected list is
    // therefore built from the heights found, not from a fixed set of names.
    if (expanded.height() > 600) {
      for (const char* name : {"top", "last"}) {
        const std::string file = fmt::format("navigation_{}_viewport_{}.png", language, name);
        expected.push_back(file);
        const Pixmap viewport = read_sample_picture(out / file);
        EXPECT_LE(viewport.height(), 600U) << file;
        EXPECT_EQ(viewport.width(), expanded.width()) << file;
      }
    }
  }
  expected.insert(expected.end(), {"actual_abc_collapsed.png", "actual_abc_expanded.png"});
  std::sort(expected.begin(), expected.end());
  // Compares the full sorted listing, so an unexpected extra picture fails as surely as a missing
  // one.
  EXPECT_EQ(files_in(out), expected);
  EXPECT_EQ(lines.size(), expected.size());

  // The dash marks a skipped sample. With all fonts installed, none may be skipped.
  for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("–")) << line;
  const Pixmap bo_paged = read_sample_picture(out / "candidates_bo_paged.png");
  EXPECT_TRUE(has_line(lines, fmt::format("✓ {:<34} {}×{}  横排 LTR 第 1/3 页 + 尾端 ▾（含 ▾ 命中区）",
                                          "candidates_bo_paged.png", bo_paged.width(), bo_paged.height())));
  // Searched by its beginning because the picture size that follows the name is not known in
  // advance.
  const auto inline_ok = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("✓ candidates_zh_inline_ok.png");
  });
  ASSERT_NE(inline_ok, lines.end());
  EXPECT_NE(inline_ok->find("  ok → "), std::string::npos) << *inline_ok;
  const auto inline_sikao = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("✓ candidates_zh_inline_sikao.png");
  });
  ASSERT_NE(inline_sikao, lines.end());
  EXPECT_TRUE(inline_sikao->ends_with("  sikao → 思考 🤔 斯考 司考 私考 四考")) << "the emoji follows its word";
  const Pixmap abc = read_sample_picture(out / "actual_abc_collapsed.png");
  // The range runs to 3 although only one fixture entry has a word: the two empty candidates take
  // part in the layout too.
  EXPECT_TRUE(has_line(lines, fmt::format("✓ actual_abc_collapsed.png {}×{} ranges=[0..3]", abc.width(), abc.height())));
}

TEST_F(CandidateRun, EmptyFixtureListWritesNoFixturePicture) {
  testdata::install_every_debian_font(folders_);
  TempDir out;
  // The temporary string behind c_str() lives until the end of the full expression, so the pointer
  // stays valid throughout run.
  const SampleReport report = run(out.path(), fixture_file("[]").c_str());
  ASSERT_TRUE(report.has_value()) << report.error();
  for (const std::string& name : files_in(out.path())) EXPECT_FALSE(name.starts_with("actual_")) << name;
}

TEST_F(CandidateRun, FixtureFaultsEndTheRun) {
  testdata::install_every_debian_font(folders_);
  // The third case is well formed and passes the parser; it fails only later, when the empty
  // candidate list is to be drawn.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":1})", "fixtures must be array"},
      {R"([{"input":"..","candidates":[]}])", "fixture input is not a plain file name: .."},
      {R"([{"input":"e","candidates":[]}])", "fixture font unavailable"},
  };
  for (const auto& [text, message] : cases) {
    TempDir out;
    const SampleReport report = run(out.path(), fixture_file(text).c_str());
    ASSERT_FALSE(report.has_value()) << text;
    EXPECT_EQ(report.error(), message);
  }
  TempDir out;
  const SampleReport missing = run(out.path(), (scratch_.path() / "none.json").c_str());
  ASSERT_FALSE(missing.has_value());
  // The rest of the message depends on the platform, so only the fixed part is looked for.
  EXPECT_NE(missing.error().find("os error"), std::string::npos) << missing.error();
}

TEST_F(CandidateRun, WithoutAnyFontTheBoSamplesSkipAndNavigationFails) {
  TempDir out;
  // No font has been installed in this test's folders. The built-in samples skip without ending
  // the run, so the first error comes from the navigation step that follows them.
  const SampleReport report = run(out.path(), nullptr);
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error(), "navigation_bo_collapsed.png: missing font");
  EXPECT_TRUE(files_in(out.path()).empty());
}

struct SkippedSample {
  const char* file;
  const char* description;
};

TEST(CandidateSampleSteps, WithoutAnyFontEveryBuiltInSampleSkipsWithItsDescription) {
  CapturedLog log;
  testdata::FontFolders folders;
  FontStore store = folders.store(log);
  TempDir out;
  ReportLines lines;
  // A skip counts as success for the step as a whole; it shows only in the report lines.
  ASSERT_TRUE(add_builtin_candidate_samples(out.path(), store, lines).has_value());
  const SkippedSample skipped[] = {
      {"candidates_bo_paged.png", "横排 LTR 第 1/3 页 + 尾端 ▾"},
      {"candidates_bo_paged_dark.png", "同上（深色）"},
      {"candidates_bo_hover.png", "悬停第 2 条 + ▾ 悬停（选中态优先）"},
      {"candidates_ug_paged.png", "横排 RTL：▾ 在左缘"},
      {"candidates_bo_column_paged.png", "竖列：▾ 独占底行贴右缘，第 3 条悬停"},
      {"candidates_ug_column_paged.png", "竖列 RTL：▾ 底行贴左缘"},
      {"candidates_mvf_paged.png", "mvf 竖排：▾ 占最右竖条、与列顶对齐，第 2 条悬停"},
      {"candidates_bo_grid.png", "展开网格：带 ▴ 收起按钮，第 4 格悬停"},
      {"candidates_zh_paged.png", "zh（需系统 CJK 字体）"},
  };
  ASSERT_EQ(lines.size(), std::size(skipped));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The lines must come in the order of the table, with each name padded to 34 columns. The
    // description is repeated inside the skip text.
    EXPECT_EQ(lines[i], fmt::format("– {:<34} 跳过：该语种字体不可用（{}）", skipped[i].file, skipped[i].description));
  }
  EXPECT_TRUE(files_in(out.path()).empty());
}

TEST(CandidateSampleSteps, ASkippedSampleLeavesTheNextOnesToPaint) {
  // Only the emoji face: the built-in samples draw without it and skip, the inline ones draw with it.
  CapturedLog log;
  testdata::FontFolders folders;
  folders.system("seguiemj.ttf", testdata::debian_system_font("seguiemj.ttf"));
  FontStore store = folders.store(log);
  TempDir out;
  ReportLines lines;
  ASSERT_TRUE(add_builtin_candidate_samples(out.path(), store, lines).has_value());
  ASSERT_TRUE(add_inline_candidate_samples(out.path(), store, lines).has_value());
  // Nine built-in samples and two inline ones report into the same list, so the indexes below
  // follow from the order of the two calls.
  ASSERT_EQ(lines.size(), 11U);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(lines[i].starts_with("– ")) << lines[i];
  for (std::size_t i = 9; i < 11; ++i) EXPECT_TRUE(lines[i].starts_with("✓ ")) << lines[i];
  EXPECT_EQ(files_in(out.path()),
            (std::vector<std::string>{"candidates_zh_inline_ok.png", "candidates_zh_inline_sikao.png"}));
}

TEST(CandidateSampleSteps, TallGridViewportsStartAtTheTopAndScrollToTheLast) {
  std::vector<std::string> texts;
  // Wide cells, a few to a row: candidate 23 stands well below the first 600 px.
  for (int i = 0; i < 40; ++i) texts.push_back("输入法输入法输入法输入法" + std::to_string(i));
  const std::vector<Cand> candidates = sample_candidates(texts);
  // The viewport pictures are cut from this one request, and painting it whole below gives the
  // cell positions and height they are measured against.
  const CandidateSampleRequest grid = laid_out_sample(candidates, layout_candidate_sample(candidates, true, debian_fonts()),
                                                      CandidateArrangement::Grid, Language::Zh);
  const std::optional<CandidateLayout> whole = paint_candidate_sample(grid, debian_fonts());
  ASSERT_TRUE(whole.has_value());
  // At 600 px or less no viewport would be needed, and the checks below would not test scrolling.
  ASSERT_GT(whole->pixmap.height(), 600U);
  TempDir out;
  ReportLines lines;
  ASSERT_TRUE(add_navigation_viewports(out.path(), Language::Zh, grid, debian_fonts(), lines).has_value());
  ASSERT_EQ(lines.size(), 2U);
  const Pixmap top = read_sample_picture(out.path() / "navigation_zh_viewport_top.png");
  const Pixmap last = read_sample_picture(out.path() / "navigation_zh_viewport_last.png");
  EXPECT_EQ(lines[0], fmt::format("✓ navigation_zh_viewport_top.png {}×{} offset=0", top.width(), top.height()));
  for (const Pixmap* picture : {&top, &last}) {
    EXPECT_EQ(picture->width(), whole->pixmap.width());
    EXPECT_LE(picture->height(), 600U);
  }
  const std::string prefix = fmt::format("✓ navigation_zh_viewport_last.png {}×{} offset=", last.width(), last.height());
  ASSERT_TRUE(lines[1].starts_with(prefix)) << lines[1];
  // What follows the prefix is the offset alone, so it can be parsed as a number. The prefix check
  // above must come first, or the substring would start at the wrong place.
  const std::uint32_t offset = static_cast<std::uint32_t>(std::stoul(lines[1].substr(prefix.size())));
  const PixelRect cell = whole->cells[23];
  EXPECT_GT(offset, 0U);
  // Scrolling further than this would show space below the end of the grid.
  EXPECT_LE(offset, whole->pixmap.height() - last.height());
  EXPECT_LE(static_cast<float>(offset), cell.y) << "the last sample's cell starts inside the viewport";
  // Together with the check on the cell's top, this proves that the whole cell is visible, not
  // just a part of it.
  EXPECT_GE(static_cast<float>(offset) + static_cast<float>(last.height()), cell.y + cell.h);
  std::filesystem::create_directories(std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "samples-candidates-viewports");
  for (const char* name : {"navigation_zh_viewport_top.png", "navigation_zh_viewport_last.png"}) {
    std::filesystem::copy_file(out.path() / name,
                               std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "samples-candidates-viewports" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::vector<std::string> texts_of(const std::vector<Cand>& candidates) {
  std::vector<std::string> texts;
  for (const Cand& candidate : candidates) texts.push_back(candidate.text);
  return texts;
}

TEST(InlineMixedCandidates, TheEmojiFollowsItsWordOnlyWhenTheFaceDrawsIt) {
  const std::vector<std::string> sikao = {"思考", "斯考", "司考", "私考", "四考"};
  const std::vector<std::string> with_thinking = {"思考", "🤔", "斯考", "司考", "私考", "四考"};
  EXPECT_EQ(texts_of(inline_mixed_candidates(sample_candidates(sikao), "sikao", true, debian_fonts())), with_thinking);
  // With the flag off, the list comes back unchanged even though the store has a face that can
  // draw the emoji.
  EXPECT_EQ(texts_of(inline_mixed_candidates(sample_candidates(sikao), "sikao", false, debian_fonts())), sikao);
  // The generated emoji font has no face for 🤔: the emoji stays out.
  CapturedLog log;
  testdata::FontFolders generated;
  testdata::install_every_generated_font(generated);
  FontStore store = generated.store(log);
  // The emoji font itself does load, so the missing glyph is the only reason left for keeping the
  // emoji out.
  ASSERT_NE(load_emoji_face(store), nullptr);
  EXPECT_FALSE(emoji_has_own_glyph(store, "🤔"));
  // The flag is on here, yet the list stays as it was: the caller's wish alone does not add an
  // emoji that cannot be drawn.
  EXPECT_EQ(texts_of(inline_mixed_candidates(sample_candidates(sikao), "sikao", true, store)), sikao);
}

struct PagingCase {
  std::uint64_t page;
  std::uint64_t count;
  bool more;
};

TEST(CandidateSampleView, MorePagesWhenThePageIsNotTheLast) {
  // Pages count from zero, so page 2 of 3 is the last one. The row with no pages matters because
  // the numbers are unsigned: comparing against count - 1 would wrap to a huge value and report
  // more pages.
  const PagingCase cases[] = {{0, 3, true}, {1, 3, true}, {2, 3, false}, {0, 1, false}, {0, 0, false}};
  for (const PagingCase& c : cases) {
    CandidateSampleRequest request;
    request.page = c.page;
    request.page_count = c.count;
    const CandidateView view = candidate_sample_view(request);
    EXPECT_EQ(view.has_more, c.more) << c.page << "/" << c.count;
    EXPECT_EQ(view.page_count, c.count);
  }
}

TEST(CandidateSampleView, CarriesTheRequestIntoThePaintersView) {
  CandidateSampleRequest request;
  request.dark = true;
  request.candidates = sample_candidates(std::vector<std::string>{"书", "树"});
  request.hovered = 1;
  request.selected = 0;
  request.button_hovered = true;
  request.with_emoji = true;
  request.display = CandidateArrangement::Grid;
  request.language = Language::Ug;
  request.dpi = 144;
  const CandidateView view = candidate_sample_view(request);
  // The request names no skin, only dark mode; the view always starts from the Paper palette here.
  EXPECT_EQ(view.skin, resolve_skin_palette(Skin::Paper, true));
  ASSERT_EQ(view.candidates.size(), 2U);
  EXPECT_EQ(view.candidates[1].text, "树");
  EXPECT_EQ(view.hovered, std::optional<std::uint64_t>(1));
  EXPECT_EQ(view.selected, 0U);
  // A plain flag in the request turns into a number in the view, where 1 stands for the hovered
  // button.
  EXPECT_EQ(view.button_hover, 1);
  EXPECT_TRUE(view.emoji_font);
  EXPECT_EQ(view.layout, CandidateArrangement::Grid);
  EXPECT_EQ(view.script, Language::Ug);
  EXPECT_EQ(view.dpi, 144U);
  // No line above assigns a font size, so 18 has to come from a default or from the conversion
  // itself.
  EXPECT_EQ(view.font_size, 18);
}

TEST(CandidateSampleView, PageCandidatesFollowTheLayoutsPage) {
  const std::vector<Cand> candidates = sample_candidates(std::vector<std::string>{"a", "b", "c", "d", "e"});
  CandidateTextLayout layout;
  // Page 1 covers the indexes 2, 3 and 4, that is c, d and e.
  layout.pages = {{0, 2}, {2, 5}};
  layout.page = 1;
  EXPECT_EQ(texts_of(page_candidates(candidates, layout)), (std::vector<std::string>{"c", "d", "e"}));
  // With two pages the last index is 1, so page 2 does not exist and gives an empty list.
  layout.page = 2;
  EXPECT_TRUE(page_candidates(candidates, layout).empty());
  // The range 3 to 9 starts inside the five candidates but ends outside. It is refused as a whole
  // and not shortened to d and e.
  layout.pages = {{3, 9}};
  layout.page = 0;
  EXPECT_TRUE(page_candidates(candidates, layout).empty()) << "a range beyond the list";
}

}  // namespace
}  // namespace tavn
