// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "render_cli/render_command.h"
#include "render_cli/render_options.h"

namespace tavn::settings_shell {
namespace {

const std::string kUsage =
    "用法: tavn_settings --render-settings <输出目录> [--dark] [--app-theme <id>] [--scroll DIP] [--backdrop <id>] "
    "[--ui-language <code>]\n";
const std::string kBadLanguage = "请输入有效的界面语种码\n";

// Puts the program name in front, as in a real argument list, so the cases list just what follows
// it.
std::vector<std::string> command(std::vector<std::string> rest) {
  rest.insert(rest.begin(), "tavn_settings");
  return rest;
}

// Starts from default options, sets the folder and lets the caller change single fields. A case
// thus names its differences, and all other fields are still compared with their defaults.
RenderOptions with(std::string dir, auto change) {
  RenderOptions options;
  options.output_dir = std::move(dir);
  change(options);
  return options;
}

struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<RenderOptions> options;  // none: the error text below
  std::string error;
};

TEST(RenderOptions, EachOptionFromItsFirstOccurrenceAnywhereOnTheLine) {
  const auto plain = [](RenderOptions&) {};
  // Bad values are not treated alike. An unknown theme, an unreadable scroll and a --backdrop with
  // nothing after it keep the defaults, while an unknown backdrop and a missing or unknown
  // language are errors. Backdrop numbers are positions in the list the error prints, counted from
  // zero: none is 0, dusk is 10 and garden is 11.
  const std::vector<OptionsCase> cases = {
      {"only the command", {"--render-settings"}, std::nullopt, kUsage},
      {"defaults", {"--render-settings", "d"}, with("d", plain), ""},
      {"dusk", {"--render-settings", "d", "--backdrop", "dusk"}, with("d", [](RenderOptions& o) { o.backdrop = 10; }), ""},
      {"none", {"--render-settings", "d", "--backdrop", "none"}, with("d", [](RenderOptions& o) { o.backdrop = 0; }), ""},
      {"garden", {"--render-settings", "d", "--backdrop", "garden"}, with("d", [](RenderOptions& o) { o.backdrop = 11; }), ""},
      {"letter case", {"--render-settings", "d", "--backdrop", "Dusk"}, std::nullopt,
       "未知界面背景 Dusk，可选：none grassland snowland tianshan desert starry aurora mist linen tide dusk garden\n"},
      {"backdrop last", {"--render-settings", "d", "--backdrop"}, with("d", plain), ""},
      {"options first, unknown theme, unreadable scroll",
       {"--app-theme", "Paper", "--scroll", "abc", "--render-settings", "d"}, with("d", plain), ""},
      {"every option", {"--dark", "--app-theme", "pine", "--scroll", "12.5", "--ui-language", "mn_cyrl", "--render-settings", "out"},
       with("out",
            [](RenderOptions& o) {
              // --render-settings and its folder come last in this case, so the options before it
              // must be found by searching the line and not by position.
              o.dark = true;
              o.app_theme = 3;
              o.scroll = 12.5F;
              o.ui_language = 4;
            }),
       ""},
      {"first occurrence counts", {"--render-settings", "a", "--app-theme", "indigo", "--render-settings", "b", "--app-theme", "paper"},
       with("a", [](RenderOptions& o) { o.app_theme = 2; }), ""},
      {"ui language last", {"--render-settings", "d", "--ui-language"}, std::nullopt, kBadLanguage},
      {"ui language bo", {"--render-settings", "d", "--ui-language", "bo"}, std::nullopt, kBadLanguage},
      {"ui language en", {"--render-settings", "d", "--ui-language", "en"}, with("d", [](RenderOptions& o) { o.ui_language = 2; }), ""},
      {"ui language system", {"--ui-language", "system", "--render-settings", "d"}, with("d", plain), ""},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_render_options(command(c.args));
    // A case with options expects success and ignores its error text; one without expects exactly
    // that text.
    if (c.options) {
      ASSERT_TRUE(parsed.has_value()) << parsed.error();
      EXPECT_EQ(*parsed, *c.options);
    } else {
      ASSERT_FALSE(parsed.has_value());
      EXPECT_EQ(parsed.error(), c.error);
    }
  }
}

TEST(RenderOptions, ScrollTakesOneLeadingPlusAndInfinitiesElseZero) {
  const float inf = std::numeric_limits<float>::infinity();
  // The whole text must be a number: "1.5x" and " 1" give 0 and not a partial value. One leading
  // plus is dropped, so "+12.5" is 12.5, but "++1" and "+-1" still have a sign too many and give
  // 0. Hexadecimal is not read either.
  const std::vector<std::pair<std::string, float>> numbers = {
      {"12.5", 12.5F}, {"+12.5", 12.5F}, {"-3", -3.0F},  {"1e2", 100.0F}, {"+1E-1", 0.1F}, {".5", 0.5F},
      {"inf", inf},    {"+INF", inf},    {"-Infinity", -inf}, {"iNfInItY", inf}, {"0", 0.0F},
      {"abc", 0.0F},   {"", 0.0F},       {"++1", 0.0F}, {"+-1", 0.0F},  {"1.5x", 0.0F}, {" 1", 0.0F}, {"0x10", 0.0F},
  };
  for (const auto& [text, value] : numbers) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_scroll(text), value);
  }
  // NaN compares unequal even to itself, so these two inputs cannot sit in the table above and
  // need isnan.
  EXPECT_TRUE(std::isnan(parse_scroll("nan")));
  EXPECT_TRUE(std::isnan(parse_scroll("+NaN")));
}

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    ASSERT_NE(err_, nullptr);
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
  }
  // Reads from the start each time, so the answer holds everything written since SetUp and not
  // just the latest run's text. Reading up to the end of the file also leaves the stream ready for
  // the next run to append, since C allows a write straight after a read that met the end.
  static std::string text_of(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

TEST_F(RenderCommandTest, CountOnSuccessFailureTextAndUsageGiveTheirExitCodes) {
  std::optional<RenderOptions> seen;
  // Stands in for the renderer: it keeps the options it was given and reports seven pages, the
  // number the success line must then show.
  const RenderPages counts = [&](const RenderOptions& options) -> std::expected<std::size_t, std::string> {
    seen = options;
    return 7;
  };
  EXPECT_EQ(run_render_command(command({"--render-settings", "d", "--backdrop", "dusk"}), counts, out_, err_), 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->backdrop, 10);
  EXPECT_EQ(text_of(out_), "共写出 7 页\n");
  EXPECT_EQ(text_of(err_), "");

  // Cleared so that a value found after the next run could come from that run alone.
  seen.reset();
  EXPECT_EQ(run_render_command(command({"--render-settings", "d", "--ui-language", "bo"}), counts, out_, err_), 2);
  EXPECT_FALSE(seen) << "an option error renders nothing";
  EXPECT_EQ(text_of(err_), kBadLanguage);

  // A renderer that fails gives exit code 1, apart from the 2 of an option error, and its text
  // follows the fixed prefix.
  const RenderPages fails = [](const RenderOptions&) -> std::expected<std::size_t, std::string> {
    return std::unexpected(std::string("磁盘已满"));
  };
  EXPECT_EQ(run_render_command(command({"--render-settings", "d"}), fails, out_, err_), 1);
  // The language error of the run before is still in the file, so the expected text is both
  // messages in order.
  EXPECT_EQ(text_of(err_), kBadLanguage + "渲染失败：磁盘已满\n");
}

}  // namespace
}  // namespace tavn::settings_shell
