// SPDX-License-Identifier: Apache-2.0
// The typing, languages, voice and appearance pages as a person sees them: in Chinese and English
// at 96 and 144 DPI, light and dark, and the appearance page right to left in Uyghur and under the
// dusk band; every sheet over the page it opens from. Written to the build tree's settings-pages folder as <page>_<language>_<dpi>_<mode>.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "model/page_data.h"
#include "model/page_model_builder.h"
#include "model/sections.h"
#include "model/sheets.h"
#include "page_pictures_fixture.h"
#include "paint/frame_image.h"
#include "paint/paint_calls.h"
#include "paint/primitives.h"
#include "paint/settings_window_painter.h"
#include "settings_file/settings_transaction.h"
#include "shell/row_values.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_paint {
namespace {

using settings_model::RowValue;
using settings_model::SettingsPage;

// The values a freshly installed program shows, read from the default settings as the window reads
// them; the theme follows the picture's mode.
std::vector<RowValue> page_values(const SettingsPage& page, bool dark) {
  // Starts from the defaults and overrides the theme alone, so that the row showing the theme
  // agrees with the colours the picture is painted in.
  Settings settings = settings_file::default_settings();
  settings.theme = dark ? ThemeMode::Dark : ThemeMode::Light;
  std::vector<RowValue> values;
  // One value is pushed for each row, in row order, since the painter is handed rows and values as
  // two separate lists that have to line up by index.
  for (const settings_model::PageRow& row : page.rows) values.push_back(settings_shell::settings_row_value(settings, row.id));
  return values;
}

// Searches from the front and returns the first page with this id. An unknown id records a failure
// without stopping the test and yields 0, so the caller goes on with the first page; the model
// must therefore hold at least one page.
std::size_t page_index(const settings_model::PageModel& pages, std::string_view id) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].id == id) return i;
  }
  ADD_FAILURE() << "no page " << id;
  return 0;
}

// Shared steps for pictures of single pages. Everything here is static and takes the model as an
// argument, so a test can build one model and paint it at several sizes and modes.
class SettingsPagePngs : public testing::PagePictures {
 protected:
  static settings_model::PageModel pages(UiLanguage language) {
    NullLogSink log;
    return settings_model::build_settings_sections(ui_string_tables(language), {}, log);
  }

  // The page painted whole and written; the skin cards it drew, for the appearance page.
  static std::size_t write_page(const settings_model::PageModel& model, std::string_view id, const std::string& name,
                                UiLanguage language, int dpi, bool dark, std::uint8_t backdrop = 0) {
    // The interface language is process-wide state. It is set before the row values are read and
    // the page is painted, and put back to System straight after painting, so that one picture's
    // language does not carry over into the next.
    set_process_ui_language(language);
    const std::size_t at = page_index(model, id);
    const std::vector<RowValue> values = page_values(model[at], dark);
    // 96 DPI is scale 1, so 144 DPI gives 1.5.
    const float scale = static_cast<float>(dpi) / 96.0F;
    // The recorder is not passed to anything: it collects paint calls by being alive while the
    // page is painted. It has to be declared before whole_page runs, or the count below would miss
    // the cards.
    PaintCallRecorder recorder;
    const Pixmap picture = whole_page(model, at, values, scale, dark, backdrop, ui_string_tables(language).table->rtl);
    set_process_ui_language(UiLanguage::System);
    // The offset grows with the scale, 300 at 96 DPI and 450 at 144, while the threshold of 1000
    // stays the same. A failure here does not stop the function, so the picture is still written
    // and can be looked at.
    EXPECT_GT(drawn_pixels(picture, static_cast<std::uint32_t>(300 * scale)), 1000U) << name;
    write(picture, name);
    // Counted by routine name from the recorded calls. Pages without skin cards give 0, and
    // callers that do not care drop the result.
    std::size_t cards = 0;
    for (const PaintCall& call : recorder.calls()) cards += call.routine == "skin_miniature" ? 1 : 0;
    return cards;
  }
};

// Paints 2 languages × 4 pages × 2 resolutions × 2 modes = 32 pictures, then two more of the
// appearance page. Each of the four loop variables goes into the file name; leaving one out would
// make pictures overwrite each other.
TEST_F(SettingsPagePngs, TypingLanguagesVoiceAndAppearance) {
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    // Built once per language: resolution and mode matter only when the page is painted.
    const settings_model::PageModel model = pages(language);
    const std::string code = language == UiLanguage::Zh ? "zh" : "en";
    for (const std::string_view id : {"input", "lang", "voice", "appearance"}) {
      for (const int dpi : {96, 144}) {
        for (const bool dark : {false, true}) {
          const std::string name = std::string(id) + "_" + code + "_" + std::to_string(dpi) + "_" +
                                   (dark ? "dark" : "light") + ".png";
          const std::size_t miniatures = write_page(model, id, name, language, dpi, dark);
          // Every skin card shows its miniature.
          if (id == "appearance") {
            // An exact count, so a card drawn without its miniature fails, and so does one drawn
            // twice. The same 13 is expected of the two extra pictures below and has to change
            // with it.
            EXPECT_EQ(miniatures, 13U) << name;
          }
        }
      }
    }
  }
  // Nothing here asks for right to left: write_page takes the direction from the string table of
  // the language it is given.
  const settings_model::PageModel uyghur = pages(UiLanguage::Ug);
  EXPECT_EQ(write_page(uyghur, "appearance", "appearance_ug_96_light.png", UiLanguage::Ug, 96, false), 13U);
  const settings_model::PageModel chinese = pages(UiLanguage::Zh);
  // The pictures above leave the backdrop at its default of 0, which paints no band.
  EXPECT_EQ(write_page(chinese, "appearance", "appearance_zh_96_light_dusk.png", UiLanguage::Zh, 96, false,
                       static_cast<std::uint8_t>(Backdrop::Dusk)),
            13U);
}

// A signed-in user's data: phrases and clipboard entries, word packs, two devices and three
// backups, an update offered and the offline packages ready.
settings_model::PageData sample_data(bool clipboard_tab) {
  using namespace settings_model;
  PageData data;
  data.show_welcome = false;
  // As a fresh installation has it: most recently used first, so no row can be moved.
  data.phrase_recent_first = settings_file::default_settings().phrase_recent_first;
  // The one thing that differs between the two variants of this data. Phrases and clipboard
  // entries are both filled in either way.
  data.phrase_tab_clipboard = clipboard_tab;
  data.phrases = {{"谢谢您的帮助", "xx", true}, {"明天见", "mtj", false}, {"Сайн байна уу", "sb", false}};
  data.clipboard_entries = {{"会议改到下午三点", true}, {"https://example.org/docs", false}};
  data.account = AccountSummary{"138****0000", "Tavn Type"};
  data.sync_devices_available = true;
  data.sync_clipboard_available = true;
  data.sync_lexicon_available = true;
  data.sync_phrases_available = true;
  // One device has a name of its own and the other an empty one, so both cases reach the page.
  data.devices = {{"d1", "windows", "书房电脑", "ThinkPad X1", "2026-12-28T09:30:00Z", true, false},
                  {"d2", "android", "", "Pixel 8", "2026-12-20T18:05:00Z", false, false}};
  // The sizes are far apart on purpose of coverage: 2621440 is 2.5 × 1024², 512000 is 500 × 1024
  // and 1610612736 is 1.5 × 1024³. The last belongs to the same day as the 1.5 GB entry in the
  // history sheet's sample.
  data.backups = std::vector<BackupItem>{{"mvf", "2026-12-27T20:00:00Z", 2621440},
                                         {"mn_cyrl", "2026-12-26T20:00:00Z", 512000},
                                         {"zh", "2026-12-25T20:00:00Z", 1610612736}};
  // The catalogue is given as an empty list, not left unset, because the entries below are pushed
  // through it with ->.
  WordPackState packs{"zh", std::vector<WordPackEntry>{}, {}};
  packs.catalog->push_back({.id = "tavn-demo", .name = "演示词库", .category = "通用", .version = 2, .entries = 1200});
  packs.catalog->push_back({.id = "city", .name = "城市名", .category = "地名", .version = 1, .entries = 860});
  // Installed at version 1 while the catalogue has version 2, and the other catalogue pack is not
  // installed at all, so the page has an outdated pack and a new one to show.
  packs.installed.push_back({.id = "tavn-demo", .name = "演示词库", .category = "通用", .version = 1, .entries = 1100});
  data.wordpack_state = std::move(packs);
  data.update_available = UpdateOffer{"1.2.0"};
  data.faq_expanded = 0;
  OfflineSnapshot status;
  status.state = OfflineState::ready;
  status.visible = true;
  status.enabled = true;
  status.langs = {LangStatus{"mvf", OcrAvailability::ready, 0, true}, LangStatus{"mn_cyrl", OcrAvailability::ready, 0, true}};
  data.offline_status = std::move(status);
  data.capture_result = "ᠮᠣᠩᠭᠣᠯ\nᠬᠡᠯᠡ";
  data.capture_result_language = Language::Mvf;
  return data;
}

// Gives 8 page variants × 2 languages × 2 resolutions × 2 modes = 64 pictures. The count
// write_page returns is dropped; the check on drawn pixels inside it is what can fail.
TEST_F(SettingsPagePngs, PhrasesWordPacksShortcutsSyncAccountAboutAndOfflineRecognition) {
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    NullLogSink log;
    const std::string code = language == UiLanguage::Zh ? "zh" : "en";
    for (const bool clipboard_tab : {false, true}) {
      // The chosen tab is part of the data the model is built from, so each tab needs a model of
      // its own.
      const settings_model::PageModel model =
          settings_model::build_page_model(ui_string_tables(language), sample_data(clipboard_tab), log);
      // The tab affects the phrase page, so the second round repeats that page alone. Its
      // "_clipboard" suffix keeps it from overwriting the first round's file.
      const std::vector<std::string_view> ids =
          clipboard_tab ? std::vector<std::string_view>{"phrase"}
                        : std::vector<std::string_view>{"phrase", "wordpacks", "shortcut", "sync", "account", "about",
                                                        "offline_ai"};
      for (const std::string_view id : ids) {
        const std::string page = std::string(id) + (clipboard_tab ? "_clipboard" : "");
        for (const int dpi : {96, 144}) {
          for (const bool dark : {false, true}) {
            write_page(model, id, page + "_" + code + "_" + std::to_string(dpi) + "_" + (dark ? "dark" : "light") + ".png",
                       language, dpi, dark);
          }
        }
      }
    }
  }
}

// One sheet to picture: the name goes into the file name, the kind selects what build_sheet_model
// builds, and page_beneath is looked up among the model's page ids.
struct SheetPicture {
  std::string_view name;
  settings_model::SheetKind kind;
  std::string_view page_beneath;
};

constexpr SheetPicture kSheetPictures[] = {
    {"phrase_add", settings_model::SheetKind::PhraseAdd, "phrase"},
    {"phrase_edit", settings_model::SheetKind::PhraseEdit, "phrase"},
    {"device_name", settings_model::SheetKind::DeviceName, "sync"},
    {"sync_pairing", settings_model::SheetKind::SyncPairing, "sync"},
    {"backup_history", settings_model::backup_history_sheet(Language::Zh), "sync"},
    {"english_apps", settings_model::SheetKind::EnglishApps, "input"},
    {"fuzzy_pinyin", settings_model::SheetKind::FuzzyPinyin, "input"},
    {"login", settings_model::SheetKind::Login, "account"},
};

// What the sheets show of the sample: a pairing code, a history, listed and built-in programs,
// and the sign-in sheet with a valid phone number while the resend countdown runs.
settings_model::PageData sheet_sample_data(std::chrono::steady_clock::time_point now) {
  // Builds on the page sample, so the page under a sheet shows the same content as that page's own
  // picture.
  settings_model::PageData data = sample_data(false);
  data.pairing_code = "482913";
  // The language matches the one kSheetPictures passes to backup_history_sheet; the two have to be
  // changed together.
  data.backup_history = settings_model::BackupHistory{
      Language::Zh, {"2026-12-25T20:00:00 · 1.5 GB", "2026-12-18T20:00:00 · 1.4 GB"}};
  data.english_apps = {"putty.exe", "mstsc.exe"};
  data.builtin_english_apps = {"cmd.exe", "powershell.exe", "WindowsTerminal.exe"};
  data.phone_valid = true;
  // Leaves 41.2 seconds on the countdown, measured from the caller's time. The sheet must be built
  // with that same time for the remainder to come out the same on each run.
  data.code_resend_deadline = now + std::chrono::milliseconds(41200);
  return data;
}

class SheetPngs : public SettingsPagePngs {
 protected:
  // The page beneath painted and darkened, the sheet's own picture put in its panel over it, as the
  // window composes an open sheet.
  static void write_sheet(const settings_model::PageModel& model, const SheetPicture& picture,
                          const settings_model::SettingsPage& sheet, UiLanguage language, int dpi, bool dark,
                          const std::string& name) {
    set_process_ui_language(language);
    const bool rtl = ui_string_tables(language).table->rtl;
    const float scale = static_cast<float>(dpi) / 96.0F;
    // A window of 1000 × 720 at 96 DPI, which becomes 1500 × 1080 at 144.
    const auto width = static_cast<std::uint32_t>(std::round(1000.0F * scale));
    const auto height = static_cast<std::uint32_t>(std::round(720.0F * scale));
    const std::size_t beneath = page_index(model, picture.page_beneath);
    const std::vector<RowValue> page_row_values = page_values(model[beneath], dark);
    const FrameImageRequest request{model, beneath, page_row_values, width, height, 0.0F, scale, 0, rtl};
    auto frame = render_frame_image(request, colours(dark), fonts());
    // As large as the frame, so that one layout's coordinates hold in both pictures when the panel
    // is placed.
    auto own = Pixmap::create(width, height);
    ASSERT_TRUE(frame && own) << name;
    // The sign-in sheet has a layout function of its own. The choice goes by the id of the built
    // sheet, not by the name in the picture table.
    const settings_layout::PageLayout layout =
        sheet.id == "login"
            ? settings_layout::layout_login_sheet(sheet, static_cast<float>(width), static_cast<float>(height), scale,
                                                  fonts(), rtl)
            : settings_layout::layout_sheet(sheet, static_cast<float>(width), static_cast<float>(height), 0.0F, scale,
                                            fonts(), rtl);
    ASSERT_TRUE(layout.sheet_rect.has_value()) << name;
    ASSERT_TRUE(layout.close_row.has_value()) << name;
    // The sheet's close row is expected to be its last row.
    EXPECT_EQ(*layout.close_row, sheet.rows.size() - 1) << name;
    const std::vector<RowValue> sheet_row_values = page_values(sheet, dark);
    // The painter takes a list of pages and an index, so the sheet is wrapped as a list of one, at
    // index 0.
    const settings_model::SettingsPage pages[] = {sheet};
    paint_sheet_window(*own, pages, 0, sheet_row_values, layout, scale, colours(dark), fonts());
    // Copied before the panel is put on, because paint_sheet_panel changes the frame in place.
    // Taken any later, the copy would equal the result and no pixel would count as changed.
    const Pixmap page_alone = *frame;
    paint_sheet_panel(*frame, *own, *layout.sheet_rect, scale, colours(dark));
    set_process_ui_language(UiLanguage::System);
    // The panel shows the sheet, and the page around it is darkened.
    const settings_layout::Rect& box = *layout.sheet_rect;
    std::size_t panel_changed = 0;
    std::size_t around_changed = 0;
    std::size_t around = 0;
    // Every fourth pixel in both directions is enough: 250 × 180 = 45000 samples at 96 DPI and 375
    // × 270 = 101250 at 144.
    for (std::uint32_t y = 0; y < height; y += 4) {
      for (std::uint32_t x = 0; x < width; x += 4) {
        const bool inside = box.contains(static_cast<float>(x), static_cast<float>(y));
        const bool changed = !(frame->pixel(x, y) == page_alone.pixel(x, y));
        if (inside) {
          panel_changed += changed ? 1 : 0;
        } else {
          ++around;
          around_changed += changed ? 1 : 0;
        }
      }
    }
    EXPECT_GT(panel_changed, 500U) << name;
    // Half and not all, since a pixel that is already black stays the same when darkened. The
    // comparison is strict, so a panel covering the whole window, with around at 0, fails too.
    EXPECT_GT(around_changed, around / 2) << name;
    write(*frame, name);
  }
};

TEST_F(SheetPngs, EverySheetOverThePageItOpensFrom) {
  // A fixed point on the clock instead of the current time, so the resend countdown in the
  // pictures does not depend on when the test runs.
  const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);
  const settings_model::PageData data = sheet_sample_data(now);
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    NullLogSink log;
    const UiTables strings = ui_string_tables(language);
    const settings_model::PageModel model = settings_model::build_page_model(strings, data, log);
    const std::string code = language == UiLanguage::Zh ? "zh" : "en";
    for (const SheetPicture& picture : kSheetPictures) {
      // Depends on language, data and time but not on resolution or mode, so one sheet serves four
      // pictures. A kind that gives no sheet ends the test here, before the value is dereferenced.
      const auto sheet = settings_model::build_sheet_model(strings, data, picture.kind, now);
      ASSERT_TRUE(sheet.has_value()) << picture.name;
      for (const int dpi : {96, 144}) {
        for (const bool dark : {false, true}) {
          // The "sheet-" prefix keeps these names apart from the page pictures.
          write_sheet(model, picture, *sheet, language, dpi, dark,
                      "sheet-" + std::string(picture.name) + "_" + code + "_" + std::to_string(dpi) + "_" +
                          (dark ? "dark" : "light") + ".png");
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavn::settings_paint
