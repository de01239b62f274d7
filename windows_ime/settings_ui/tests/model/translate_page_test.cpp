// SPDX-License-Identifier: Apache-2.0
// The translate page: which rows each mode and state shows, the translate button's id and label,
// the origin badge, the recent entries, and which buttons can be used.
#include "model/translate_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::real_english;
using testing::row_ids_of;

// Returns a pointer into the given page, so the page has to outlive its use, and null if no row
// has the id. The first match wins, which makes it unsuitable for "dyn.row", an id that several
// rows may share.
const PageRow* row_with_id(const SettingsPage& page, std::string_view id) {
  for (const PageRow& row : page.rows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Made for rows that must exist. A missing id marks the test as failed but does not stop it, and
// the caller gets an empty row to read on from instead of a null pointer. Passing a temporary page
// works as long as the result is used within the same statement.
const PageRow& find_row(const SettingsPage& page, std::string_view id) {
  const PageRow* row = row_with_id(page, id);
  if (row == nullptr) {
    ADD_FAILURE() << "no row " << id;
    // The row is static because a reference to it is returned and has to stay valid after the
    // call.
    static const PageRow kNone;
    return kNone;
  }
  return *row;
}

// The ids come back in page order, so comparing the whole list also proves that no other row is
// disabled.
std::vector<std::string_view> disabled_ids(const SettingsPage& page) {
  std::vector<std::string_view> ids;
  for (const PageRow& row : page.rows) {
    if (!row.enabled) ids.push_back(row.id);
  }
  return ids;
}

OfflineSnapshot offline_status(OfflineState state, bool enabled) {
  OfflineSnapshot status;
  status.state = state;
  status.enabled = enabled;
  return status;
}

// The page number is zero-based, so page 1 of 3 is shown as "Page 2 of 3", and a count of 0 stands
// for no document. Mode 2 is image mode, without which the page shows none of the document rows.
PageData image_mode_with_pdf(std::uint32_t page, std::uint32_t count, std::uint8_t state) {
  PageData data;
  data.translate_mode = 2;
  data.pdf_page = page;
  data.pdf_page_count = count;
  data.pdf_state = state;
  return data;
}

// The translation direction rows come first and the result and recent rows last in all modes. The
// mode's tools go between the target language and the input box, and a mode number without tools
// gives the same rows as text mode.
TEST(TranslatePage, RowsOfEachModeAndState) {
  struct Case {
    const char* name;
    std::function<void(PageData&)> prepare;
    std::vector<std::string_view> ids;
  };
  // Some rows are swapped rather than greyed: "tr.mic" becomes "tr.mic_stop" while recording, and
  // "tr.translate" becomes "tr.translating" during a job. In the document case the helper replaces
  // the whole record, so it has to run before the two flags are set; the comma operator guarantees
  // that order.
  const std::vector<Case> cases = {
      {"text mode, empty input, no recents", [](PageData&) {},
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "ux.txt.tr_input", "tr.translate",
        "tr.result", "tr.copy", "tr.recent"}},
      {"speech mode", [](PageData& d) { d.translate_mode = 1; },
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "tr.mic", "ux.txt.tr_input",
        "tr.translate", "tr.result", "tr.copy", "tr.recent"}},
      {"speech mode recording", [](PageData& d) { d.translate_mode = 1, d.translate_recording = true; },
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "tr.mic_stop", "ux.txt.tr_input",
        "tr.translate", "tr.result", "tr.copy", "tr.recent"}},
      {"image mode without a document", [](PageData& d) { d.translate_mode = 2; },
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "tr.img_capture", "tr.img_file",
        "tr.img_paste", "tr.img_pdf", "tr.image_preview", "ux.txt.tr_input", "tr.translate", "tr.result", "tr.copy",
        "tr.recent"}},
      {"image mode with a document, translating all",
       [](PageData& d) { d = image_mode_with_pdf(0, 3, 1), d.pdf_translating_all = true, d.translating = true; },
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "tr.img_capture", "tr.img_file",
        "tr.img_paste", "tr.img_pdf", "tr.image_preview", "tr.pdf_page", "tr.pdf_prev", "tr.pdf_next",
        "tr.pdf_stop", "tr.pdf_export", "ux.txt.tr_input", "tr.translating", "tr.result", "tr.copy", "tr.recent"}},
      {"input present, two recents",
       [](PageData& d) { d.translate_input_present = true, d.translate_recents = {{"a", "b"}, {"c", ""}}; },
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "ux.txt.tr_input", "tr.clear_input",
        "tr.translate", "tr.result", "tr.copy", "tr.recent", "dyn.row", "dyn.row", "tr.clear_recent"}},
      {"a mode past image shows no tools", [](PageData& d) { d.translate_mode = 7; },
       {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "ux.txt.tr_input", "tr.translate",
        "tr.result", "tr.copy", "tr.recent"}},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one preparation from leaking into the next.
    PageData data;
    c.prepare(data);
    EXPECT_EQ(row_ids_of(build_translate_page(real_english(), data)), c.ids) << c.name;
  }
}

TEST(TranslatePage, TitleTextsAndKinds) {
  const SettingsPage page = build_translate_page(real_english(), PageData{});
  EXPECT_EQ(page.id, "translate");
  EXPECT_EQ(page.title, "Translate");
  EXPECT_EQ(page.icon, IconKind::SwapArrows);
  EXPECT_EQ(testing::options_of(find_row(page, "ux.opt.translate_mode")),
            (std::vector<std::string>{"Text", "Speech", "Image"}));
  // The source list has one more choice than the target list, automatic detection, and it comes
  // first. The same language therefore has a different index in the two lists: Chinese is 1 here
  // and 0 below.
  EXPECT_EQ(testing::options_of(find_row(page, "ux.opt.tr_src")),
            (std::vector<std::string>{"Detect automatically", "Chinese", "Traditional Mongolian", "Cyrillic Mongolian",
                                      "English", "Russian"}));
  EXPECT_EQ(testing::options_of(find_row(page, "ux.opt.tr_dst")),
            (std::vector<std::string>{"Chinese", "Traditional Mongolian", "Cyrillic Mongolian", "English", "Russian"}));
  const PageRow& input = find_row(page, "ux.txt.tr_input");
  EXPECT_EQ(testing::texts_of(input), (std::array<std::string, 4>{"Text to translate", "",
                                                                  "Translates automatically when you pause",
                                                                  "Type to translate"}));
  EXPECT_TRUE(std::holds_alternative<row_kind::TextArea>(input.kind));
  const PageRow& result = find_row(page, "tr.result");
  EXPECT_EQ(result.hint, "The translation will appear here");
  EXPECT_TRUE(result.group_start);
  // The copy button's catalog tip is not shown on this page.
  EXPECT_EQ(find_row(page, "tr.copy").tip, "");
  EXPECT_EQ(find_row(page, "tr.recent").tip, "Stored only on this computer, up to 50 entries");
  EXPECT_TRUE(std::holds_alternative<row_kind::Note>(find_row(page, "tr.recent").kind));

  PageData speech;
  speech.translate_mode = 1;
  EXPECT_EQ(find_row(build_translate_page(real_english(), speech), "tr.mic").label, "Push to Talk");
  // The same record is reused with one flag changed. The button then appears under another id, so
  // looking up "tr.mic" would fail.
  speech.translate_recording = true;
  EXPECT_EQ(find_row(build_translate_page(real_english(), speech), "tr.mic_stop").label, "Stop and recognize");

  // The count of 0 means no document is open, and the preview is still a button, one that opens
  // the same choice of an image file that its action names.
  PageData image = image_mode_with_pdf(0, 0, 2);
  const SettingsPage image_page = build_translate_page(real_english(), image);
  const PageRow& preview = find_row(image_page, "tr.image_preview");
  EXPECT_EQ(preview.label, "Drop an image here");
  ASSERT_TRUE(std::holds_alternative<row_kind::Button>(preview.kind));
  EXPECT_EQ(std::get<row_kind::Button>(preview.kind).action, RowAction(RowActionKind::ChooseImageFile));
}

// The button is blocked by the missing input and not by the mode. Once input is present only the
// copy button stays disabled, because there are no result lines yet.
TEST(TranslatePage, TextModeWithAnEmptyInputCannotTranslate) {
  const SettingsPage page = build_translate_page(real_english(), PageData{});
  const PageRow& translate = find_row(page, "tr.translate");
  EXPECT_EQ(translate.label, "Translate");
  EXPECT_EQ(disabled_ids(page), (std::vector<std::string_view>{"tr.translate", "tr.copy"}));
  PageData typed;
  typed.translate_input_present = true;
  EXPECT_EQ(disabled_ids(build_translate_page(real_english(), typed)), (std::vector<std::string_view>{"tr.copy"}));
}

TEST(TranslatePage, OfflineModeWithoutPackagesKeepsOnlyLocalButtons) {
  for (const bool image_mode : {false, true}) {
    // The document is on the first of two pages. That leaves a next page to turn to, which the
    // check of "tr.pdf_next" needs.
    PageData data = image_mode ? image_mode_with_pdf(0, 2, 0) : PageData{};
    data.translate_input_present = true;
    data.offline_mode = true;
    const SettingsPage page = build_translate_page(real_english(), data);
    for (const std::string_view id : {"tr.translate", "tr.img_capture", "tr.img_file", "tr.img_paste",
                                      "tr.image_preview", "tr.pdf_all"}) {
      // Text mode has no image rows, and find_row would report a failure for each of them, so only
      // the translate button is checked there.
      if (!image_mode && id != "tr.translate") continue;
      EXPECT_FALSE(find_row(page, id).enabled) << id;
    }
    EXPECT_TRUE(find_row(page, "tr.swap").enabled);
    if (image_mode) {
      // Opening a document and turning its pages stay possible offline, in contrast to capturing,
      // choosing or pasting an image.
      EXPECT_TRUE(find_row(page, "tr.img_pdf").enabled);
      EXPECT_TRUE(find_row(page, "tr.pdf_next").enabled);
    }
  }
  PageData speech;
  speech.translate_mode = 1;
  speech.offline_mode = true;
  EXPECT_FALSE(find_row(build_translate_page(real_english(), speech), "tr.mic").enabled);

  // Ready, enabled packages make translating possible again; ready but switched off does not.
  struct Case {
    OfflineSnapshot status;
    bool translate_enabled;
  };
  // Offline mode stays on in all three cases, so the result depends on the packages alone. Being
  // ready is not enough while they are switched off, and being switched on is not enough while
  // they are still downloading.
  for (const Case& c : {Case{offline_status(OfflineState::ready, true), true},
                        Case{offline_status(OfflineState::ready, false), false},
                        Case{offline_status(OfflineState::downloading, true), false}}) {
    PageData data;
    data.translate_input_present = true;
    data.offline_mode = true;
    data.offline_status = c.status;
    EXPECT_EQ(find_row(build_translate_page(real_english(), data), "tr.translate").enabled, c.translate_enabled);
  }
}

// Two conditions meet here: the position in the document limits which way to turn, and a running
// job blocks turning, exporting and opening another document. On page 0 of 3 there is no previous
// page but there is a next one; on page 2 it is the other way round.
TEST(TranslatePage, PdfControlsFollowThePageAndTheJob) {
  struct Case {
    const char* name;
    PageData data;
    std::string label;
    bool previous, next, all, export_text;
  };
  // Both running jobs are set on the middle page with state 1, where previous, next and export
  // would all be enabled. Their being disabled can then come only from the job.
  PageData running_all = image_mode_with_pdf(1, 3, 1);
  running_all.translating = true;
  running_all.pdf_translating_all = true;
  PageData running_one = image_mode_with_pdf(1, 3, 1);
  running_one.translating = true;
  const std::vector<Case> cases = {
      {"one page", image_mode_with_pdf(0, 1, 0), "Page 1 of 1", false, false, true, false},
      {"first of three", image_mode_with_pdf(0, 3, 0), "Page 1 of 3", false, true, true, false},
      {"middle, one translated", image_mode_with_pdf(1, 3, 1), "Page 2 of 3", true, true, true, true},
      {"last", image_mode_with_pdf(2, 3, 1), "Page 3 of 3", true, false, true, true},
      {"translating all", running_all, "Page 2 of 3", false, false, true, false},
      {"translating one page", running_one, "Page 2 of 3", false, false, false, false},
  };
  for (const Case& c : cases) {
    const SettingsPage page = build_translate_page(real_english(), c.data);
    const PageRow& label = find_row(page, "tr.pdf_page");
    EXPECT_EQ(label.label, c.label) << c.name;
    // The page counter is a disabled row even when nothing is running.
    EXPECT_FALSE(label.enabled) << c.name;
    EXPECT_EQ(find_row(page, "tr.pdf_prev").enabled, c.previous) << c.name;
    EXPECT_EQ(find_row(page, "tr.pdf_next").enabled, c.next) << c.name;
    // Start and stop share one place under different ids. While all pages are being translated the
    // stop button is there and enabled; while a single page is being translated the start button
    // remains but is disabled. The all field of the case covers whichever one is shown.
    const PageRow* all = row_with_id(page, c.data.pdf_translating_all ? "tr.pdf_stop" : "tr.pdf_all");
    ASSERT_NE(all, nullptr) << c.name;
    EXPECT_EQ(all->enabled, c.all) << c.name;
    EXPECT_EQ(find_row(page, "tr.pdf_export").enabled, c.export_text) << c.name;
    EXPECT_EQ(find_row(page, "tr.img_pdf").enabled, !c.data.translating) << c.name;
  }
  PageData stop = running_all;
  EXPECT_EQ(find_row(build_translate_page(real_english(), stop), "tr.pdf_stop").label, "Stop");
}

// The id changes with the state while the action stays Translate. Provisioning packages change the
// id only while a translation is running; when idle the ordinary button is shown and can be used.
TEST(TranslatePage, TheTranslateButtonWhileAJobRuns) {
  struct Case {
    const char* name;
    bool translating;
    // If this is empty the record keeps its default package status, which separates having no
    // status from having one that is ready.
    std::optional<OfflineState> offline;
    std::string_view id;
    std::string label;
  };
  const std::vector<Case> cases = {
      {"idle", false, std::nullopt, "tr.translate", "Translate"},
      {"translating", true, std::nullopt, "tr.translating", "Translating…"},
      {"translating while packages are provisioned", true, OfflineState::provisioning, "tr.unlocking",
       "Translating…"},
      {"provisioning but idle", false, OfflineState::provisioning, "tr.translate", "Translate"},
      {"translating with packages ready", true, OfflineState::ready, "tr.translating", "Translating…"},
  };
  for (const Case& c : cases) {
    PageData data;
    data.translate_input_present = true;
    data.translating = c.translating;
    if (c.offline) data.offline_status = offline_status(*c.offline, true);
    const SettingsPage page = build_translate_page(real_english(), data);
    const PageRow& button = find_row(page, c.id);
    EXPECT_EQ(button.label, c.label) << c.name;
    // The button still carries its action during a job, so the disabled state is what keeps it
    // from starting a second one.
    EXPECT_EQ(button.enabled, !c.translating) << c.name;
    ASSERT_TRUE(std::holds_alternative<row_kind::Button>(button.kind)) << c.name;
    EXPECT_EQ(std::get<row_kind::Button>(button.kind).action, RowAction(RowActionKind::Translate)) << c.name;
  }
}

// The engine name is matched exactly, so "Local" with a capital and the unlisted "edge" get no
// badge. Without result lines even "cloud" shows none, since there is no result whose origin could
// be named.
TEST(TranslatePage, TheResultBadgeNamesWhereItCameFrom) {
  struct Case {
    std::string engine;
    std::vector<std::string> lines;
    std::string badge;
  };
  for (const Case& c : {Case{"local", {"Сайн"}, "On device"}, Case{"cloud", {"Сайн"}, "Cloud"},
                        Case{"edge", {"Сайн"}, ""}, Case{"Local", {"Сайн"}, ""}, Case{"cloud", {}, ""}}) {
    PageData data;
    data.translate_engine = c.engine;
    data.translate_lines = c.lines;
    // Vertical text is requested in all cases, so the flag on the block can turn false only
    // because the lines are empty.
    data.translate_vertical = true;
    const SettingsPage page = build_translate_page(real_english(), data);
    const PageRow& result = find_row(page, "tr.result");
    EXPECT_EQ(result.sub, c.badge) << c.engine;
    const auto& block = std::get<row_kind::TextBlock>(result.kind);
    EXPECT_EQ(block.lines, c.lines);
    // Nothing to stand vertically without lines.
    EXPECT_EQ(block.vertical, !c.lines.empty());
    EXPECT_EQ(find_row(page, "tr.copy").enabled, !c.lines.empty());
  }
}

TEST(TranslatePage, RecentEntriesOpenTheirTranslation) {
  PageData data;
  // The byte FF cannot occur in UTF-8, so the label must show the replacement character in its
  // place, written below as the bytes EF BF BD. The space after the escape is not a hex digit and
  // ends it.
  data.translate_recents = {{"你好", "Сайн байна уу"}, {"bad \xff text", ""}};
  const SettingsPage page = build_translate_page(real_english(), data);
  // All recent entries share one id, so they are gathered in page order instead of being looked
  // up. The pointers refer to rows of the page above, which stays unchanged until the test ends.
  std::vector<const PageRow*> entries;
  for (const PageRow& row : page.rows) {
    if (row.id == "dyn.row") entries.push_back(&row);
  }
  ASSERT_EQ(entries.size(), 2U);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(std::holds_alternative<row_kind::Note>(entries[i]->kind));
    ASSERT_TRUE(entries[i]->action.has_value());
    // The action holds the entry's index in translate_recents, not its row number on the page, so
    // the two lists have to keep the same order.
    EXPECT_EQ(*entries[i]->action, RowAction::at(RowActionKind::OpenRecentTranslation, i));
    EXPECT_EQ(entries[i]->tip, "");
    EXPECT_EQ(entries[i]->hint, "");
    EXPECT_TRUE(entries[i]->enabled);
  }
  EXPECT_EQ(entries[0]->label, "你好");
  EXPECT_EQ(entries[0]->sub, "Сайн байна уу");
  // Loaded texts never carry ill-formed bytes into the painter.
  EXPECT_EQ(entries[1]->label, "bad \xEF\xBF\xBD text");
  // The clear button closes the page and is there because entries exist. With an empty history the
  // page ends at "tr.recent".
  const PageRow& clear = page.rows.back();
  EXPECT_EQ(clear.id, "tr.clear_recent");
  EXPECT_EQ(clear.label, "Clear");
  EXPECT_EQ(std::get<row_kind::Button>(clear.kind).action, RowAction(RowActionKind::ClearTranslationHistory));
}

}  // namespace
}  // namespace tavn::settings_model
