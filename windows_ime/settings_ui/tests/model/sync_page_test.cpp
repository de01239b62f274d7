// SPDX-License-Identifier: Apache-2.0
// The sync and backup page: which steps appear for the offline, signed-out and signed-in states,
// the device rows and their buttons, the backup rows with their size texts and restore options.
#include "model/sync_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::group_starts_of;
using testing::real_english;
using testing::row_ids_of;
using testing::row_kinds_of;
using K = RowActionKind;
using Ids = std::vector<std::string_view>;

// Sizes are counted in steps of 1024 although the expected texts say KB, MB and GB. The constants
// are 64-bit, so products such as 1000 * kGiB do not overflow.
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

// These nine rows close the signed-in pages when offline mode is off. With one row ahead of them
// the heading lands at position 1, the three languages at 2 to 4 and the five switches at 5 to 9,
// which are the positions the backup tests below use.
const std::vector<std::string_view> kBackupTail = {"group.backup",         "backup.lang.mvf",
                                                   "backup.lang.mn_cyrl",  "backup.lang.zh",
                                                   "backup_restore_merge", "backup_restore_lexicon",
                                                   "backup_restore_settings", "backup_restore_phrases",
                                                   "auto_backup"};

// The head is taken by value, so extending it leaves the caller's list and the shared tail
// unchanged.
Ids concat(Ids head, const Ids& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Setting the account is enough to count as signed in. The sync flags stay unset, which the page
// treats as having no health report yet, and backups stay not loaded.
PageData signed_in() { return PageData{.account = AccountSummary{"138****0000", "Phone"}}; }

// Id and platform are the same for all test devices, so rows differ by the four parameters alone
// and a button can be told apart only by the list position it carries.
DeviceItem device(std::string name, std::string model, std::string last_seen, bool current) {
  return DeviceItem{.device_id = "d", .platform = "Windows", .name = std::move(name), .model = std::move(model),
                    .last_seen_at = std::move(last_seen), .current = current};
}

SettingsPage sync_page(const PageData& data) { return build_sync_page(real_english(), data); }

// Three parallel lists, where index i in each describes button i. Comparing them one at a time
// shows whether a text, an action or the enabled state is wrong.
struct Labels {
  std::vector<std::string> labels;
  std::vector<K> kinds;
  std::vector<bool> enabled;
};
Labels labels_of(const std::vector<RowButton>& buttons) {
  Labels out;
  for (const RowButton& b : buttons) {
    out.labels.push_back(b.label);
    out.kinds.push_back(b.action.kind());
    out.enabled.push_back(b.enabled);
  }
  return out;
}

TEST(SyncPage, WhichRowsEachStateShows) {
  struct Case {
    const char* name;
    PageData data;
    Ids ids;
  };
  // The account, two sync features and a device are all present, yet the expected page is the
  // single offline row: offline mode is decided before anything else.
  PageData offline_signed_in = signed_in();
  offline_signed_in.offline_mode = true;
  offline_signed_in.sync_devices_available = true;
  offline_signed_in.sync_clipboard_available = true;
  offline_signed_in.devices = {device("Desk", "", "", true)};

  // The feature is offered but the device list is left empty. One "dyn.row" is still expected,
  // since a placeholder row takes the place of the devices.
  PageData devices_only = signed_in();
  devices_only.sync_devices_available = true;

  // With everything offered, the switches come first in the order clipboard, lexicon, phrases,
  // then the device group with one row for each of the two devices, and the backup rows last.
  PageData everything = signed_in();
  everything.sync_devices_available = true;
  everything.sync_clipboard_available = true;
  everything.sync_lexicon_available = true;
  everything.sync_phrases_available = true;
  everything.devices = {device("Desk", "", "", true), device("Phone", "", "", false)};

  // An explicit false differs from an unset flag. False means a health report exists and denies
  // the device list, so the lexicon switch may appear without a device group.
  PageData lexicon_without_devices = signed_in();
  lexicon_without_devices.sync_devices_available = false;
  lexicon_without_devices.sync_lexicon_available = true;

  PageData nothing_offered = signed_in();
  nothing_offered.sync_devices_available = false;

  // The clipboard flag is true here, but the device flag was not set, so there is no health report
  // and the page shows the refresh row instead of a switch. Setting the device flag to false would
  // bring the switch out.
  PageData report_missing_but_flags = signed_in();
  report_missing_but_flags.sync_clipboard_available = true;

  // A signed-out user can still see a sync switch, but devices and backups stay hidden even when
  // the data holds them. Because one feature is offered, no refresh row is expected.
  PageData signed_out_offered{.sync_devices_available = true, .sync_phrases_available = true};
  signed_out_offered.devices = {device("Desk", "", "", true)};
  signed_out_offered.backups = std::vector<BackupItem>{{"mvf", "2026-01-01T00:00:00Z", 10}};

  const Case cases[] = {
      {"offline, whatever the account", PageData{.offline_mode = true}, {"sync.offline"}},
      {"offline while signed in with everything", offline_signed_in, {"sync.offline"}},
      {"signed out, no health report", PageData{}, {"sync.refresh", "sync.login"}},
      {"signed out, sign-in unreadable", PageData{.signin_read_failed = true}, {"sync.refresh", "sync.session"}},
      {"signed out, sync offered: no devices or backups", signed_out_offered, {"sync_phrases", "sync.login"}},
      {"signed in, only the device list offered", devices_only,
       concat({"group.devices", "dyn.row"}, kBackupTail)},
      {"signed in, everything offered", everything,
       concat({"sync_clipboard", "sync_lexicon", "sync_phrases", "group.devices", "dyn.row", "dyn.row"}, kBackupTail)},
      {"signed in, lexicon sync but no device list", lexicon_without_devices, concat({"sync_lexicon"}, kBackupTail)},
      {"signed in, health known and nothing offered", nothing_offered, concat({"sync.refresh"}, kBackupTail)},
      {"signed in, no health report although flags are set", report_missing_but_flags,
       concat({"sync.refresh"}, kBackupTail)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = sync_page(c.data);
    EXPECT_EQ(page.id, "sync");
    EXPECT_EQ(page.icon, IconKind::Cloud);
    EXPECT_EQ(page.title, "Backup & Cross-Device");
    EXPECT_EQ(row_ids_of(page), c.ids);
  }
}

// All four texts of the row are compared, so a secondary text or tip added to the note fails here
// and not just a changed label. No account is set, which shows that the note does not depend on
// being signed in.
TEST(SyncPage, TheOfflineNoteCarriesOnlyItsLabel) {
  const SettingsPage page = sync_page(PageData{.offline_mode = true});
  ASSERT_EQ(page.rows.size(), 1U);
  const PageRow& note = page.rows[0];
  EXPECT_EQ(kind_id(note.kind), RowKindId::Note);
  EXPECT_EQ(testing::texts_of(note),
            (std::array<std::string, 4>{"Offline mode is on — network features are unavailable", "", "", ""}));
}

// Both cases leave the health report unset and differ only in whether the sign-in state could be
// read. An unreadable state turns the sign-in row into a plain note without a button and disables
// Retry.
TEST(SyncPage, TheSignedOutRowsAndTheRetryButton) {
  struct Case {
    const char* name;
    bool read_failed;
    std::string second_label;
    std::string second_sub;
    RowKindId second_kind;
    bool retry_enabled;
  };
  const Case cases[] = {
      {"readable", false, "Not signed in", "", RowKindId::ButtonsRow, true},
      {"unreadable", true, "Backup & Cross-Device", "Couldn't read sign-in status", RowKindId::Note, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = sync_page(PageData{.signin_read_failed = c.read_failed});
    ASSERT_EQ(page.rows.size(), 2U);
    const PageRow& refresh = page.rows[0];
    EXPECT_EQ(testing::texts_of(refresh), (std::array<std::string, 4>{"Cross-device connectivity", "", "", ""}));
    const Labels retry = labels_of(buttons_of(refresh));
    EXPECT_EQ(retry.labels, std::vector<std::string>{"Retry"});
    EXPECT_EQ(retry.kinds, std::vector<K>{K::RefreshSync});
    EXPECT_EQ(retry.enabled, std::vector<bool>{c.retry_enabled});

    const PageRow& second = page.rows[1];
    EXPECT_EQ(second.label, c.second_label);
    EXPECT_EQ(second.sub, c.second_sub);
    EXPECT_EQ(kind_id(second.kind), c.second_kind);
    // The page has two rows and the expected number is 2, which is past the last zero-based index.
    // The results of group_starts_of therefore must not be used to index page.rows.
    EXPECT_EQ(group_starts_of(page), std::vector<std::size_t>{2});
  }
  // The page is a temporary that is gone after this statement, so the buttons are kept in a vector
  // of their own. The check stands outside the loop because only the readable case offers a
  // sign-in button.
  const std::vector<RowButton> login = buttons_of(sync_page(PageData{}).rows[1]);
  ASSERT_EQ(login.size(), 1U);
  EXPECT_EQ(login[0].label, "Sign In with Phone…");
  EXPECT_EQ(login[0].action, RowAction::open_sheet(SheetKind::Login));
  EXPECT_TRUE(login[0].enabled);
}

TEST(SyncPage, SwitchesInFeatureOrderTheFirstStartingACard) {
  PageData data = signed_in();
  // False rather than unset: it stands for a known health report, without which neither switch
  // would appear. The lexicon flag stays unset, so the phrase switch follows the clipboard switch
  // directly.
  data.sync_devices_available = false;
  data.sync_clipboard_available = true;
  data.sync_phrases_available = true;
  const SettingsPage page = sync_page(data);
  ASSERT_GE(page.rows.size(), 2U);
  EXPECT_EQ(page.rows[0].label, "Cross-device clipboard");
  EXPECT_EQ(page.rows[1].label, "Phrase sync");
  EXPECT_EQ(kind_id(page.rows[0].kind), RowKindId::Toggle);
  EXPECT_EQ(kind_id(page.rows[1].kind), RowKindId::Toggle);
  EXPECT_TRUE(page.rows[0].group_start);
  EXPECT_FALSE(page.rows[1].group_start);
}

// This computer gets a star and a suffix with its platform, other devices just their name, and an
// empty name falls back to the model. The time is cut to 16 characters, which turns
// "2026-03-04T05:06:07Z" into "2026-03-04T05:06"; the full-width example shows that characters and
// not bytes are counted.
TEST(SyncPage, DeviceRowsLabelsSubsAndButtons) {
  struct Case {
    const char* name;
    DeviceItem device;
    std::string label;
    std::string sub;
    std::vector<std::string> buttons;
    std::vector<K> kinds;
  };
  // Signing out on this computer and removing another device use the same RemoveDevice action.
  // Only the label differs, so a handler has to tell the two apart by the device the position
  // refers to.
  const std::vector<std::string> own = {"Show pairing code", "Rename this device", "Sign Out"};
  const std::vector<K> own_kinds = {K::ShowPairingCode, K::StartDeviceRename, K::RemoveDevice};
  const std::vector<std::string> other = {"Rename this device", "Remove"};
  const std::vector<K> other_kinds = {K::StartDeviceRename, K::RemoveDevice};
  const Case cases[] = {
      {"this computer", device("Desk", "ThinkPad", "2026-03-04T05:06:07Z", true), "★ Desk (this PC · Windows)",
       "Windows · 2026-03-04T05:06", own, own_kinds},
      {"another device", device("Phone", "Pixel", "2026-03-04T05:06:07Z", false), "Phone",
       "Windows · 2026-03-04T05:06", other, other_kinds},
      {"an empty name shows the model", device("", "Pixel 8", "2026-03-04T05:06", false), "Pixel 8",
       "Windows · 2026-03-04T05:06", other, other_kinds},
      {"this computer by its model", device("", "ThinkPad", "", true), "★ ThinkPad (this PC · Windows)", "Windows",
       own, own_kinds},
      {"never seen: the platform alone", device("Phone", "", "", false), "Phone", "Windows", other, other_kinds},
      {"a short time is kept whole", device("Phone", "", "2026-03", false), "Phone", "Windows · 2026-03", other,
       other_kinds},
      {"a placeholder in the name is not filled", device("Desk{}", "", "", true), "★ Desk{} (this PC · Windows)",
       "Windows", own, own_kinds},
      {"ill-formed bytes in the name", device("Desk\xFF", "", "", false), "Desk\uFFFD", "Windows", other,
       other_kinds},
      {"the time is cut by characters", device("Phone", "", "２０２６年０３月０４日　０５時０６分０７秒", false),
       "Phone", "Windows · ２０２６年０３月０４日　０５時０", other, other_kinds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data = signed_in();
    data.sync_devices_available = true;
    // The device under test is placed second. Its list position is then 1 and not 0, so a button
    // that carried a default position of zero would fail.
    data.devices = {device("First", "", "", false), c.device};
    const SettingsPage page = sync_page(data);
    ASSERT_EQ(row_ids_of(page), concat({"group.devices", "dyn.row", "dyn.row"}, kBackupTail));
    // Row 0 is the heading and row 1 the device called "First", so the device under test is row 2
    // although its list position is 1.
    const PageRow& row = page.rows[2];
    EXPECT_EQ(kind_id(row.kind), RowKindId::ListItem);
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.sub, c.sub);
    EXPECT_TRUE(row.enabled);
    const Labels buttons = labels_of(buttons_of(row));
    EXPECT_EQ(buttons.labels, c.buttons);
    EXPECT_EQ(buttons.kinds, c.kinds);
    // The parentheses matter: they ask for a list of the given length filled with true, whereas
    // braces would try to build a two-element list from the arguments.
    EXPECT_EQ(buttons.enabled, std::vector<bool>(c.buttons.size(), true));
    // The rename and remove buttons name the device's position in the list.
    for (const RowButton& b : buttons_of(row)) {
      if (b.action.kind() == K::ShowPairingCode) continue;
      // position() returns a pointer that is null for an action without a position, so it is
      // asserted before the next line reads through it. The pairing button is skipped above
      // because it is not expected to name a device.
      ASSERT_NE(b.action.position(), nullptr);
      EXPECT_EQ(*b.action.position(), 1U);
    }
    // Only the first device opens a new card. The second one continues it.
    EXPECT_TRUE(page.rows[1].group_start);
    EXPECT_FALSE(row.group_start);
  }
}

// The device list is offered but holds nothing, so one row with a refresh button keeps the group
// from being blank. It triggers the same RefreshSync action as Retry on the signed-out page.
TEST(SyncPage, AnEmptyDeviceListOffersARefresh) {
  PageData data = signed_in();
  data.sync_devices_available = true;
  const SettingsPage page = sync_page(data);
  ASSERT_GE(page.rows.size(), 2U);
  EXPECT_EQ(page.rows[0].label, "My Devices");
  EXPECT_EQ(kind_id(page.rows[0].kind), RowKindId::Heading);
  const PageRow& empty = page.rows[1];
  EXPECT_EQ(empty.label, "No device info yet — press refresh");
  EXPECT_TRUE(empty.group_start);
  const Labels refresh = labels_of(buttons_of(empty));
  EXPECT_EQ(refresh.labels, std::vector<std::string>{"Refresh devices"});
  EXPECT_EQ(refresh.kinds, std::vector<K>{K::RefreshSync});
  EXPECT_EQ(refresh.enabled, std::vector<bool>{true});
}

// The unit is chosen from the byte count before any rounding, which is why one byte below a
// gigabyte reads "1024 MB" and not "1.0 GB". Kilobytes are cut down and never fall below 1, so
// 2047 bytes give "1 KB" and 2048 give "2 KB".
TEST(BackupSizeText, KilobytesDownMegabytesAndGigabytesHalfUp) {
  // The values sit on both sides of a rounding step. 5 * kMiB / 2 is 2.5 MB and becomes "3 MB",
  // while one byte less gives "2 MB". kGiB / 20 is cut to a whole number, so kGiB plus it lies
  // just under 1.05 and reads "1.0 GB", and one more byte gives "1.1 GB". The largest 64-bit value
  // must round up to 2 to the power 34 gigabytes without overflowing on the way.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "1 KB"},
      {500, "1 KB"},
      {1023, "1 KB"},
      {1024, "1 KB"},
      {1536, "1 KB"},
      {2047, "1 KB"},
      {2048, "2 KB"},
      {kMiB - 1, "1023 KB"},
      {kMiB, "1 MB"},
      {5 * kMiB, "5 MB"},
      {5 * kMiB / 2 - 1, "2 MB"},
      {5 * kMiB / 2, "3 MB"},
      {kGiB - 1, "1024 MB"},
      {kGiB, "1.0 GB"},
      {3 * kGiB / 2, "1.5 GB"},
      {kGiB + kGiB / 4 - 1, "1.2 GB"},
      {kGiB + kGiB / 4, "1.3 GB"},
      {kGiB + kGiB / 20, "1.0 GB"},
      {kGiB + kGiB / 20 + 1, "1.1 GB"},
      {2 * kGiB - kGiB / 20, "2.0 GB"},
      {1000 * kGiB, "1000.0 GB"},
      {UINT64_MAX, "17179869184.0 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(backup_size_text(bytes), text) << bytes;
}

// A list that was not loaded leaves the rows without a size text, while a loaded empty list says
// that there are no backups. Both leave the buttons that need a backup disabled.
TEST(SyncPage, BackupRowsBySize) {
  struct Case {
    const char* name;
    std::optional<std::vector<BackupItem>> backups;
    // Index i means the same language in subs, found, languages and labels, and the matching row
    // is at 2 + i. The order of the incoming backups plays no part, as the case that lists zh
    // first shows.
    std::array<std::string, 3> subs;  // mvf, mn_cyrl, zh
    std::array<bool, 3> found;
  };
  const std::string none = "(no backups in the cloud yet)";
  // Times are cut to 19 characters, so "2026-05-06T07:08:09.123Z" loses its fraction and zone. The
  // first entry for a language is used even if a later one is newer and larger. Codes must match
  // exactly, so "mn" and "ZH" count for nothing, and an empty time still leaves the separator
  // after the size.
  const Case cases[] = {
      {"not loaded", std::nullopt, {"", "", ""}, {false, false, false}},
      {"loaded, none", std::vector<BackupItem>{}, {none, none, none}, {false, false, false}},
      {"sizes and times",
       std::vector<BackupItem>{{"zh", "2026-05-06T07:08:09.123Z", 3 * kGiB / 2},
                               {"mvf", "2026-01-02T03:04:05Z", 500},
                               {"mn_cyrl", "2026-02-03", 5 * kMiB}},
       {"1 KB · 2026-01-02T03:04:05", "5 MB · 2026-02-03", "1.5 GB · 2026-05-06T07:08:09"},
       {true, true, true}},
      {"the first entry of a language wins",
       std::vector<BackupItem>{{"mvf", "2026-01-01T00:00:00Z", 1536}, {"mvf", "2027-01-01T00:00:00Z", 5 * kMiB / 2}},
       {"1 KB · 2026-01-01T00:00:00", none, none},
       {true, false, false}},
      {"other languages and near-miss codes are not shown",
       std::vector<BackupItem>{{"bo", "x", 1}, {"mn", "x", 1}, {"ZH", "x", 1}, {"mn_cyrl", "", 5 * kMiB / 2}},
       {none, "3 MB · ", none},
       {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageData data = signed_in();
    data.backups = c.backups;
    const SettingsPage page = sync_page(data);
    ASSERT_EQ(row_ids_of(page), concat({"sync.refresh"}, kBackupTail));
    const Language languages[] = {Language::Mvf, Language::MnCyrl, Language::Zh};
    const char* labels[] = {"Traditional Mongolian", "Cyrillic Mongolian", "Chinese"};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(labels[i]);
      // The refresh row and the group heading take positions 0 and 1, so the languages start at 2.
      // The row ids asserted above make this offset valid.
      const PageRow& row = page.rows[2 + i];
      EXPECT_EQ(testing::texts_of(row), (std::array<std::string, 4>{labels[i], c.subs[i], "", ""}));
      EXPECT_EQ(kind_id(row.kind), RowKindId::ButtonsRow);
      const std::vector<RowButton> buttons = buttons_of(row);
      const Labels shown = labels_of(buttons);
      EXPECT_EQ(shown.labels, (std::vector<std::string>{"Back up", "Restore", "History", "Delete"}));
      EXPECT_EQ(shown.kinds, (std::vector<K>{K::BackupNow, K::RestoreBackup, K::ShowBackupHistory, K::DeleteBackup}));
      // A backup can be made without an earlier one, while Restore, History and Delete need an
      // entry for this language.
      EXPECT_EQ(shown.enabled, (std::vector<bool>{true, c.found[i], c.found[i], c.found[i]}));
      for (const RowButton& b : buttons) {
        // The language is what tells the three otherwise identical sets of buttons apart, so it is
        // required on all four buttons. The pointer is asserted before it is read.
        ASSERT_NE(b.action.language(), nullptr);
        EXPECT_EQ(*b.action.language(), languages[i]);
      }
    }
  }
}

TEST(SyncPage, TheBackupGroupAndRestoreOptions) {
  const SettingsPage page = sync_page(signed_in());
  // One refresh row plus the nine backup rows make ten. The loop below relies on this when it
  // reads positions 5 to 9.
  ASSERT_EQ(page.rows.size(), 10U);
  EXPECT_EQ(page.rows[1].label, "Cloud backup");
  EXPECT_EQ(kind_id(page.rows[1].kind), RowKindId::Heading);
  std::vector<std::string> labels;
  for (std::size_t i = 5; i < 10; ++i) {
    EXPECT_EQ(kind_id(page.rows[i].kind), RowKindId::Toggle);
    labels.push_back(page.rows[i].label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Merge with This Computer When Restoring",
                                              "Include personal dictionary when restoring",
                                              "Include settings when restoring", "Include phrases when restoring",
                                              "Weekly auto backup"}));
  EXPECT_EQ(group_starts_of(page), std::vector<std::size_t>{6});
}

TEST(SyncPage, BackupTimesAreCutByCharactersAndIllFormedBytesShowAsReplacements) {
  PageData data = signed_in();
  // The first time has 20 characters and loses its last one. In the second, the two bytes E2 82
  // are the start of an unfinished three-byte sequence and become one replacement character. The
  // letter T is not a hex digit, so it ends the escape and stays part of the text.
  data.backups = std::vector<BackupItem>{{"zh", "二〇二六年一月二日三時四分五秒六七八九十", 2048},
                                         {"mvf", "2026-01-02\xE2\x82T03:04:05Z", 2048}};
  const SettingsPage page = sync_page(data);
  EXPECT_EQ(page.rows[4].sub, "2 KB · 二〇二六年一月二日三時四分五秒六七八九");
  // The replacement happens before the cut and counts as one character: ten for the date, one for
  // the mark and eight for "T03:04:0" make 19.
  EXPECT_EQ(page.rows[2].sub, "2 KB · 2026-01-02\uFFFDT03:04:0");
}

}  // namespace
}  // namespace tavn::settings_model
