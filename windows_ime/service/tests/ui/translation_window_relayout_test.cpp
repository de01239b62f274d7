// SPDX-License-Identifier: Apache-2.0
// What a relayout of the translation window keeps in step besides the layout itself: the labels,
// the recents list's scroll and selection, the border colour, the input's font language, the
// result's writing direction, the DPI chosen for a window not yet placed, and the screen it goes
// on; and what an open resets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gfx/tool_window/tool_canvas.h"
#include "platform/window_system/window_dwm.h"
#include "translation_window_fixture.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

using C = TranslationControl;

// Opens the window for the user alone, then changes its state, settings or texts by hand. Most
// tests run refresh_translation_layout next and compare the native controls with the state; the
// font and writing direction tests call the narrower function for that part.
class TranslationWindowRelayout : public testdata::TranslationWindowTest {
 protected:
  // No session, capture 0 and no application window are given, so nothing here depends on the hub
  // waiting for an answer. The last flag selects AI mode and stays off.
  void open_for_user(std::string_view text = "") {
    open_translation_window(*state_, std::nullopt, 0, std::nullopt, text, false, false);
  }
  static std::vector<Recent> recents(std::size_t count) {
    std::vector<Recent> out;
    for (std::size_t i = 0; i < count; ++i) {
      out.push_back(Recent{"source " + std::to_string(i), "译文 " + std::to_string(i), "cloud", "auto", "zh"});
    }
    return out;
  }
  // The language of the native font the input was given.
  std::optional<Language> input_font_language() const {
    // A reverse lookup: the control reports only a font handle, and the window's font cache tells
    // which language that handle was made for. A handle the cache does not hold gives nullopt,
    // which no expected language equals.
    const auto font = static_cast<std::uint64_t>(send_message(state_->input, kWmGetFont, 0, 0));
    for (const auto& [key, handle] : state_->input_fonts.created) {
      if (handle.value == font) return key.first;
    }
    return std::nullopt;
  }
  // Copies the current settings, so that only the theme differs. The window shows the change once
  // the caller has run a relayout.
  void use_theme(ThemeMode theme) {
    Settings settings = *current_settings(*store_);
    settings.theme = theme;
    install_snapshot(*store_, settings);
  }
};

TEST_F(TranslationWindowRelayout, RecentsScrollStaysInsideTheListAndASelectionPastItIsDropped) {
  open_for_user();
  state_->recents = recents(20);
  refresh_translation_layout(*state_);
  // Measured after the refresh, because the layout decides how tall the list is.
  const float client = static_cast<float>(get_client_rect(state_->recents_list)->height());
  const std::vector<float> rows = recents_row_heights(state_->recents, state_->dpi, *state_->fonts);
  float content = 0.0F;
  for (const float h : rows) content += h;
  // Twenty rows have nineteen gaps, so 76 pixels are added to the row heights.
  content += 4.0F * static_cast<float>(rows.size() - 1);  // the gap between rows at 96 DPI
  // If the rows fitted, the largest allowed scroll would be 0 and the clamp at the lower end could
  // not be told from the one at the upper end.
  ASSERT_GT(content, client);

  state_->recents_scroll = 1.0e6F;
  refresh_translation_layout(*state_);
  EXPECT_FLOAT_EQ(state_->recents_scroll, content - client);
  state_->recents_scroll = -5.0F;
  refresh_translation_layout(*state_);
  EXPECT_EQ(state_->recents_scroll, 0.0F);

  // Index 19 is the last of twenty entries and survives a relayout. With three entries left it is
  // past the end, and the selection is cleared instead of moving to the last row.
  state_->recents_selected = 19;
  refresh_translation_layout(*state_);
  EXPECT_EQ(state_->recents_selected, std::optional<std::uint64_t>(19));
  state_->recents = recents(3);
  refresh_translation_layout(*state_);
  EXPECT_EQ(state_->recents_selected, std::nullopt);
  EXPECT_EQ(state_->recents_scroll, 0.0F);
}

TEST_F(TranslationWindowRelayout, AnEmptyLabelLeavesTheControlsTextAlone) {
  open_for_user();
  // One recent gives the button a real label first, so that there is a text to be left alone.
  state_->recents = recents(1);
  refresh_translation_layout(*state_);
  ASSERT_EQ(child_text(C::clear_recents), text("ui.clear"));
  state_->recents.clear();
  refresh_translation_layout(*state_);
  // The layout's label is empty now while the control still holds its last text, so the control's
  // text does not tell whether there are recents.
  EXPECT_TRUE(translation_strings(*state_).clear_recents.empty());
  EXPECT_EQ(child_text(C::clear_recents), text("ui.clear"));
}

TEST_F(TranslationWindowRelayout, TheBorderColourFollowsTheTheme) {
  open_for_user();
  // Worked out anew at each call, so it follows the theme just installed. The colour is copied
  // byte for byte because the window attribute is read back as raw bytes.
  const auto border = [&] {
    const std::uint32_t expected = color_to_rgba8(current_tool_window_colors(*store_).border);
    std::vector<std::uint8_t> bytes(sizeof(expected));
    std::memcpy(bytes.data(), &expected, sizeof(expected));
    return bytes;
  };
  std::vector<std::vector<std::uint8_t>> seen;
  for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
    use_theme(theme);
    refresh_translation_layout(*state_);
    EXPECT_EQ(dwm_window_attribute(state_->hwnd, kDwmwaBorderColor), border()) << static_cast<int>(theme);
    seen.push_back(border());
  }
  // Without two different colours, a border set once and never updated would pass the loop too.
  EXPECT_NE(seen[0], seen[1]);
}

TEST_F(TranslationWindowRelayout, TheInputsFontIsTheSourcesOrTheFirstScriptOfItsText) {
  // A chosen source wins over the text: source 1 with "hello" still gives Zh. Source 0 goes by the
  // text and skips spaces, digits and punctuation, so "  12, hello" gives Latin. A text without
  // letters, such as " 123 ", falls back to Zh.
  const struct {
    std::uint64_t source;
    const char* text;
    Language font;
  } cases[] = {
      {1, "hello", Language::Zh},         {2, "", Language::Mvf},
      {3, "", Language::MnCyrl},          {4, "你好", Language::Latin},
      {5, "", Language::Latin},           {0, "  12, hello", Language::Latin},
      {0, "你好 hello", Language::Zh},    {0, "ᠮᠣᠩᠭᠣᠯ", Language::Mvf},
      {0, "Сайн", Language::MnCyrl},      {0, " 123 ", Language::Zh},
  };
  open_for_user();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " " + c.text);
    state_->source_choice = c.source;
    set_window_text_utf8(state_->input, c.text);
    // Source and text both have to be in place before this call, since the font depends on the two
    // together.
    update_input_font(*state_);
    EXPECT_EQ(input_font_language(), c.font);
  }
}

TEST_F(TranslationWindowRelayout, TheResultRunsInColumnsForTraditionalMongolian) {
  // Either the target or the text is enough for columns. The choices are numbered differently from
  // the sources: traditional Mongolian is 1 here and 2 among the sources.
  const struct {
    std::uint64_t target;
    const char* text;
    bool vertical;
  } cases[] = {
      {1, "你好", true},          // the target is written in columns
      {0, "你好", false},
      {0, "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", true},  // the text is, whatever the target
      {3, "hello", false},
  };
  open_for_user();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    state_->target_choice = c.target;
    set_window_text_utf8(state_->result_view, c.text);
    layout_result_text(*state_);
    ASSERT_TRUE(state_->result_layout);
    EXPECT_EQ(state_->result_layout->vertical, c.vertical);
  }
}

class TranslationWindowTwoScreens : public TranslationWindowRelayout {
 protected:
  void SetUp() override {
    // The base fixture is set up first and the two screens are installed before a test opens the
    // window. The second screen continues at x = 1920 and runs at 144 DPI.
    TranslationWindowRelayout::SetUp();
    ASSERT_TRUE(set_monitors({Monitor{testdata::kTranslationScreen, testdata::kTranslationWorkArea, 96},
                              Monitor{{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 144}}));
  }
};

TEST_F(TranslationWindowTwoScreens, WithoutASessionTheScreenUnderTheCaretChoosesTheDpi) {
  // The caret's recorded DPI belongs to the session; a window for the user alone ignores it.
  set_caret({100, 200, 2, 20, 144, false});
  // The caret at x = 100 is on the first screen, so 96 is expected although the caret itself
  // records 144.
  open_for_user();
  EXPECT_EQ(state_->dpi, 96U);
  close_translation_session(*state_, std::nullopt, false);
  // The reverse case: x = 2000 lies on the second screen, whose 144 wins over the recorded 96.
  set_caret({2000, 200, 2, 20, 96, false});
  open_for_user();
  EXPECT_EQ(state_->dpi, 144U);
}

TEST_F(TranslationWindowTwoScreens, TheWindowIsKeptInsideTheWorkAreaOfTheCaretsScreen) {
  // Below this caret the window would start at y = 1050, already past the work area's bottom at
  // 1040, and it would also run over the right edge. It is moved back on both axes.
  set_caret({3800, 1030, 2, 20, 144, false});
  open_for_user();
  const WindowRect r = *get_window_rect(state_->hwnd);
  EXPECT_EQ(r.right, 3840);
  EXPECT_EQ(r.bottom, 1040);
  // Moving it left must not push it over onto the first screen.
  EXPECT_GE(r.left, 1920);
}

TEST_F(TranslationWindowRelayout, AnOpenStartsWithInsertOffAndTheOtherButtonsByTheText) {
  // AI mode, where an open starts no request that would turn its buttons off again.
  const auto open_ai = [&](std::string_view text) {
    open_translation_window(*state_, std::nullopt, 0, std::nullopt, text, false, true);
  };
  open_ai("first");
  (void)enable_window(child(C::insert), true);
  // Insert is switched on by hand, so that the next open has something to turn off.
  ASSERT_TRUE(is_window_enabled(child(C::insert)));
  for (const std::string_view text : {std::string_view("second"), std::string_view("  ")}) {
    open_ai(text);
    // Two spaces count as no text, so the other three buttons go off as they would for an empty
    // input.
    const bool filled = text != "  ";
    EXPECT_FALSE(is_window_enabled(child(C::insert))) << text;
    EXPECT_EQ(is_window_enabled(child(C::copy)), filled) << text;
    EXPECT_EQ(is_window_enabled(child(C::translate)), filled) << text;
    EXPECT_EQ(is_window_enabled(child(C::ai_run)), filled) << text;
  }
}

}  // namespace
}  // namespace tavn
