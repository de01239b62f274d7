// SPDX-License-Identifier: Apache-2.0
// The sheets: each one's title, id, icon and rows over the real English texts, the dispatch of the
// sheet byte, the sign-in sheet's resend countdown and enabling, and the rebuild after new data.
#include "model/sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using namespace std::chrono_literals;
using testing::real_english;
using K = RowActionKind;
using Id = RowKindId;

// An arbitrary instant of the steady clock; every test counts from it.
const SteadyInstant kNow = SteadyInstant{} + 1000h;

// What a row shows and does, in a form a table can spell out.
struct RowShape {
  // A view, while the label is an owned copy. Shapes are also taken from temporary pages, so row
  // ids must refer to text that outlives the page they came from.
  std::string_view id;
  // Only which kind of row it is, not what that kind holds. Actions, button texts and options are
  // therefore not covered by comparing shapes and have checks of their own.
  RowKindId kind;
  std::string label;
  // These defaults let table entries name only what is unusual: {"account.login", Id::Button,
  // "Sign in", false} is a disabled row that starts no group.
  bool enabled = true;
  bool group_start = false;
  friend bool operator==(const RowShape&, const RowShape&) = default;
};

// GoogleTest finds this through the namespace of RowShape, so it has to stay in the same one.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const RowShape& row, std::ostream* out) {
  *out << "{" << row.id << ", kind " << static_cast<int>(row.kind) << ", \"" << row.label << "\""
       << (row.enabled ? "" : ", disabled") << (row.group_start ? ", group start" : "") << "}";
}

// Tip, hint and sub are dropped here, so a change to one of them passes any test that compares
// only shapes.
std::vector<RowShape> shapes_of(const SettingsPage& page) {
  std::vector<RowShape> shapes;
  for (const PageRow& row : page.rows) {
    shapes.push_back({row.id, kind_id(row.kind), row.label, row.enabled, row.group_start});
  }
  return shapes;
}

// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one. When no sheet is built the caller gets an empty page and carries on, so tests that
// index rows should check the row count first.
SettingsPage sheet(SheetKind kind, const PageData& data = {}, SteadyInstant now = kNow) {
  const std::optional<SettingsPage> page = build_sheet_model(real_english(), data, kind, now);
  EXPECT_TRUE(page.has_value()) << static_cast<int>(kind);
  return page.value_or(SettingsPage{});
}

const RowShape kClose{"sheet.close", Id::Button, "Close"};
// Stands in while the data is not there yet: no pairing code, or no history stored for the
// language the sheet is about.
const RowShape kWorking{"dyn.row", Id::Note, "Working…"};

// The history carries the language it was loaded for, which the sheet compares with its own before
// showing the lines.
PageData with_history(Language language, std::vector<std::string> lines) {
  PageData data;
  data.backup_history = BackupHistory{language, std::move(lines)};
  return data;
}

PageData with_apps(std::vector<std::string> apps, std::vector<std::string> builtin) {
  PageData data;
  data.english_apps = std::move(apps);
  data.builtin_english_apps = std::move(builtin);
  return data;
}

TEST(Sheets, EachSheetsTitleIdIconAndRowsWithTheCloseRowLast) {
  struct Case {
    const char* name;
    SheetKind kind;
    PageData data;
    std::string title;
    std::string_view id;
    IconKind icon;
    std::vector<RowShape> rows;
  };
  PageData pairing;
  pairing.pairing_code = "482913";
  // Three history cases look alike but differ. Lines stored for Mvf leave the Chinese sheet at
  // "Working…", as does no history at all, while a Chinese history without lines shows just the
  // close row, because it has arrived and is empty. In the English apps sheet the flag for a group
  // start sits on the first program only, so putty.exe has it and mstsc.exe does not. Built-ins do
  // not count as added programs, so "No apps added yet" stays when they are the only ones.
  const Case cases[] = {
      {"phrase add", SheetKind::PhraseAdd, {}, "Add phrase", "sheet", IconKind::Keyboard,
       {{"ux.txt.phrase_text", Id::TextField, "Text"},
        {"ux.txt.phrase_code", Id::TextField, "Abbreviation (optional)"},
        {"phrase.add", Id::Button, "Add phrase"},
        kClose}},
      {"phrase edit", SheetKind::PhraseEdit, {}, "Edit phrase", "sheet", IconKind::Keyboard,
       {{"ux.txt.phrase_edit_text", Id::TextField, "Text"},
        {"ux.txt.phrase_edit_code", Id::TextField, "Abbreviation (optional)"},
        {"phrase.save", Id::Button, "Save"},
        kClose}},
      {"device name", SheetKind::DeviceName, {}, "Rename this device", "sheet", IconKind::Keyboard,
       {{"ux.txt.device_name", Id::TextField, "This device's name"}, {"device.rename", Id::Button, "Save"}, kClose}},
      {"pairing, no code yet", SheetKind::SyncPairing, {}, "Show pairing code", "sheet", IconKind::Keyboard,
       {kWorking, kClose}},
      {"pairing, code known", SheetKind::SyncPairing, pairing, "Show pairing code", "sheet", IconKind::Keyboard,
       {{"dyn.row", Id::Note, "482913"}, kClose}},
      {"zh history, mvf's stored", backup_history_sheet(Language::Zh), with_history(Language::Mvf, {"2026-12-01"}),
       "Chinese · History", "sheet", IconKind::Keyboard, {kWorking, kClose}},
      {"zh history, none stored", backup_history_sheet(Language::Zh), {}, "Chinese · History", "sheet",
       IconKind::Keyboard, {kWorking, kClose}},
      {"zh history with no lines", backup_history_sheet(Language::Zh), with_history(Language::Zh, {}),
       "Chinese · History", "sheet", IconKind::Keyboard, {kClose}},
      {"bo history, two lines in stored order", backup_history_sheet(Language::Bo),
       with_history(Language::Bo, {"2026-12-02 · 2 MB", "2026-11-30 · 1 MB"}), "Tibetan · History", "sheet",
       IconKind::Keyboard,
       {{"dyn.row", Id::Note, "2026-12-02 · 2 MB"}, {"dyn.row", Id::Note, "2026-11-30 · 1 MB"}, kClose}},
      {"English apps, both lists empty", SheetKind::EnglishApps, {}, "Default to English in chosen apps",
       "english_apps", IconKind::Keyboard,
       {{"apps.running", Id::Button, "Add a Running App"},
        {"apps.browse", Id::Button, "Browse for program…"},
        {"ux.txt.app_name", Id::TextFieldButton, "Program name"},
        {"apps.empty", Id::Note, "No apps added yet", true, true},
        kClose}},
      {"English apps, two programs and built-ins", SheetKind::EnglishApps,
       with_apps({"putty.exe", "mstsc.exe"}, {"a.exe", "b.exe"}), "Default to English in chosen apps",
       "english_apps", IconKind::Keyboard,
       {{"apps.running", Id::Button, "Add a Running App"},
        {"apps.browse", Id::Button, "Browse for program…"},
        {"ux.txt.app_name", Id::TextFieldButton, "Program name"},
        {"dyn.row", Id::ListItem, "putty.exe", true, true},
        {"dyn.row", Id::ListItem, "mstsc.exe"},
        {"dyn.row", Id::Note, "Built-in list", true, true},
        kClose}},
      {"English apps, built-ins only", SheetKind::EnglishApps, with_apps({}, {"a.exe"}),
       "Default to English in chosen apps", "english_apps", IconKind::Keyboard,
       {{"apps.running", Id::Button, "Add a Running App"},
        {"apps.browse", Id::Button, "Browse for program…"},
        {"ux.txt.app_name", Id::TextFieldButton, "Program name"},
        {"apps.empty", Id::Note, "No apps added yet", true, true},
        {"dyn.row", Id::Note, "Built-in list", true, true},
        kClose}},
      {"fuzzy pinyin", SheetKind::FuzzyPinyin, {}, "Fuzzy Pinyin", "zh_fuzzy", IconKind::Keyboard,
       {{"zh_fuzzy_mask", Id::MaskChecks, ""}, kClose}},
      {"login", SheetKind::Login, {}, "Sign in to Tavn Type", "login", IconKind::Person,
       {{"ux.txt.login_phone", Id::TextField, "Phone number"},
        {"ux.txt.login_code", Id::TextFieldButton, "Verification code"},
        {"account.login", Id::Button, "Sign in", false},
        kClose}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = sheet(c.kind, c.data);
    EXPECT_EQ(page.title, c.title);
    EXPECT_EQ(page.id, c.id);
    EXPECT_EQ(page.icon, c.icon);
    EXPECT_EQ(shapes_of(page), c.rows);
    // Taking back() of an empty vector is undefined, so the test has to stop here when the sheet
    // could not be built.
    ASSERT_FALSE(page.rows.empty());
    // The shape of the close row says nothing about its action, so the action is checked
    // separately for every sheet.
    const auto* close = std::get_if<row_kind::Button>(&page.rows.back().kind);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->action, RowAction(K::CloseSheet));
  }
}

TEST(Sheets, EveryLanguageHasItsHistorySheetAndNoOtherByteOpensOne) {
  // The number is cast straight to a sheet instead of going through backup_history_sheet, which
  // ties the sheet byte itself to the language's value. The loop needs Latin to be the last
  // language.
  for (std::uint8_t language = 0; language <= static_cast<std::uint8_t>(Language::Latin); ++language) {
    const auto lang = static_cast<Language>(language);
    const std::string title = language_label(real_english(), lang) + " · History";
    EXPECT_EQ(sheet(static_cast<SheetKind>(language)).title, title);
  }
  // Held as int so that a failure prints 200 as a number; a byte-sized type would be streamed as a
  // character. An unassigned byte must give no sheet at all rather than some default one.
  for (const int unused : {11, 15, 200, 255}) {
    EXPECT_EQ(build_sheet_model(real_english(), {}, static_cast<SheetKind>(unused), kNow), std::nullopt) << unused;
  }
}

TEST(Sheets, ButtonsCarryTheirActions) {
  struct Case {
    SheetKind kind;
    std::string_view row;
    RowActionKind action;
  };
  const Case cases[] = {
      {SheetKind::PhraseAdd, "phrase.add", K::AddPhrase},
      {SheetKind::PhraseEdit, "phrase.save", K::SavePhrase},
      {SheetKind::DeviceName, "device.rename", K::SubmitDeviceRename},
      {SheetKind::EnglishApps, "apps.running", K::PickRunningApp},
      {SheetKind::EnglishApps, "apps.browse", K::BrowseEnglishApp},
      {SheetKind::Login, "account.login", K::SignIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row));
    const SettingsPage page = sheet(c.kind);
    // Looked up by id, not by place, so adding rows to a sheet does not disturb this test.
    const auto found = std::ranges::find(page.rows, c.row, &PageRow::id);
    ASSERT_NE(found, page.rows.end());
    const auto* button = std::get_if<row_kind::Button>(&found->kind);
    ASSERT_NE(button, nullptr);
    // The action is built without a payload, which works only for kinds that need none. A kind
    // with a payload in this table would end the process in the RowAction constructor.
    EXPECT_EQ(button->action, RowAction(c.action));
  }
}

TEST(Sheets, TheAbbreviationRowsTipAndTheSignInFieldsHints) {
  const SettingsPage add = sheet(SheetKind::PhraseAdd);
  EXPECT_EQ(add.rows[1].tip, "Lowercase letters or digits only, up to 16");
  const SettingsPage login = sheet(SheetKind::Login);
  EXPECT_EQ(login.rows[0].hint, "11-digit phone number");
  EXPECT_EQ(login.rows[1].hint, "6-digit code");
  const SettingsPage apps = sheet(SheetKind::EnglishApps);
  EXPECT_EQ(apps.rows[2].tip, "Chosen programs start in English — handy for terminals, remote desktops and games");
}

TEST(Sheets, EnglishAppsRemoveButtonsTheAddFieldAndTheBuiltInList) {
  const SettingsPage page = sheet(SheetKind::EnglishApps, with_apps({"putty.exe", "mstsc.exe"}, {"a.exe", "b.exe"}));
  // Three fixed rows, two programs, the built-in note and the close row make seven. The indexes
  // below rely on that count.
  ASSERT_EQ(page.rows.size(), 7U);
  const auto* field = std::get_if<row_kind::TextFieldButton>(&page.rows[2].kind);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(*field, (row_kind::TextFieldButton{"Add to list", RowAction(K::AddEnglishApp), true, "apps.add"}));
  // The number in the remove action is the program's place in english_apps, not its row. Row 3
  // carries 0 and row 4 carries 1; using the row number would remove the wrong program or none.
  for (const std::uint64_t i : {0U, 1U}) {
    EXPECT_EQ(testing::buttons_of(page.rows[3 + i]),
              (std::vector<RowButton>{{"Remove", RowAction::at(K::RemoveEnglishApp, i), true}}))
        << i;
  }
  // The built-in names share one note, joined by two spaces.
  EXPECT_EQ(page.rows[5].sub, "a.exe  b.exe");
}

TEST(Sheets, LoadedTextsAreShownWhole) {
  // Names, codes and history lines come from files and the service: ill-formed bytes show as
  // U+FFFD, never as raw bytes handed to the text shaper.
  const std::string bad = "x\xC0y";
  const std::string shown = "x\uFFFDy";
  PageData data = with_apps({bad}, {bad, "b.exe"});
  data.pairing_code = bad;
  data.backup_history = BackupHistory{Language::Mvf, {bad}};
  EXPECT_EQ(sheet(SheetKind::EnglishApps, data).rows[3].label, shown);
  // With a single program in the list the built-in note moves up to row 4. The second name is
  // intact, so the repair of one name does not reach past it.
  EXPECT_EQ(sheet(SheetKind::EnglishApps, data).rows[4].sub, shown + "  b.exe");
  EXPECT_EQ(sheet(SheetKind::SyncPairing, data).rows[0].label, shown);
  EXPECT_EQ(sheet(backup_history_sheet(Language::Mvf), data).rows[0].label, shown);
}

TEST(Sheets, FuzzyPinyinOffersTheElevenPairsInBitOrder) {
  const SettingsPage page = sheet(SheetKind::FuzzyPinyin);
  // Order counts as well as content in this comparison, so swapping two pairs fails even though
  // all eleven are still offered.
  EXPECT_EQ(testing::options_of(page.rows[0]),
            (std::vector<std::string>{"zh = z", "ch = c", "sh = s", "n = l", "f = h", "r = l", "an = ang", "en = eng",
                                      "in = ing", "ian = iang", "uan = uang"}));
  // The same in Chinese: the pairs are spellings, not catalog texts.
  const auto zh = build_sheet_model(ui_string_tables(UiLanguage::Zh), {}, SheetKind::FuzzyPinyin, kNow);
  ASSERT_TRUE(zh.has_value());
  EXPECT_EQ(testing::options_of(zh->rows[0]), testing::options_of(page.rows[0]));
  EXPECT_EQ(zh->rows[0].label, "");
}

// Returns a reference into the page it is given. Callers keep the page in a variable, or copy the
// label before the end of the statement in which a temporary page lives.
const row_kind::TextFieldButton& send_button(const SettingsPage& login) {
  // Returned when the row is missing, so that the reference stays valid after the failure has been
  // recorded. Static, because a local would be gone on return.
  static const row_kind::TextFieldButton none{.button_action = RowAction(K::CloseSheet)};
  const auto* field = login.rows.size() > 1 ? std::get_if<row_kind::TextFieldButton>(&login.rows[1].kind) : nullptr;
  EXPECT_NE(field, nullptr);
  return field != nullptr ? *field : none;
}

TEST(Sheets, TheResendCountdownRoundsUpAndEndsAtTheDeadline) {
  struct Case {
    const char* name;
    std::optional<SteadyInstant> deadline;
    SteadyInstant now;
    std::string label;
    bool enabled;
  };
  constexpr SteadyInstant kLast = SteadyInstant::max();
  // Any started second counts as a whole one: 41.2 s gives 42s and 1 ns gives 1s, while exactly 5
  // s stays 5s. At 0 left the button is back, so 0s is never shown. From epoch to largest instant
  // is about 9223372036.85 s, hence the 37 at the end. From the smallest it is twice that, a span
  // that no longer fits a signed 64-bit count.
  const Case cases[] = {
      {"no deadline", std::nullopt, kNow, "Send code", true},
      {"41.2 s ahead", kNow + 41200ms, kNow, "42s", false},
      {"exactly whole seconds ahead", kNow + 5s, kNow, "5s", false},
      {"at the deadline", kNow, kNow, "Send code", true},
      {"3 s past", kNow - 3s, kNow, "Send code", true},
      {"1 ns ahead", kNow + 1ns, kNow, "1s", false},
      // 2^63 − 1 ns and 2^64 − 1 ns: neither the subtraction nor the rounding overflows.
      {"the clock's largest instant from its epoch", kLast, SteadyInstant{}, "9223372037s", false},
      {"the clock's largest instant from its smallest", kLast, SteadyInstant::min(), "18446744074s", false},
      {"the smallest instant as deadline", SteadyInstant::min(), kNow, "Send code", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data;
    data.code_resend_deadline = c.deadline;
    const SettingsPage login = sheet(SheetKind::Login, data, c.now);
    const row_kind::TextFieldButton& send = send_button(login);
    EXPECT_EQ(send.button_label, c.label);
    EXPECT_EQ(send.button_enabled, c.enabled);
    // Action and id are the same whether the button counts down or can be pressed; only the label
    // and the enabled flag change.
    EXPECT_EQ(send.button_action, RowAction(K::SendSmsCode));
    EXPECT_EQ(send.button_id, "account.send_code");
  }
}

TEST(Sheets, TheCountdownLabelIsADecimalNumberOfSecondsForAnyDeadline) {
  // The first digit may not be 0 and no sign is allowed, so a countdown that wrapped to a negative
  // number or reached zero does not match. regex_match demands that the whole label fits, not just
  // a part.
  const std::regex seconds(R"([1-9][0-9]*s)");
  // Each of these instants lies before the deadline, from the widest possible gap down to a single
  // nanosecond, so a running countdown is expected every time.
  for (const SteadyInstant now : {SteadyInstant::min(), SteadyInstant{}, kNow, SteadyInstant::max() - 1ns}) {
    PageData data;
    data.code_resend_deadline = SteadyInstant::max();
    const std::string label = send_button(sheet(SheetKind::Login, data, now)).button_label;
    EXPECT_TRUE(std::regex_match(label, seconds)) << label;
  }
  EXPECT_EQ(resend_countdown(SteadyInstant::max(), SteadyInstant::max() - 1ns), 1U);
}

TEST(Sheets, SignInRowsFollowTheFieldsTheRequestInFlightAndOfflineMode) {
  struct Case {
    const char* name;
    bool offline, phone_valid, code_valid, busy;
    std::optional<SteadyInstant> deadline;
    std::array<bool, 3> rows_enabled;  // phone, code, sign in
    bool send_enabled;
  };
  // Offline turns off both fields and both buttons. A request in flight stops sending and signing
  // in but leaves the fields editable. A running countdown holds back only the send button, so a
  // code already received can still be used. Sending does not wait for a valid phone number, as
  // the case with only the code valid shows; signing in needs both.
  const Case cases[] = {
      {"offline with both fields valid", true, true, true, false, std::nullopt, {false, false, false}, false},
      {"phone valid, code not", false, true, false, false, std::nullopt, {true, true, false}, true},
      {"both valid and busy", false, true, true, true, std::nullopt, {true, true, false}, false},
      {"both valid", false, true, true, false, std::nullopt, {true, true, true}, true},
      {"code valid, phone not", false, false, true, false, std::nullopt, {true, true, false}, true},
      {"both valid, countdown running", false, true, true, false, kNow + 30s, {true, true, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data;
    data.offline_mode = c.offline;
    data.phone_valid = c.phone_valid;
    data.code_valid = c.code_valid;
    data.account_busy = c.busy;
    data.code_resend_deadline = c.deadline;
    const SettingsPage login = sheet(SheetKind::Login, data);
    ASSERT_EQ(login.rows.size(), 4U);
    EXPECT_EQ((std::array<bool, 3>{login.rows[0].enabled, login.rows[1].enabled, login.rows[2].enabled}),
              c.rows_enabled);
    EXPECT_EQ(send_button(login).button_enabled, c.send_enabled);
    // Closing has to work in every state, offline and busy included, or the user could not leave
    // the sheet.
    EXPECT_TRUE(login.rows[3].enabled) << "the close row";
  }
}

TEST(Sheets, ARebuildFollowsThePageDataOfTheMoment) {
  const SheetKind history = backup_history_sheet(Language::Zh);
  PageData data;
  for (const SheetKind kind : {SheetKind::PhraseAdd, SheetKind::EnglishApps, SheetKind::Login, history}) {
    // Two builds from equal data at the same instant must be equal, so nothing carried over from
    // the first build may show in the second.
    EXPECT_EQ(sheet(kind, data), sheet(kind, data)) << static_cast<int>(kind);
  }
  EXPECT_EQ(shapes_of(sheet(history, data)), (std::vector<RowShape>{kWorking, kClose}));
  // The same data object now holds lines for this language, and the next build replaces the
  // working note with them.
  data.backup_history = BackupHistory{Language::Zh, {"2026-12-25 · 1.5 GB"}};
  EXPECT_EQ(shapes_of(sheet(history, data)),
            (std::vector<RowShape>{{"dyn.row", Id::Note, "2026-12-25 · 1.5 GB"}, kClose}));
  // The countdown shown is that of the instant the build is given.
  data.code_resend_deadline = kNow + 10s;
  // With the deadline at 10 s, a build 9.5 s later has half a second left and rounds it up to 1s;
  // at 10 s nothing is left and the button returns. The data is unchanged between the three
  // builds, so the instant passed in is what moves the label.
  EXPECT_EQ(send_button(sheet(SheetKind::Login, data, kNow)).button_label, "10s");
  EXPECT_EQ(send_button(sheet(SheetKind::Login, data, kNow + 9500ms)).button_label, "1s");
  EXPECT_EQ(send_button(sheet(SheetKind::Login, data, kNow + 10s)).button_label, "Send code");
}

}  // namespace
}  // namespace tavn::settings_model
