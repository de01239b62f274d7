// SPDX-License-Identifier: Apache-2.0
// The translation window's layout: both modes' geometry at 96 DPI, the scaling at other DPIs, the
// input modes, the status box, right-to-left mirroring and the recents rows' heights.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gfx/panel_drawing.h"
#include "gfx/translation_shell/translation_status_lines.h"
#include "translation_layout_fixture.h"

namespace tavn {
namespace {

using testdata::entries_of;
using testdata::entry_rect;
using testdata::text_block;
using testdata::TranslationLayoutTest;
using Kind = TranslationControl;

constexpr TranslationRect kEmpty{};

class TranslateMode : public TranslationLayoutTest {};

TEST_F(TranslateMode, FixedGeometryAt96Dpi) {
  const TranslationLayout layout = lay_out({});
  EXPECT_EQ(layout.width, 680);
  EXPECT_EQ(layout.height, 560);
  EXPECT_FLOAT_EQ(layout.scale, 1.0F);
  EXPECT_EQ(layout.entries.front().kind, Kind::close);
  EXPECT_EQ(entry_rect(layout, Kind::close), (TranslationRect{646, 8, 24, 24}));
  EXPECT_EQ(layout.title_bar, (TranslationRect{0, 0, 680, 40}));
  EXPECT_EQ(layout.title_text, (TranslationRect{16, 0, 646 - 8 - 16, 40}));
  EXPECT_EQ(layout.divider, (TranslationRect{0, 76, 680, 1}));
  EXPECT_EQ(layout.recents_panel, (TranslationRect{480, 77, 200, 483}));
  EXPECT_EQ(layout.side_divider, (TranslationRect{479, 77, 1, 483}));
  EXPECT_EQ(layout.main_panel, (TranslationRect{0, 77, 479, 483}));
  // cw = 680 − 200 − 1 − 2 × 16 = 447.
  EXPECT_EQ(layout.input_box, (TranslationRect{16, 93, 447, 160}));
  EXPECT_EQ(entry_rect(layout, Kind::input), (TranslationRect{28, 103, 447 - 28, 140}));
  EXPECT_EQ(layout.input_scrollbar, (TranslationRect{16 + 447 - 10, 101, 4, 144}));
  EXPECT_EQ(entry_rect(layout, Kind::recents), (TranslationRect{488, 117, 184, 560 - 8 - 117}));
  EXPECT_EQ(entry_rect(layout, Kind::copy)->y, 519);
  // The button row under the input (93 + 160 + 8), the result from 261 + 25 + 10 to the bottom row.
  EXPECT_EQ(entry_rect(layout, Kind::translate)->y, 261);
  EXPECT_EQ(entry_rect(layout, Kind::result), (TranslationRect{16, 296, 447, 519 - 8 - 296}));
  EXPECT_FALSE(layout.has_voice_area);
  EXPECT_FALSE(layout.has_status);
  for (const Kind ai_only : {Kind::tab_translate, Kind::tab_ai, Kind::ai_action, Kind::ai_run, Kind::sign_in}) {
    EXPECT_TRUE(entries_of(layout, ai_only).empty()) << static_cast<int>(ai_only);
  }
}

TEST_F(TranslateMode, TopRowSegmentsAndLanguageSelectors) {
  const TranslationLayout layout = lay_out({});
  const auto segments = entries_of(layout, Kind::input_mode);
  ASSERT_EQ(segments.size(), 3U);
  const std::string_view labels[] = {strings_.mode_text, strings_.mode_voice, strings_.mode_image};
  std::int32_t x = 18;
  for (std::uint8_t sub = 0; sub < 3; ++sub) {
    SCOPED_TRACE(sub);
    const std::int32_t w = fitted(labels[sub], 12, 20, 40);
    EXPECT_EQ(segments[sub]->sub, sub);
    EXPECT_EQ((TranslationRect{segments[sub]->x, segments[sub]->y, segments[sub]->w, segments[sub]->h}),
              (TranslationRect{x, 44, w, 20}));
    x += w;
  }
  EXPECT_EQ(layout.segment_box, (TranslationRect{16, 42, x - 18 + 4, 24}));

  const std::int32_t room = std::max(680 - 16 - (16 + layout.segment_box.w) - 12, 120);
  const std::int32_t half = (room - 22 - 20) / 2;
  const std::int32_t tw = std::min(half, fitted(strings_.target_label, 13, 28, 48));
  const std::int32_t sw = std::min(half, fitted(strings_.source_label, 13, 28, 48));
  EXPECT_EQ(entry_rect(layout, Kind::target_language), (TranslationRect{664 - tw, 42, tw, 24}));
  EXPECT_EQ(entry_rect(layout, Kind::swap), (TranslationRect{664 - tw - 32, 43, 22, 22}));
  EXPECT_EQ(entry_rect(layout, Kind::source_language), (TranslationRect{664 - tw - 42 - sw, 42, sw, 24}));
}

TEST_F(TranslateMode, LongLanguageNamesShareTheRoomLeft) {
  strings_.source_label = std::string(200, 'a');
  strings_.target_label = std::string(200, 'b');
  const TranslationLayout layout = lay_out({});
  const std::int32_t room = std::max(680 - 16 - (16 + layout.segment_box.w) - 12, 120);
  const std::int32_t half = (room - 22 - 20) / 2;
  EXPECT_EQ(entry_rect(layout, Kind::target_language)->w, half);
  EXPECT_EQ(entry_rect(layout, Kind::source_language)->w, half);
}

TEST_F(TranslateMode, InsertOnlyWithATargetSessionAndCopyBesideIt) {
  const std::int32_t cpw = fitted(strings_.copy, 12, 24, 44);
  TranslationLayoutFlags flags;
  flags.has_target_session = true;
  const TranslationLayout with = lay_out(flags);
  const std::int32_t iw = std::min(447 - cpw - 8, fitted(strings_.insert, 12, 28, 80));
  EXPECT_EQ(entry_rect(with, Kind::insert), (TranslationRect{463 - iw, 519, iw, 25}));
  EXPECT_EQ(entry_rect(with, Kind::copy), (TranslationRect{463 - iw - 8 - cpw, 519, cpw, 25}));

  const TranslationLayout without = lay_out({});
  EXPECT_TRUE(entries_of(without, Kind::insert).empty());
  EXPECT_EQ(entry_rect(without, Kind::copy), (TranslationRect{463 - cpw, 519, cpw, 25}));
}

TEST_F(TranslateMode, AnInsertLabelTooLongLeavesRoomForCopy) {
  strings_.insert = std::string(300, 'x');
  TranslationLayoutFlags flags;
  flags.has_target_session = true;
  const TranslationLayout layout = lay_out(flags);
  const std::int32_t cpw = fitted(strings_.copy, 12, 24, 44);
  EXPECT_EQ(entry_rect(layout, Kind::insert), (TranslationRect{16 + cpw + 8, 519, 447 - cpw - 8, 25}));
  EXPECT_EQ(entry_rect(layout, Kind::copy)->x, 16);
}

TEST_F(TranslateMode, ClearInputOnlyWhenTheInputHoldsText) {
  TranslationLayoutFlags flags;
  EXPECT_TRUE(entries_of(lay_out(flags), Kind::clear_input).empty());
  flags.input_empty = false;
  const TranslationLayout layout = lay_out(flags);
  EXPECT_EQ(entry_rect(layout, Kind::clear_input), (TranslationRect{16, 264, fitted(strings_.clear, 11, 16, 30), 20}));
  const std::int32_t tw = fitted(strings_.translate, 12, 24, 44);
  EXPECT_EQ(entry_rect(layout, Kind::translate), (TranslationRect{463 - tw, 261, tw, 25}));
  EXPECT_EQ(entry_rect(layout, Kind::auto_hint), (TranslationRect{463 - tw - 8 - 16, 266, 16, 16}));
}

TEST_F(TranslateMode, RecentsHeaderButtonsNarrowTheTitle) {
  const auto title_width = [&](std::int32_t limit) {
    return std::min(fitted(strings_.recents_title, 12, 2, 0), std::max(limit - 6 - 16 - 492, 24));
  };
  strings_.recents_title = std::string(100, 'r');
  strings_.clear_recents = "";
  TranslationLayout layout = lay_out({});
  EXPECT_TRUE(entries_of(layout, Kind::clear_recents).empty());
  EXPECT_EQ(layout.recents_title, (TranslationRect{492, 87, title_width(668), 20}));

  strings_.clear_recents = "Clear";
  strings_.cancel_clear = "Cancel";
  layout = lay_out({});
  const std::int32_t cw = fitted("Clear", 11, 16, 30);
  const std::int32_t kw = fitted("Cancel", 11, 16, 30);
  EXPECT_EQ(entry_rect(layout, Kind::clear_recents), (TranslationRect{668 - cw, 87, cw, 20}));
  EXPECT_EQ(entry_rect(layout, Kind::cancel_clear), (TranslationRect{668 - cw - 6 - kw, 87, kw, 20}));
  const std::int32_t title_w = title_width(668 - cw - 6 - kw - 6);
  EXPECT_EQ(layout.recents_title, (TranslationRect{492, 87, title_w, 20}));
  EXPECT_EQ(entry_rect(layout, Kind::recents_hint), (TranslationRect{492 + title_w + 6, 89, 16, 16}));

  // Cancelling is offered only beside the clear button.
  strings_.clear_recents = "";
  EXPECT_TRUE(entries_of(lay_out({}), Kind::cancel_clear).empty());
}

TEST_F(TranslateMode, EntriesComeCloseFirstThenInLayoutOrder) {
  TranslationLayoutFlags flags;
  flags.has_target_session = true;
  flags.input_empty = false;
  flags.input_mode = TranslationInputMode::voice;
  strings_.cancel_clear = "Cancel";
  std::vector<Kind> kinds;
  for (const TranslationEntry& e : lay_out(flags).entries) kinds.push_back(e.kind);
  const std::vector<Kind> expected{
      Kind::close,     Kind::input_mode,      Kind::input_mode,    Kind::input_mode,   Kind::target_language,
      Kind::swap,      Kind::source_language, Kind::clear_recents, Kind::cancel_clear, Kind::recents_hint,
      Kind::recents,   Kind::insert,          Kind::copy,          Kind::mic,          Kind::clear_input,
      Kind::translate, Kind::auto_hint,       Kind::result,        Kind::input};
  EXPECT_EQ(kinds, expected);
}

TEST_F(TranslateMode, VoiceAndImageInputStandAboveTheInput) {
  TranslationLayoutFlags flags;
  flags.input_mode = TranslationInputMode::voice;
  flags.voice_recording = true;
  TranslationLayout layout = lay_out(flags);
  EXPECT_TRUE(layout.has_voice_area);
  EXPECT_TRUE(layout.voice_recording);
  EXPECT_EQ(layout.voice_area, (TranslationRect{16, 93, 447, 102}));
  // Centred: 16 + nearest((447 − 96) / 2 = 175.5).
  EXPECT_EQ(entry_rect(layout, Kind::mic), (TranslationRect{192, 105, 96, 78}));
  // 519 − 203 − 120 − 43 − 8 leaves 145, under the 160 ceiling.
  EXPECT_EQ(layout.input_box, (TranslationRect{16, 203, 447, 145}));
  EXPECT_TRUE(entries_of(layout, Kind::screenshot).empty());

  flags.input_mode = TranslationInputMode::image;
  layout = lay_out(flags);
  EXPECT_FALSE(layout.has_voice_area);
  EXPECT_EQ(layout.voice_area, kEmpty);
  EXPECT_TRUE(entries_of(layout, Kind::mic).empty());
  EXPECT_EQ(entry_rect(layout, Kind::screenshot),
            (TranslationRect{16, 93, fitted(strings_.screenshot, 12, 24, 44), 25}));
  const TranslationTextBlock* label = text_block(layout, strings_.recognized_label);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((TranslationRect{label->x, label->y, label->w, label->h}), (TranslationRect{16, 126, 447, 14}));
  EXPECT_EQ(label->align, TextAlign::start);
  EXPECT_EQ(layout.input_box, (TranslationRect{16, 146, 447, 160}));
}

class AiMode : public TranslationLayoutTest {
 protected:
  static TranslationLayoutFlags ai(bool has_result = false, bool signed_in = false) {
    TranslationLayoutFlags flags;
    flags.ai_mode = true;
    flags.has_result = has_result;
    flags.signed_in = signed_in;
    return flags;
  }
};

TEST_F(AiMode, FixedGeometryAt96Dpi) {
  const TranslationLayout layout = lay_out(ai());
  EXPECT_TRUE(layout.ai_mode);
  EXPECT_EQ(layout.width, 520);
  EXPECT_EQ(layout.height, 500);
  EXPECT_EQ(entry_rect(layout, Kind::close), (TranslationRect{486, 8, 24, 24}));
  EXPECT_EQ(layout.main_panel, (TranslationRect{0, 40, 520, 460}));
  for (const TranslationRect& absent :
       {layout.divider, layout.side_divider, layout.recents_panel, layout.recents_title}) {
    EXPECT_EQ(absent, kEmpty);
  }
  for (const Kind translate_only : {Kind::input_mode, Kind::recents, Kind::translate, Kind::insert, Kind::swap}) {
    EXPECT_TRUE(entries_of(layout, translate_only).empty()) << static_cast<int>(translate_only);
  }

  const std::int32_t t1 = fitted(strings_.tab_translate, 14, 54, 64);
  const std::int32_t t2 = fitted(strings_.tab_ai, 14, 54, 64);
  const std::int32_t box_x = static_cast<std::int32_t>(std::round((520 - t1 - t2 - 8) / 2.0));
  EXPECT_EQ(layout.segment_box, (TranslationRect{box_x, 44, t1 + t2 + 8, 32}));
  EXPECT_EQ(entry_rect(layout, Kind::tab_translate), (TranslationRect{box_x + 4, 48, t1, 24}));
  EXPECT_EQ(entry_rect(layout, Kind::tab_ai), (TranslationRect{box_x + 4 + t1, 48, t2, 24}));

  // Four columns of floor((488 − 18) / 4) = 117, 6 apart; two rows from 86, 30 apart.
  const auto actions = entries_of(layout, Kind::ai_action);
  ASSERT_EQ(actions.size(), 8U);
  for (std::uint64_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actions[i]->index, i);
    EXPECT_EQ((TranslationRect{actions[i]->x, actions[i]->y, actions[i]->w, actions[i]->h}),
              (TranslationRect{16 + static_cast<std::int32_t>(i % 4) * 123, 86 + static_cast<std::int32_t>(i / 4) * 30,
                               117, 24}));
  }
  const TranslationTextBlock* label = text_block(layout, strings_.ai_input_label);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((TranslationRect{label->x, label->y, label->w, label->h}), (TranslationRect{16, 150, 488, 20}));
  // Without a result the input takes 500 − 16 − 180 − 10 − 25.
  EXPECT_EQ(layout.input_box, (TranslationRect{16, 180, 488, 269}));
  EXPECT_EQ(entry_rect(layout, Kind::ai_run), (TranslationRect{16, 459, fitted(strings_.ai_run, 12, 28, 44), 25}));
  EXPECT_TRUE(entries_of(layout, Kind::result).empty());
  EXPECT_TRUE(entries_of(layout, Kind::copy).empty());
}

TEST_F(AiMode, SignInOnlyWhileNoAccountIsSignedIn) {
  const TranslationLayout out = lay_out(ai(false, false));
  const std::int32_t run_w = fitted(strings_.ai_run, 12, 28, 44);
  EXPECT_EQ(entry_rect(out, Kind::sign_in),
            (TranslationRect{16 + run_w + 8, 459, fitted(strings_.sign_in, 12, 24, 60), 25}));
  const TranslationLayout in = lay_out(ai(false, true));
  EXPECT_TRUE(entries_of(in, Kind::sign_in).empty());
  const TranslationTextBlock* badge = text_block(in, strings_.account_badge);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->align, TextAlign::end);
  EXPECT_EQ((TranslationRect{badge->x, badge->y, badge->w, badge->h}), (TranslationRect{16, 459, 488, 25}));
}

// The free height 500 − 16 − 180 − 10 − 25 − 69 = 200, less the status part (10 + 16 a line),
// is halved; the input keeps 90 and the result 80.
TEST_F(AiMode, AResultHalvesTheFreeHeightWithinTheMinimums) {
  struct Case {
    std::string_view status;
    std::int32_t input_h, result_h;
  };
  const Case cases[] = {
      {"", 100, 100},                            // box 200
      {"a", 90, 87},                             // box 174: half 87 lifted to 90
      {"a\nb", 90, 80},                          // box 158: half 79 and 79 lifted
      {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj", 90, 80},  // nothing free: box 90, half 45
  };
  const std::int32_t cpw = fitted(strings_.copy, 12, 24, 44);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    strings_.status = std::string(c.status);
    const TranslationLayout layout = lay_out(ai(true));
    const std::int32_t status_h = 16 * static_cast<std::int32_t>(layout.status_lines.size());
    EXPECT_EQ(layout.input_box, (TranslationRect{16, 180, 488, c.input_h}));
    const std::int32_t run_y = 180 + c.input_h + 10;
    std::int32_t y = run_y + 25;
    if (status_h > 0) {
      EXPECT_EQ(layout.status_box, (TranslationRect{16, y + 10, 488, status_h}));
      y += 10 + status_h;
    }
    const TranslationTextBlock* label = text_block(layout, strings_.ai_result_label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((TranslationRect{label->x, label->y, label->w, label->h}), (TranslationRect{16, y + 10, 488, 14}));
    EXPECT_EQ(entry_rect(layout, Kind::result), (TranslationRect{16, y + 34, 488, c.result_h}));
    EXPECT_EQ(entry_rect(layout, Kind::copy), (TranslationRect{504 - cpw, y + 34 + c.result_h + 10, cpw, 25}));
  }
}

// The expected values are worked out from the design sizes, each rounded on its own at the scale.
TEST_F(TranslationLayoutTest, EveryDesignSizeScalesRoundedPerValue) {
  struct Case {
    std::uint32_t dpi;
    std::int32_t width, height;
    TranslationRect close, divider, recents_panel, input_box, recents;
    std::int32_t bottom_y;
  };
  const Case cases[] = {
      {96,
       680,
       560,
       {646, 8, 24, 24},
       {0, 76, 680, 1},
       {480, 77, 200, 483},
       {16, 93, 447, 160},
       {488, 117, 184, 435},
       519},
      // S 1.25: R(10) 13, R(2) 3, R(25) 31; cw 850 − 250 − 1 − 40.
      {120,
       850,
       700,
       {807, 10, 30, 30},
       {0, 96, 850, 1},
       {600, 97, 250, 603},
       {20, 117, 559, 200},
       {610, 148, 230, 542},
       649},
      // S 1.5: R(1) 2, R(25) 38; cw 1020 − 300 − 2 − 48.
      {144,
       1020,
       840,
       {969, 12, 36, 36},
       {0, 114, 1020, 2},
       {720, 116, 300, 724},
       {24, 140, 670, 240},
       {732, 176, 276, 652},
       778},
      {192,
       1360,
       1120,
       {1292, 16, 48, 48},
       {0, 152, 1360, 2},
       {960, 154, 400, 966},
       {32, 186, 894, 320},
       {976, 234, 368, 870},
       1038},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const TranslationLayout layout = lay_out({}, c.dpi);
    EXPECT_FLOAT_EQ(layout.scale, static_cast<float>(c.dpi) / 96.0F);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(entry_rect(layout, Kind::close), c.close);
    EXPECT_EQ(layout.divider, c.divider);
    EXPECT_EQ(layout.recents_panel, c.recents_panel);
    EXPECT_EQ(layout.input_box, c.input_box);
    EXPECT_EQ(entry_rect(layout, Kind::recents), c.recents);
    EXPECT_EQ(entry_rect(layout, Kind::copy)->y, c.bottom_y);
  }
}

TEST_F(TranslationLayoutTest, TheAiGridAndInputScaleRoundedPerValue) {
  struct Case {
    std::uint32_t dpi;
    std::int32_t width, height;
    TranslationRect sixth_action, input_box;
  };
  const Case cases[] = {
      {96, 520, 500, {139, 116, 117, 24}, {16, 180, 488, 269}},
      // S 1.25: R(6) 8 (7.5 rounded up), columns floor((610 − 24) / 4) = 146.
      {120, 650, 625, {174, 146, 146, 30}, {20, 227, 610, 334}},
      {144, 780, 750, {209, 174, 176, 36}, {24, 270, 732, 403}},
      {192, 1040, 1000, {279, 232, 235, 48}, {32, 360, 976, 538}},
  };
  TranslationLayoutFlags flags;
  flags.ai_mode = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const TranslationLayout layout = lay_out(flags, c.dpi);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    const auto actions = entries_of(layout, Kind::ai_action);
    ASSERT_EQ(actions.size(), 8U);
    EXPECT_EQ((TranslationRect{actions[5]->x, actions[5]->y, actions[5]->w, actions[5]->h}), c.sixth_action);
    EXPECT_EQ(layout.input_box, c.input_box);
  }
}

TEST_F(TranslationLayoutTest, ADpiBelow96CountsAs96) { EXPECT_EQ(lay_out({}, 72), lay_out({}, 96)); }

class StatusBox : public TranslationLayoutTest {};

TEST_F(StatusBox, ThreeLinesMakeA48PixelBoxAndPushTheResultDown) {
  const TranslationRect before = *entry_rect(lay_out({}), Kind::result);
  strings_.status = "first\nsecond\nthird";
  const TranslationLayout layout = lay_out({});
  EXPECT_TRUE(layout.has_status);
  EXPECT_EQ(layout.status_lines, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(layout.status_box, (TranslationRect{16, 296, 447, 48}));
  const TranslationRect after = *entry_rect(layout, Kind::result);
  EXPECT_EQ(after.y, before.y + 56);
  EXPECT_EQ(after.h, 519 - 8 - after.y);
}

TEST_F(StatusBox, BlankStatusGivesNoBox) {
  for (const std::string_view status : {"", " ", " \n\t\r\n "}) {
    SCOPED_TRACE(testing::PrintToString(std::string(status)));
    strings_.status = std::string(status);
    for (const bool ai_mode : {false, true}) {
      TranslationLayoutFlags flags;
      flags.ai_mode = ai_mode;
      const TranslationLayout layout = lay_out(flags);
      EXPECT_FALSE(layout.has_status);
      EXPECT_TRUE(layout.status_lines.empty());
      EXPECT_EQ(layout.status_box, kEmpty);
    }
  }
}

class RightToLeft : public TranslationLayoutTest {};

TEST_F(RightToLeft, CloseAndRecentsMoveToTheLeft) {
  TranslationLayoutFlags flags;
  flags.rtl = true;
  flags.input_mode = TranslationInputMode::image;
  const TranslationLayout layout = lay_out(flags);
  EXPECT_TRUE(layout.rtl);
  EXPECT_EQ(entry_rect(layout, Kind::close), (TranslationRect{10, 8, 24, 24}));
  EXPECT_EQ(layout.recents_panel, (TranslationRect{0, 77, 200, 483}));
  EXPECT_EQ(layout.side_divider, (TranslationRect{200, 77, 1, 483}));
  EXPECT_EQ(layout.input_box, (TranslationRect{680 - 16 - 447, 146, 447, 160}));
  const TranslationTextBlock* label = text_block(layout, strings_.recognized_label);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->align, TextAlign::end);
  EXPECT_EQ(label->x, 680 - 16 - 447);

  flags.ai_mode = true;
  flags.signed_in = true;
  const TranslationLayout ai = lay_out(flags);
  EXPECT_EQ(text_block(ai, strings_.ai_input_label)->align, TextAlign::end);
  EXPECT_EQ(text_block(ai, strings_.account_badge)->align, TextAlign::start);
  EXPECT_EQ(entry_rect(ai, Kind::close), (TranslationRect{10, 8, 24, 24}));
}

// Over random states: the right-to-left layout is the left-to-right one mirrored, and mirroring
// it again gives the left-to-right one back.
TEST_F(RightToLeft, MirroringTwiceGivesTheLeftToRightLayoutBack) {
  std::mt19937 random(20240611U);
  const std::uint32_t dpis[] = {96, 120, 144, 168, 192};
  const std::string_view statuses[] = {"", "one line", "a\nb\nc",
                                       std::string_view("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 hello")};
  for (int round = 0; round < 60; ++round) {
    TranslationLayoutFlags flags;
    flags.ai_mode = random() % 2 == 0;
    flags.has_target_session = random() % 2 == 0;
    flags.input_empty = random() % 2 == 0;
    flags.has_result = random() % 2 == 0;
    flags.signed_in = random() % 2 == 0;
    flags.voice_recording = random() % 2 == 0;
    flags.input_mode = static_cast<TranslationInputMode>(random() % 3);
    strings_.status = std::string(statuses[random() % 4]);
    strings_.cancel_clear = random() % 2 == 0 ? "Cancel" : "";
    const std::uint32_t dpi = dpis[random() % 5];
    SCOPED_TRACE(round);

    const TranslationLayout ltr = lay_out(flags, dpi);
    flags.rtl = true;
    const TranslationLayout rtl = lay_out(flags, dpi);
    ASSERT_EQ(rtl.entries.size(), ltr.entries.size());
    for (std::size_t i = 0; i < ltr.entries.size(); ++i) {
      EXPECT_EQ(rtl.entries[i].x, ltr.width - ltr.entries[i].x - ltr.entries[i].w);
    }
    EXPECT_NE(rtl, ltr);
    TranslationLayout back = rtl;
    mirror_translation_layout(back);
    EXPECT_EQ(back, ltr);
    mirror_translation_layout(back);
    EXPECT_EQ(back, rtl);
  }
}

class RecentsRows : public TranslationLayoutTest {
 protected:
  std::vector<float> heights(const std::vector<Recent>& recents, std::uint32_t dpi = 96) {
    return recents_row_heights(recents, dpi, store_);
  }
};

TEST_F(RecentsRows, PlainRowsAreTwoLinesAndAGap) {
  const std::vector<Recent> recents{{"hello", "你好", "cloud", "en", "zh"},
                                    {"", "", "cloud", "auto", "en"},
                                    {"\u18B0 is past the Mongolian block", "x", "cloud", "auto", "en"}};
  EXPECT_EQ(heights(recents), (std::vector<float>{46, 46, 46}));
  // R(16) 24, R(12) 18, R(2) 3.
  EXPECT_EQ(heights(recents, 144), (std::vector<float>{69, 69, 69}));
  EXPECT_TRUE(heights({}).empty());
}

TEST_F(RecentsRows, TraditionalMongolianIsAsTallAsItsWidestColumn) {
  const std::string mongolian = "\u1820\u182E\u1820\u1837 \u1830\u1820\u1823\u1821 \u1820\u1828\u1833\u1824";
  for (const std::uint32_t dpi : {96U, 144U}) {
    SCOPED_TRACE(dpi);
    const float s = static_cast<float>(dpi) / 96.0F;
    const float column = tool_panel_text(store_, mongolian, 14.0F, 120.0F, s).widest;
    const float line = std::round(16.0F * s);
    const float gap = std::round(12.0F * s) + std::round(2.0F * s);
    EXPECT_EQ(heights({{mongolian, "a translation", "cloud", "mvf", "en"}}, dpi),
              (std::vector<float>{column + gap + line}));
    EXPECT_EQ(heights({{"source", mongolian, "cloud", "en", "mvf"}}, dpi), (std::vector<float>{line + gap + column}));
    EXPECT_GT(column, line);
  }
  // The block's last letter counts.
  const float last = tool_panel_text(store_, "\u18AF", 14.0F, 120.0F, 1.0F).widest;
  ASSERT_NE(last, 16.0F);
  EXPECT_EQ(heights({{"\u18AF", "x", "", "", ""}}), (std::vector<float>{last + 30}));
}

}  // namespace
}  // namespace tavn
