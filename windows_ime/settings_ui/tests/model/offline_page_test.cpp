// SPDX-License-Identifier: Apache-2.0
// The offline recognition page over the account, the package status and the capture tool: the
// status row's text, button and place, the capture button, the language row, the recognised text
// and the switch; which languages a capture can use; and when the page is offered at all.
#include "model/offline_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "log/log_sink.h"
#include "model/page_model_builder.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::ids_of;
using testing::options_of;
using testing::real_english;
using testing::row_ids_of;

// Fixes the last two members at 0 and true, so the cases below differ only in the language code
// and its availability.
LangStatus lang(const char* code, OcrAvailability ocr) { return LangStatus{code, ocr, 0, true}; }

// One constant is installed and the other ready, the two availability values that let a language
// be captured. A test that uses both therefore covers both values at once.
const LangStatus kMvf = lang("mvf", OcrAvailability::installed);
const LangStatus kMnCyrl = lang("mn_cyrl", OcrAvailability::ready);

// Sets visible on every status, and leaves the message and the download progress at their
// defaults. A case that needs either one assigns it to the returned value. The defaults give a
// package that is in use and has no languages.
OfflineSnapshot status_of(OfflineState state, bool enabled = true, std::vector<LangStatus> langs = {}) {
  OfflineSnapshot status;
  status.state = state;
  status.visible = true;
  status.enabled = enabled;
  status.langs = std::move(langs);
  return status;
}

// Passing std::nullopt gives an account with no status received yet, which the page treats
// differently from a status whose state is signed_out only once it comes to the texts of an
// unsupported or ready package: both of these read "Loading…".
PageData signed_in(std::optional<OfflineSnapshot> status) {
  PageData data;
  data.account = AccountSummary{"138****0000", ""};
  data.offline_status = std::move(status);
  return data;
}

// Gives the first row with the id, or null when the page has none, so a test can check that a row
// is absent. The pointer leads into page.rows and is valid only while that page lives with its
// rows unchanged.
const PageRow* row_with_id(const SettingsPage& page, std::string_view id) {
  const auto found = std::ranges::find(page.rows, id, &PageRow::id);
  return found == page.rows.end() ? nullptr : &*found;
}

// The status row is the one with either of its two ids.
std::size_t status_position(const SettingsPage& page) {
  // With neither id present the search ends at rows.end() and the result equals rows.size(). That
  // value is out of range, so a caller using rows.at() gets an exception instead of a wrong row.
  const auto found = std::ranges::find_if(
      page.rows, [](const PageRow& row) { return row.id == "offline.status" || row.id == "offline.status.ready"; });
  return static_cast<std::size_t>(found - page.rows.begin());
}

// An empty PageData is enough here: the title, id and icon must not depend on an account or a
// status.
TEST(OfflinePage, TitleIdAndIcon) {
  const SettingsPage page = build_offline_page(real_english(), PageData{});
  EXPECT_EQ(page.title, "Offline OCR");
  EXPECT_EQ(page.id, "offline_ai");
  EXPECT_EQ(page.icon, IconKind::Chip);
}

// Without an account the status row comes first and offers sign-in; with one it stands at index 2,
// after the file row and the capture row. The id ending in ".ready" needs three things together:
// an account, the ready state and packages in use. Drop any one, as "ready, not in use" and "read
// failed, ready" do, and the plain id comes back.
TEST(OfflinePage, TheStatusRowFollowsTheAccountAndThePackage) {
  struct Case {
    const char* name;
    PageData data;
    std::string label;
    std::string button;
    RowAction action;
    std::string_view id;
    std::size_t position;
  };
  const RowAction sign_in = RowAction::open_sheet(SheetKind::Login);
  const RowAction refresh(RowActionKind::RefreshOfflineStatus);
  const RowAction download(RowActionKind::DownloadOfflinePackages);
  // There is no account in this data, yet the failed read changes the label: it follows the
  // package, here "Loading…", instead of saying "Not Signed In". The button remains the sign-in
  // one.
  PageData read_failed_loading;
  read_failed_loading.signin_read_failed = true;
  PageData read_failed_error = read_failed_loading;
  read_failed_error.offline_status_error = "timed out";
  PageData read_failed_ready = read_failed_loading;
  read_failed_ready.offline_status = status_of(OfflineState::ready, true, {kMvf});
  // A ready package must not show through when there is no account and the sign-in read did not
  // fail, so the label remains "Not Signed In".
  PageData signed_out_ready;
  signed_out_ready.offline_status = status_of(OfflineState::ready, true, {kMvf});
  PageData failed_request = signed_in(std::nullopt);
  failed_request.offline_status_error = "timed out";
  // Holds both a signed_out status, which alone reads "Loading…", and a request error. The error
  // has to win the label.
  PageData failed_over_signed_out = signed_in(status_of(OfflineState::signed_out));
  failed_over_signed_out.offline_status_error = "timed out";

  const Case cases[] = {
      {"signed out", PageData{}, "Not Signed In", "Sign In with Phone…", sign_in, "offline.status", 0},
      {"signed out, whatever the package says", signed_out_ready, "Not Signed In", "Sign In with Phone…", sign_in,
       "offline.status", 0},
      {"read failed, no status", read_failed_loading, "Loading…", "Sign In with Phone…", sign_in, "offline.status", 0},
      {"read failed, request failed", read_failed_error, "Offline OCR ran into a problem", "Sign In with Phone…",
       sign_in, "offline.status", 0},
      {"read failed, ready", read_failed_ready, "Offline OCR is ready", "Sign In with Phone…", sign_in,
       "offline.status", 0},
      {"signed in, no status yet", signed_in(std::nullopt), "Loading…", "Refresh", refresh, "offline.status", 2},
      {"signed in, request failed", failed_request, "Offline OCR ran into a problem", "Refresh", refresh,
       "offline.status", 2},
      {"service still signed out", signed_in(status_of(OfflineState::signed_out)), "Loading…", "Refresh", refresh,
       "offline.status", 2},
      {"service signed out, request failed", failed_over_signed_out, "Offline OCR ran into a problem", "Refresh",
       refresh, "offline.status", 2},
      {"unsupported", signed_in(status_of(OfflineState::unsupported)), "This computer doesn't support Offline OCR",
       "Refresh", refresh, "offline.status", 2},
      {"not downloaded", signed_in(status_of(OfflineState::not_downloaded)),
       "Offline OCR packs can be downloaded to this computer", "Download selected languages", download,
       "offline.status", 2},
      {"downloading", signed_in(status_of(OfflineState::downloading)), "Downloading models", "Refresh", refresh,
       "offline.status", 2},
      {"provisioning", signed_in(status_of(OfflineState::provisioning, true, {kMvf})), "Working…", "Refresh", refresh,
       "offline.status", 2},
      {"ready and in use", signed_in(status_of(OfflineState::ready, true, {kMvf})), "Offline OCR is ready", "Refresh",
       refresh, "offline.status.ready", 2},
      {"ready, not in use", signed_in(status_of(OfflineState::ready, false, {kMvf})),
       "Offline packs downloaded but not in use", "Refresh", refresh, "offline.status", 2},
      {"error", signed_in(status_of(OfflineState::error)), "Offline OCR ran into a problem", "Refresh", refresh,
       "offline.status", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_offline_page(real_english(), c.data);
    // Guards the indexing on the next line. An ASSERT failure leaves the whole test, so the
    // remaining cases are not run after one.
    ASSERT_LT(c.position, page.rows.size());
    const PageRow& row = page.rows[c.position];
    // The search returns the first match, so this also proves that no earlier row carries a status
    // id.
    EXPECT_EQ(status_position(page), c.position);
    EXPECT_EQ(row.id, c.id);
    EXPECT_EQ(row.label, c.label);
    // The kind is asserted first because std::get throws when the variant holds another
    // alternative.
    ASSERT_TRUE(std::holds_alternative<row_kind::ButtonsRow>(row.kind));
    EXPECT_FALSE(std::get<row_kind::ButtonsRow>(row.kind).with_switch);
    const std::vector<RowButton> buttons = buttons_of(row);
    ASSERT_EQ(buttons.size(), 1U);
    EXPECT_EQ(buttons[0].label, c.button);
    EXPECT_EQ(buttons[0].action, c.action);
    EXPECT_TRUE(buttons[0].enabled);
  }
}

// The request error comes before the service's message, and the message counts only in the error
// and unsupported states. The tip carries the chosen text with or without an account, while the
// sub text appears only with one: signed out in the error state gives an empty sub and the tip
// "needs Windows 10".
TEST(OfflinePage, TheRequestErrorOrTheServiceMessageExplainsTheStatus) {
  struct Case {
    const char* name;
    bool account;
    std::optional<OfflineState> state;
    std::string error;
    std::string sub;
    std::string tip;
  };
  const Case cases[] = {
      {"request failed", true, std::nullopt, "timed out", "timed out", "timed out"},
      {"request error over a message", true, OfflineState::error, "timed out", "timed out", "timed out"},
      {"unsupported with a message", true, OfflineState::unsupported, "", "needs Windows 10", "needs Windows 10"},
      {"error with a message", true, OfflineState::error, "", "needs Windows 10", "needs Windows 10"},
      {"a message in another state is not shown", true, OfflineState::downloading, "", "", ""},
      {"a message while ready is not shown", true, OfflineState::ready, "", "", ""},
      {"signed out: the tip only", false, OfflineState::error, "", "", "needs Windows 10"},
      {"signed out, request failed: the tip only", false, std::nullopt, "timed out", "", "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data;
    // An AccountSummary with empty fields still counts as signed in, since what matters is that
    // the optional holds a value.
    if (c.account) data.account = AccountSummary{};
    data.offline_status_error = c.error;
    if (c.state) {
      data.offline_status = status_of(*c.state);
      // The message is set in every state that has a status, so the empty texts expected for
      // downloading and ready come from the state and not from a missing message.
      data.offline_status->message = "needs Windows 10";
    }
    const SettingsPage page = build_offline_page(real_english(), data);
    const PageRow& row = page.rows.at(status_position(page));
    EXPECT_EQ(row.sub, c.sub);
    EXPECT_EQ(row.tip, c.tip);
  }
}

// Neither byte is well-formed UTF-8 here: 0xFF never occurs in it, and 0xC3 opens a two-byte
// sequence but is followed by a space. Each becomes one U+FFFD, the bytes EF BF BD, and the space
// after it is kept.
TEST(OfflinePage, IllFormedBytesOfTheMessageOrErrorAreReplaced) {
  for (const bool from_error : {false, true}) {
    PageData data;
    data.account = AccountSummary{};
    data.offline_status = status_of(OfflineState::error);
    data.offline_status->message = "bad \xff message";
    // The message stays set beside the error, so this round also checks that the error is the one
    // shown.
    if (from_error) data.offline_status_error = "bad \xc3 error";
    const SettingsPage page = build_offline_page(real_english(), data);
    const PageRow& row = page.rows.at(status_position(page));
    const std::string expected = from_error ? "bad \xEF\xBF\xBD error" : "bad \xEF\xBF\xBD message";
    EXPECT_EQ(row.sub, expected);
    EXPECT_EQ(row.tip, expected);
  }
}

// The button works when the state is ready or provisioning, a Mongolian language is installed and
// no capture is running. Packages that are not in use do not disable it; they change its label to
// "Enable and capture text". The sub text names the language that would be captured and is empty
// when there is none.
TEST(OfflinePage, TheCaptureToolNeedsAnInstalledLanguageAndAnIdleCapture) {
  struct Case {
    const char* name;
    PageData data;
    std::string button;
    bool enabled;
    std::string sub;
  };
  PageData busy = signed_in(status_of(OfflineState::ready, true, {kMvf, kMnCyrl}));
  busy.capture_busy = true;
  // A running capture decides the label even where no language is usable, so "Recognizing…" goes
  // with an empty sub text.
  PageData busy_without_languages = signed_in(status_of(OfflineState::downloading));
  busy_without_languages.capture_busy = true;
  const Case cases[] = {
      {"signed out", PageData{}, "Capture area", false, ""},
      {"not downloaded", signed_in(status_of(OfflineState::not_downloaded, true, {kMvf})), "Capture area", false, ""},
      {"downloading", signed_in(status_of(OfflineState::downloading, false, {kMvf})), "Capture area", false, ""},
      {"ready without Mongolian",
       signed_in(status_of(OfflineState::ready, false, {lang("zh", OcrAvailability::ready)})), "Capture area", false,
       ""},
      {"ready and in use", signed_in(status_of(OfflineState::ready, true, {kMvf})), "Capture area", true,
       "Traditional Mongolian"},
      {"ready, not in use", signed_in(status_of(OfflineState::ready, false, {kMvf})), "Enable and capture text", true,
       "Traditional Mongolian"},
      {"provisioning, not in use", signed_in(status_of(OfflineState::provisioning, false, {kMnCyrl})),
       "Enable and capture text", true, "Cyrillic Mongolian"},
      {"capturing", busy, "Recognizing…", false, "Traditional Mongolian"},
      {"capturing without languages", busy_without_languages, "Recognizing…", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_offline_page(real_english(), c.data);
    const PageRow* row = row_with_id(page, "offline.capture.tool");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label, "Recognize text on screen");
    EXPECT_EQ(row->sub, c.sub);
    EXPECT_EQ(row->icon, IconKind::ScanText);
    ASSERT_TRUE(std::holds_alternative<row_kind::ButtonsRow>(row->kind));
    EXPECT_FALSE(std::get<row_kind::ButtonsRow>(row->kind).with_switch);
    const std::vector<RowButton> buttons = buttons_of(*row);
    ASSERT_EQ(buttons.size(), 1U);
    EXPECT_EQ(buttons[0].label, c.button);
    EXPECT_EQ(buttons[0].enabled, c.enabled);
    // The action is the same in every case, also when the button is disabled or offers to enable
    // the packages first.
    EXPECT_EQ(buttons[0].action, RowAction(RowActionKind::CaptureScreenOffline));
  }
}

// Cyrillic stands first in the status and is therefore the fallback. With Zh chosen and Mvf as the
// input language, Zh is passed over because it is not in the list, and Mvf is taken; with Bo and
// Ug neither matches, so the first entry, Cyrillic, is used.
TEST(OfflinePage, TheCaptureLanguageIsTheChosenOneThenTheInputLanguageThenTheFirst) {
  struct Case {
    const char* name;
    std::optional<Language> chosen;
    std::optional<Language> input;
    std::string sub;
  };
  const Case cases[] = {
      {"nothing chosen", std::nullopt, std::nullopt, "Cyrillic Mongolian"},
      {"chosen", Language::Mvf, Language::MnCyrl, "Traditional Mongolian"},
      {"chosen one not installed, input language", Language::Zh, Language::Mvf, "Traditional Mongolian"},
      {"neither installed", Language::Bo, Language::Ug, "Cyrillic Mongolian"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data = signed_in(status_of(OfflineState::ready, true, {kMnCyrl, kMvf}));
    data.capture_language = c.chosen;
    data.input_language = c.input;
    const SettingsPage page = build_offline_page(real_english(), data);
    EXPECT_EQ(row_with_id(page, "offline.capture.tool")->sub, c.sub);
  }
}

// A single language has nothing to choose, so it is a note with the name as its sub text. Two
// become a drop-down with the names as options and no sub text. A running capture disables the
// drop-down only; the note stays enabled.
TEST(OfflinePage, OneLanguageIsNamedAndTwoAreADropDownThatACaptureLocks) {
  struct Case {
    const char* name;
    std::vector<LangStatus> langs;
    bool busy;
    std::string_view id;
    RowKindId kind;
    std::string sub;
    std::vector<std::string> options;
    bool enabled;
  };
  const Case cases[] = {
      {"one", {kMvf}, false, "dyn.row", RowKindId::Note, "Traditional Mongolian", {}, true},
      {"one, capturing", {kMnCyrl}, true, "dyn.row", RowKindId::Note, "Cyrillic Mongolian", {}, true},
      {"two in the status's order",
       {kMnCyrl, kMvf},
       false,
       "offline.capture.language",
       RowKindId::Dropdown,
       "",
       {"Cyrillic Mongolian", "Traditional Mongolian"},
       true},
      {"two, capturing",
       {kMvf, kMnCyrl},
       true,
       "offline.capture.language",
       RowKindId::Dropdown,
       "",
       {"Traditional Mongolian", "Cyrillic Mongolian"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data = signed_in(status_of(OfflineState::ready, true, c.langs));
    data.capture_busy = c.busy;
    const SettingsPage page = build_offline_page(real_english(), data);
    // Comparing the full list of ids with ASSERT also makes the indices 3 and 4 used below valid.
    ASSERT_EQ(row_ids_of(page),
              (std::vector<std::string_view>{"offline.tools", "offline.capture.tool", "offline.status.ready",
                                             "offline.local.settings", c.id, "offline_ai_enabled", "offline.delete"}));
    const PageRow& heading = page.rows[3];
    EXPECT_EQ(heading.label, "Device settings");
    EXPECT_EQ(kind_id(heading.kind), RowKindId::Heading);
    const PageRow& language = page.rows[4];
    EXPECT_EQ(language.label, "Screenshot language");
    EXPECT_EQ(kind_id(language.kind), c.kind);
    EXPECT_EQ(language.sub, c.sub);
    EXPECT_EQ(options_of(language), c.options);
    EXPECT_EQ(language.enabled, c.enabled);
  }
}

// Row order is part of what the page promises, so whole lists are compared. The account moves the
// status row, and the download and delete rows need it; the languages and the switch depend on the
// package, and the result and copy rows on a capture result being set.
TEST(OfflinePage, RowsInOrderSignedInAndOut) {
  struct Case {
    const char* name;
    PageData data;
    std::vector<std::string_view> ids;
  };
  // Provisioning with the packages not in use gives the plain status id, together with two
  // languages for the drop-down and a result.
  PageData everything = signed_in(status_of(OfflineState::provisioning, false, {kMvf, kMnCyrl}));
  everything.capture_result = "a";
  // Only the account differs from the case above. The status row moves to the front and the delete
  // row disappears, while the language, result and switch rows stay.
  PageData signed_out = everything;
  signed_out.account.reset();
  PageData result_only = signed_in(status_of(OfflineState::downloading, true, {kMvf}));
  // An empty string is still a result: the optional holds a value, so the result and copy rows
  // appear. Only an unset optional leaves them out.
  result_only.capture_result = "";
  const Case cases[] = {
      {"signed in, everything", everything,
       {"offline.tools", "offline.capture.tool", "offline.status", "offline.local.settings",
        "offline.capture.language", "offline.capture.result", "offline.capture.copy", "offline_ai_enabled",
        "offline.delete"}},
      {"signed out, everything", signed_out,
       {"offline.status", "offline.tools", "offline.capture.tool", "offline.local.settings",
        "offline.capture.language", "offline.capture.result", "offline.capture.copy", "offline_ai_enabled"}},
      {"signed out, nothing", PageData{}, {"offline.status", "offline.tools", "offline.capture.tool"}},
      {"downloading: no languages and no switch", signed_in(status_of(OfflineState::downloading, true, {kMvf})),
       {"offline.tools", "offline.capture.tool", "offline.status", "offline.download"}},
      {"not downloaded", signed_in(status_of(OfflineState::not_downloaded)),
       {"offline.tools", "offline.capture.tool", "offline.status"}},
      {"ready without Mongolian keeps the switch",
       signed_in(status_of(OfflineState::ready, true, {lang("zh", OcrAvailability::ready)})),
       {"offline.tools", "offline.capture.tool", "offline.status.ready", "offline_ai_enabled", "offline.delete"}},
      {"a result without languages", result_only,
       {"offline.tools", "offline.capture.tool", "offline.status", "offline.download", "offline.capture.result",
        "offline.capture.copy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page is a temporary that lasts until the comparison is finished, so string views into it
    // are still valid when they are compared.
    EXPECT_EQ(row_ids_of(build_offline_page(real_english(), c.data)), c.ids);
  }
}

TEST(OfflinePage, TheFixedRowsTexts) {
  PageData data = signed_in(status_of(OfflineState::ready, true, {kMvf}));
  // The copy row exists only when there is a capture result, so one is needed for the lookup
  // further down.
  data.capture_result = "a";
  const SettingsPage page = build_offline_page(real_english(), data);

  const PageRow* tools = row_with_id(page, "offline.tools");
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->label, "Drop images or PDFs here");
  EXPECT_EQ(tools->sub, "");
  ASSERT_TRUE(std::holds_alternative<row_kind::ButtonBar>(tools->kind));
  // Both this row and the copy row are button bars; the centred flag is what sets them apart.
  EXPECT_TRUE(std::get<row_kind::ButtonBar>(tools->kind).centered);
  EXPECT_EQ(buttons_of(*tools),
            (std::vector<RowButton>{{"Choose files…", RowAction(RowActionKind::ChooseBatchOcrFiles), true}}));

  const PageRow* copy = row_with_id(page, "offline.capture.copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->label, "Recognized text");
  ASSERT_TRUE(std::holds_alternative<row_kind::ButtonBar>(copy->kind));
  EXPECT_FALSE(std::get<row_kind::ButtonBar>(copy->kind).centered);
  EXPECT_EQ(buttons_of(*copy),
            (std::vector<RowButton>{{"Copy", RowAction(RowActionKind::CopyOfflineCaptureText), true}}));

  const PageRow* enabled = row_with_id(page, "offline_ai_enabled");
  ASSERT_NE(enabled, nullptr);
  EXPECT_EQ(enabled->label, "Use local offline packs");
  EXPECT_EQ(kind_id(enabled->kind), RowKindId::Toggle);
}

// A running download can be paused (a paused one resumed) and cancelled; packages in place can
// be deleted; signed out neither row shows.
TEST(OfflinePage, TheDownloadAndDeleteRowsCarryThePackageActions) {
  const RowButton pause{"Pause download", RowAction(RowActionKind::PauseOfflineDownload), true};
  // Resuming has no action of its own: it sends the same one that starts a download from the
  // status row.
  const RowButton resume{"Resume download", RowAction(RowActionKind::DownloadOfflinePackages), true};
  const RowButton cancel{"Cancel download", RowAction(RowActionKind::CancelOfflineDownload), true};
  const RowButton remove{"Delete offline packs", RowAction(RowActionKind::DeleteOfflinePackages), true};
  PageData paused = signed_in(status_of(OfflineState::downloading));
  // Writing through the arrow is valid because signed_in was given a status. The state remains
  // downloading; the paused flag alone swaps the pause button for the resume one.
  paused.offline_status->download = DownloadProgress{.phase = "paused", .paused = true};
  // The same package would have a delete row with an account, so its absence here comes from the
  // missing account alone.
  PageData signed_out = signed_in(status_of(OfflineState::ready, true, {kMvf}));
  signed_out.account.reset();
  struct Case {
    const char* name;
    PageData data;
    std::vector<RowButton> download;  // empty: no such row
    bool deletable;
  };
  const Case cases[] = {
      {"downloading", signed_in(status_of(OfflineState::downloading)), {pause, cancel}, false},
      {"paused", paused, {resume, cancel}, false},
      {"provisioning", signed_in(status_of(OfflineState::provisioning, true, {kMvf})), {}, true},
      {"ready", signed_in(status_of(OfflineState::ready, false)), {}, true},
      {"not downloaded", signed_in(status_of(OfflineState::not_downloaded)), {}, false},
      {"error", signed_in(status_of(OfflineState::error)), {}, false},
      {"signed out", signed_out, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_offline_page(real_english(), c.data);
    const PageRow* download = row_with_id(page, "offline.download");
    // Presence is checked in both directions, and the null test after it skips the details in
    // cases that expect no row.
    ASSERT_EQ(download != nullptr, !c.download.empty());
    if (download) {
      EXPECT_EQ(download->label, "Download progress");
      EXPECT_EQ(buttons_of(*download), c.download);
      // The row pointer leads into page.rows, so subtracting data() gives its index. With an
      // account the status is at 2, which puts this row at 3.
      EXPECT_EQ(download - page.rows.data(), static_cast<std::ptrdiff_t>(status_position(page)) + 1) << "under the status";
    }
    const PageRow* deleting = row_with_id(page, "offline.delete");
    ASSERT_EQ(deleting != nullptr, c.deletable);
    if (deleting) {
      EXPECT_EQ(deleting->label, "Delete offline packs");
      EXPECT_EQ(deleting->sub, "Removes the downloaded packs to free up disk space");
      EXPECT_EQ(buttons_of(*deleting), std::vector<RowButton>{remove});
    }
  }
}

// A line ends at "\n", and one "\r" directly before it is dropped. A "\r" anywhere else is kept:
// "a\r\r\nb" gives "a\r" and "b". A closing "\n" adds no empty line after it, so "\n" is one empty
// line, whereas an empty text has no lines. The vertical flag follows the result's language alone,
// even for an empty text.
TEST(OfflinePage, TheRecognisedTextIsSplitIntoLinesAndStandsUprightOnlyInTraditionalMongolian) {
  struct Case {
    const char* text;
    Language language;
    std::vector<std::string> lines;
    bool vertical;
  };
  const Case cases[] = {
      {"", Language::Mvf, {}, true},
      {"a", Language::MnCyrl, {"a"}, false},
      {"a\r\nb\n", Language::Mvf, {"a", "b"}, true},
      {"a\nb", Language::Zh, {"a", "b"}, false},
      {"a\n\nb\r\n", Language::MnCyrl, {"a", "", "b"}, false},
      {"\n", Language::Mvf, {""}, true},
      {"\r\n\r\n", Language::Mvf, {"", ""}, true},
      {"a\rb\r", Language::Mvf, {"a\rb\r"}, true},
      {"a\r\r\nb", Language::Mvf, {"a\r", "b"}, true},
  };
  for (const Case& c : cases) {
    // PrintToString escapes control characters, so a failing case shows its line ends as readable
    // text.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    // No status is given: the text row depends on the capture result and not on the package.
    PageData data = signed_in(std::nullopt);
    data.capture_result = c.text;
    data.capture_result_language = c.language;
    const SettingsPage page = build_offline_page(real_english(), data);
    const PageRow* row = row_with_id(page, "offline.capture.result");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label, "Recognized text");
    ASSERT_TRUE(std::holds_alternative<row_kind::TextBlock>(row->kind));
    EXPECT_EQ(std::get<row_kind::TextBlock>(row->kind).lines, c.lines);
    EXPECT_EQ(std::get<row_kind::TextBlock>(row->kind).vertical, c.vertical);
  }
}

// Two filters apply: the package must be ready or provisioning, and the language must be Mongolian
// with an availability of installed or ready. Whether the package is in use plays no part, as the
// provisioning case shows.
TEST(MongolianScriptsInUse, OnlyTheInstalledMongolianScriptsOfAPackageInPlace) {
  struct Case {
    const char* name;
    std::optional<OfflineSnapshot> status;
    std::vector<Language> scripts;
  };
  // Of these seven entries two pass: "mn_cyrl" as installed and the last "mvf" as ready. The first
  // two fail on availability, "zh" and "bo" on script. "MVF" checks that codes are case-sensitive;
  // if it matched and duplicates were kept, Mvf would be listed twice. The result keeps the order
  // of the list, with Cyrillic first.
  const std::vector<LangStatus> every_state = {
      lang("mvf", OcrAvailability::unsupported), lang("mvf", OcrAvailability::available),
      lang("mn_cyrl", OcrAvailability::installed), lang("zh", OcrAvailability::ready),
      lang("bo", OcrAvailability::installed),      lang("MVF", OcrAvailability::ready),
      lang("mvf", OcrAvailability::ready),
  };
  const Case cases[] = {
      {"no status", std::nullopt, {}},
      {"ready", status_of(OfflineState::ready, true, every_state), {Language::MnCyrl, Language::Mvf}},
      {"provisioning", status_of(OfflineState::provisioning, false, every_state), {Language::MnCyrl, Language::Mvf}},
      {"downloading", status_of(OfflineState::downloading, true, every_state), {}},
      {"not downloaded", status_of(OfflineState::not_downloaded, true, every_state), {}},
      {"error", status_of(OfflineState::error, true, every_state), {}},
      {"unsupported", status_of(OfflineState::unsupported, true, every_state), {}},
      {"signed out", status_of(OfflineState::signed_out, true, every_state), {}},
      {"ready, nothing installed", status_of(OfflineState::ready, true, {lang("mvf", OcrAvailability::available)}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No account is set, so the scripts must come from the status alone.
    PageData data;
    data.offline_status = c.status;
    EXPECT_EQ(mongolian_scripts_in_use(data), c.scripts);
  }
  // The overload for a plain list has no package state to look at; it picks out the Mongolian
  // scripts and keeps their order.
  const std::vector<Language> languages = {Language::Zh, Language::MnCyrl, Language::Bo, Language::Mvf};
  EXPECT_EQ(mongolian_scripts_in_use(languages), (std::vector<Language>{Language::MnCyrl, Language::Mvf}));
}

// The first source with an answer decides: being on screen, then the status's visible flag, then
// the configuration. A hidden status therefore beats a configuration that offers the page, but
// does not remove the page while it is on screen.
TEST(OfflinePage, OfferedWhileOnScreenElseByTheStatusElseByTheClientConfiguration) {
  struct Case {
    const char* name;
    bool current;
    std::optional<bool> status_visible;
    bool feature_offered;
    bool offered;
  };
  const Case cases[] = {
      {"nothing", false, std::nullopt, false, false},
      {"offered by the configuration", false, std::nullopt, true, true},
      {"a visible status", false, true, false, true},
      {"a hidden status outweighs the configuration", false, false, true, false},
      {"on screen with a hidden status", true, false, false, true},
      {"on screen with nothing", true, std::nullopt, false, true},
  };
  NullLogSink log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data;
    data.offline_page_current = c.current;
    data.offline_feature_offered = c.feature_offered;
    // The status is left unset when the case has no visibility, because an absent status hands the
    // decision to the configuration while a hidden one refuses.
    if (c.status_visible) {
      data.offline_status = status_of(OfflineState::ready);
      data.offline_status->visible = *c.status_visible;
    }
    EXPECT_EQ(offline_page_offered(data), c.offered);
    const PageModel pages = build_page_model(real_english(), data, log);
    std::vector<std::string_view> ids = ids_of(pages);
    const auto offline = std::ranges::find(ids, std::string_view("offline_ai"));
    // The page list must agree with offline_page_offered for the same data, so the two cannot
    // drift apart.
    ASSERT_EQ(offline != ids.end(), c.offered);
    if (c.offered) {
      // Makes sure a next id exists before offline[1] reads it; the page has to come directly
      // before "about".
      ASSERT_NE(offline + 1, ids.end());
      EXPECT_EQ(offline[1], "about");
      // The ids follow the order of the pages, so the distance from the start is also the page's
      // index. The whole page is compared with one built directly from the same data.
      EXPECT_EQ(pages[static_cast<std::size_t>(offline - ids.begin())], build_offline_page(real_english(), data));
    }
  }
}

}  // namespace
}  // namespace tavn::settings_model
