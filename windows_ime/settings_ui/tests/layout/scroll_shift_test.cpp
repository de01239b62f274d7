// SPDX-License-Identifier: Apache-2.0
// Moving a layout to another scroll offset gives the layout a new layout at that offset gives, in
// every field: real pages and sheets over Debian's fonts, two window sizes, scales 1, 1.5 and 2,
// left to right and right to left, offsets into the page, past its end and back to the top, and
// the translate page's recents list at offsets of its own.
#include "layout/scroll_shift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/frame_layout.h"
#include "layout/translation/translation_page_layout.h"
#include "layout_differences.h"
#include "log/log_sink.h"
#include "model/page_data.h"
#include "model/page_model_builder.h"
#include "model/sheets.h"
#include "text_catalog/ui_strings.h"
#include "text_test_fonts.h"

namespace tavn::settings_layout {
namespace {

using layout_compare::first_differences;
using layout_compare::layout_differences;
using settings_model::PageData;
using settings_model::SettingsPage;
using settings_model::SheetKind;

// A signed-in user's data: movable phrases, word packs, devices, backups, the offline recognition
// ready and a recents list longer than its column.
PageData sample_data() {
  using namespace settings_model;
  PageData data;
  data.show_welcome = false;
  data.phrase_recent_first = false;
  // Fewer phrases would shorten the phrases page, and the test of refused moves needs more than
  // 200 pixels of scroll there in the small window.
  for (int i = 0; i < 14; ++i) {
    data.phrases.push_back({"Phrase number " + std::to_string(i), "p" + std::to_string(i), i < 2});
  }
  data.account = AccountSummary{"138****0000", "Tavn Type"};
  data.sync_devices_available = true;
  data.sync_clipboard_available = true;
  data.sync_lexicon_available = true;
  data.sync_phrases_available = true;
  data.devices = {{"d1", "windows", "Study", "ThinkPad X1", "2026-12-28T09:30:00Z", true, false},
                  {"d2", "android", "", "Pixel 8", "2026-12-20T18:05:00Z", false, false}};
  data.backups =
      std::vector<BackupItem>{{"mvf", "2026-12-27T20:00:00Z", 2621440}, {"zh", "2026-12-25T20:00:00Z", 1610612736}};
  // The empty vector gives catalog a value, which the arrow on the next line relies on. The same
  // id is then added to both lists, at version 2 in the catalog and version 1 as installed.
  WordPackState packs{"zh", std::vector<WordPackEntry>{}, {}};
  packs.catalog->push_back({.id = "demo", .name = "Demo", .category = "General", .version = 2, .entries = 1200});
  packs.installed.push_back({.id = "demo", .name = "Demo", .category = "General", .version = 1, .entries = 1100});
  data.wordpack_state = std::move(packs);
  OfflineSnapshot status;
  status.state = OfflineState::ready;
  status.visible = true;
  status.enabled = true;
  status.langs = {LangStatus{"mvf", OcrAvailability::ready, 0, true}};
  data.offline_status = std::move(status);
  data.offline_feature_offered = true;
  for (int i = 0; i < 16; ++i) {
    data.translate_recents.push_back(
        {"source text " + std::to_string(i), "translated " + std::to_string(i), "", "", ""});
  }
  data.english_apps = {"putty.exe", "mstsc.exe", "code.exe", "vim.exe", "emacs.exe", "git.exe"};
  data.builtin_english_apps = {"cmd.exe", "powershell.exe", "WindowsTerminal.exe"};
  return data;
}

// What is laid out: a page of the frame by its id, or a sheet.
struct Subject {
  // Used only in failure messages, so it can be reworded freely.
  const char* what;
  std::string_view page_id;
  // When this is set, subject() builds the sheet and does not look at page_id, so the sheet
  // entries leave that empty.
  std::optional<SheetKind> sheet;
};

// Later tests pick entries by position: 1 for the phrases page and 3 for the offline page. Add new
// subjects at the end or adjust those indices.
constexpr Subject kSubjects[] = {
    {"the typing page", "input", std::nullopt},
    {"the phrases page, rows with grips", "phrase", std::nullopt},
    {"the translate page: text field, recents column and list", "translate", std::nullopt},
    {"the offline page: drop zone and title-line button", "offline_ai", std::nullopt},
    {"the sync page: banner", "sync", std::nullopt},
    {"the about page: its header", "about", std::nullopt},
    {"the appearance page: tiles", "appearance", std::nullopt},
    {"the phrase sheet: text fields under a fixed title", "", SheetKind::PhraseAdd},
    {"the English apps sheet: a list", "", SheetKind::EnglishApps},
    {"the fuzzy pinyin sheet", "", SheetKind::FuzzyPinyin},
    {"the sign-in sheet, which never scrolls", "", SheetKind::Login},
};

// Sizes in DIP. subject() multiplies them by the scale and rounds to whole pixels, so 760 by 420
// at 1.5 is laid out as 1140 by 630.
struct Window {
  float width_dip;
  float height_dip;
};
// The second window is the short one, and the tests below take it by index because they need a
// page that scrolls.
constexpr Window kWindows[] = {{1000, 720}, {760, 420}};
constexpr float kScales[] = {1.0F, 1.5F, 2.0F};
// The direction is read from the string table of the language and not assumed here. The count of
// mirrored moves at the end fails if neither table is right to left.
constexpr UiLanguage kLanguages[] = {UiLanguage::En, UiLanguage::Ug};

// Offsets asked for one after the other: steps, a page, past the end, back and to the top.
constexpr float kOffsets[] = {60, 120, 17, 100000, 0, 333, 332, 1, 0};
// The recents list's own offsets, asked for after each move as the window asks it.
constexpr float kInnerOffsets[] = {0, 48, 100000};

class ScrollShift : public ::testing::Test {
 protected:
  static FontStore& fonts() { return testing_fonts::debian_font_store(); }

  // Everything a layout needs apart from the offsets, so that one subject can be laid out again
  // and again from the same model. A sheet is kept as the only page, at index 0, which lets full()
  // index both cases alike.
  struct Laid {
    std::vector<SettingsPage> pages;
    std::size_t page = 0;
    bool sheet = false;
    float width = 0;
    float height = 0;
    float scale = 1;
    bool rtl = false;
  };

  // Answers nothing if the model has no such page or sheet. The callers assert on that, so a
  // mistyped or removed id fails the test and is not silently skipped.
  static std::optional<Laid> subject(const Subject& s, const Window& w, float scale, UiLanguage language) {
    NullLogSink log;
    const UiTables tables = ui_string_tables(language);
    Laid laid;
    laid.width = std::round(w.width_dip * scale);
    laid.height = std::round(w.height_dip * scale);
    laid.scale = scale;
    // A language without a table counts as left to right.
    laid.rtl = tables.table != nullptr && tables.table->rtl;
    const PageData data = sample_data();
    if (s.sheet) {
      std::optional<SettingsPage> sheet =
          settings_model::build_sheet_model(tables, data, *s.sheet, std::chrono::steady_clock::now());
      if (!sheet) return std::nullopt;
      laid.pages = {std::move(*sheet)};
      laid.sheet = true;
      return laid;
    }
    laid.pages = settings_model::build_page_model(tables, data, log);
    // All pages are kept and only the index is noted, because the frame layout takes the whole
    // list together with the selected page.
    const auto found = std::ranges::find(laid.pages, s.page_id, &SettingsPage::id);
    if (found == laid.pages.end()) return std::nullopt;
    laid.page = static_cast<std::size_t>(found - laid.pages.begin());
    return laid;
  }

  // A new layout at the offset, clamped as the window lays out, with the recents list at its own.
  static PageLayout full(const Laid& l, float& scroll, float inner) {
    // scroll is passed by reference and comes back clamped: asking for 100000 leaves the caller
    // with the largest offset the page allows.
    PageLayout layout =
        l.sheet ? layout_sheet_clamped(l.pages[l.page], l.width, l.height, scroll, l.scale, fonts(), l.rtl)
                : layout_frame_clamped(l.pages, l.page, l.width, l.height, scroll, l.scale, fonts(), 0, l.rtl);
    // inner is this function's own copy, so clamping here does not change the caller's value.
    clamp_translation_scroll(layout, inner);
    return layout;
  }
};

// One layout is carried through all nine offsets and compared after each move with a new layout,
// so an error that builds up over several moves shows too. Eleven subjects, two windows, three
// scales and two languages make 132 such chains, up to 1188 comparisons.
TEST_F(ScrollShift, AMovedLayoutIsTheNewLayoutAtTheOffset) {
  std::size_t moved = 0;
  std::size_t with_fields = 0;
  std::size_t with_sticky_column = 0;
  std::size_t mirrored = 0;
  std::size_t sheets = 0;
  for (const Subject& s : kSubjects) {
    for (const Window& w : kWindows) {
      for (const float scale : kScales) {
        for (const UiLanguage language : kLanguages) {
          const std::optional<Laid> laid = subject(s, w, scale, language);
          ASSERT_TRUE(laid.has_value()) << s.what;
          float from = 0.0F;
          float inner = 0.0F;
          PageLayout shifted = full(*laid, from, inner);
          for (std::size_t k = 0; k < std::size(kOffsets); ++k) {
            const float wanted = kOffsets[k];
            const std::string where = std::string(s.what) + ", " + std::to_string(laid->width) + "x" +
                                      std::to_string(laid->height) + " at " + std::to_string(scale) +
                                      (laid->rtl ? " rtl" : " ltr") + ", " + std::to_string(from) + " -> " +
                                      std::to_string(wanted);
            // to goes in as the wanted offset and comes back as the one reached. The message above
            // was built first and so names the wanted offset.
            float to = wanted;
            ASSERT_TRUE(shift_layout_scroll(shifted, from, to)) << where;
            // The three inner offsets repeat along the nine outer ones, so the move to 17 goes
            // with 100000 and the next one starts again at 0. The outer move comes first, and the
            // list's own offset is then applied to the moved layout.
            inner = kInnerOffsets[k % std::size(kInnerOffsets)];
            clamp_translation_scroll(shifted, inner);
            float expected_to = wanted;
            const PageLayout expected = full(*laid, expected_to, inner);
            // The move must clamp exactly as a new layout does, or the stored offset and the drawn
            // page would drift apart.
            EXPECT_EQ(to, expected_to) << where;
            const std::vector<std::string> differences = layout_differences(shifted, expected);
            EXPECT_TRUE(differences.empty()) << where << first_differences(differences);
            // Ends only this chain: later moves would start from a layout already known to differ
            // and repeat the same failure.
            if (!differences.empty()) break;
            // Counts only moves that changed the offset. On a page that fits its window each
            // offset clamps to 0 and adds nothing, so the totals cannot be filled by subjects that
            // stay put.
            moved += to != from ? 1 : 0;
            if (to != from) {
              with_fields +=
                  std::ranges::any_of(expected.items, [](const HitItem& i) { return i.kind == HitKind::FieldHit; });
              // Counts layouts whose side panel sits exactly at the top of the body after a move,
              // the case where the panel must not simply travel with the page.
              with_sticky_column +=
                  expected.inner_scroll && expected.inner_scroll->side_panel.y == expected.body_rect.y;
              mirrored += expected.rtl;
              sheets += expected.sheet_rect.has_value();
            }
            // The next move starts from the offset reached, not the one asked for. After 100000
            // that is the end of the page.
            from = to;
          }
        }
      }
    }
  }
  // The table moves pages that have what a move must get right, not only pages that stay put.
  EXPECT_GT(moved, 200U);
  EXPECT_GT(with_fields, 10U);
  EXPECT_GT(with_sticky_column, 10U);
  EXPECT_GT(mirrored, 50U);
  EXPECT_GT(sheets, 10U);
}

// A refused move answers false and leaves both the layout and the requested offset as they were,
// so the caller can still make a new layout at that offset.
TEST_F(ScrollShift, WhatAMoveCannotReproduceIsLeftForANewLayout) {
  struct Case {
    const char* what;
    float from;
    float to;
  };
  // The distance must be a whole number of pixels: 0.3 to 60 is a step of 59.7 and is refused
  // although the target is whole. Negative and non-finite offsets are refused, not clamped, unlike
  // an offset past the end.
  const Case cases[] = {
      {"a move by half a pixel", 0.0F, 0.5F},
      {"a whole step and a fraction", 0.0F, 60.25F},
      {"from a fraction to a whole offset", 0.3F, 60.0F},
      {"an offset below 0", 60.0F, -60.0F},
      {"an offset that is not a number", 60.0F, std::numeric_limits<float>::quiet_NaN()},
      {"from an offset that is not a number", std::numeric_limits<float>::quiet_NaN(), 60.0F},
      {"an infinite offset", 60.0F, std::numeric_limits<float>::infinity()},
  };
  const std::optional<Laid> laid = subject(kSubjects[1], kWindows[1], 1.0F, UiLanguage::En);
  ASSERT_TRUE(laid.has_value());
  float start = 60.0F;
  const PageLayout before = full(*laid, start, 0.0F);
  // With more than 200 pixels to scroll, the offset 60 lies well inside the page, so a refusal
  // cannot come from a page with no room to move.
  ASSERT_GT(max_scroll(before), 200.0F);
  for (const Case& c : cases) {
    // A new copy for each case keeps one case from affecting the next.
    PageLayout layout = before;
    // Set to true so that a refused call which cleared the flag would be noticed. It is put back
    // to false before the comparison, because the untouched layout does not have it set.
    layout.file_drag_over = true;
    float to = c.to;
    EXPECT_FALSE(shift_layout_scroll(layout, c.from, to)) << c.what;
    EXPECT_TRUE(layout.file_drag_over) << c.what;
    layout.file_drag_over = false;
    EXPECT_TRUE(layout == before) << c.what;
    // NaN never equals itself, so that case needs its own check; infinity compares equal as usual.
    EXPECT_TRUE(to == c.to || (std::isnan(to) && std::isnan(c.to))) << c.what;
  }
}

// The highlight is the drag's: a scroll under it keeps the drop zone lit.
TEST_F(ScrollShift, AMovedLayoutKeepsTheFileDragHighlight) {
  const std::optional<Laid> laid = subject(kSubjects[3], kWindows[1], 1.0F, UiLanguage::En);
  ASSERT_TRUE(laid.has_value());
  float from = 0.0F;
  PageLayout layout = full(*laid, from, 0.0F);
  ASSERT_TRUE(layout.pinned_item.has_value());
  // Set by hand after the layout is made, since full() takes no drag state. Only a move that
  // carries the flag over can keep it, while a new layout would lose it.
  layout.file_drag_over = true;
  float to = 60.0F;
  ASSERT_TRUE(shift_layout_scroll(layout, from, to));
  EXPECT_TRUE(layout.file_drag_over);
}

}  // namespace
}  // namespace tavn::settings_layout
