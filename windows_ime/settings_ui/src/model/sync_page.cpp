// SPDX-License-Identifier: Apache-2.0
#include "model/sync_page.h"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "model/data_text.h"
#include "model/filled_text.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

// Times are ISO 8601: minutes are enough for a device, seconds for a backup.
constexpr std::size_t kLastSeenScalars = 16;
constexpr std::size_t kCreatedAtScalars = 19;

constexpr std::string_view kSeparator = " · ";

struct BackupLanguage {
  Language language;
  std::string_view row_id;
};
constexpr std::array<BackupLanguage, 3> kBackupLanguages = {{
    {Language::Mvf, "backup.lang.mvf"},
    {Language::MnCyrl, "backup.lang.mn_cyrl"},
    {Language::Zh, "backup.lang.zh"},
}};

constexpr std::array<std::string_view, 5> kRestoreOptionIds = {
    "backup_restore_merge", "backup_restore_lexicon", "backup_restore_settings", "backup_restore_phrases",
    "auto_backup"};

RowButton button(const UiTables& strings, std::string_view key, RowAction action, bool enabled = true) {
  return RowButton{localized_text(strings, key), action, enabled};
}

PageRow buttons_row(std::string_view id, std::string label, std::vector<RowButton> buttons) {
  PageRow row;
  row.label = std::move(label);
  row.kind = row_kind::ButtonsRow{.buttons = std::move(buttons), .with_switch = false};
  row.id = id;
  return row;
}

bool sync_offered(const PageData& data) {
  return data.sync_devices_available &&
         (*data.sync_devices_available || data.sync_clipboard_available || data.sync_lexicon_available ||
          data.sync_phrases_available);
}

void add_sync_switches(const UiTables& strings, const PageData& data, std::vector<PageRow>& rows) {
  if (!sync_offered(data)) {
    rows.push_back(buttons_row(
        "sync.refresh", localized_text(strings, "item.sync.unavailable"),
        {button(strings, "ui.retry", RowAction(RowActionKind::RefreshSync), !data.signin_read_failed)}));
    return;
  }
  const std::pair<bool, std::string_view> switches[] = {
      {data.sync_clipboard_available, "sync_clipboard"},
      {data.sync_lexicon_available, "sync_lexicon"},
      {data.sync_phrases_available, "sync_phrases"},
  };
  bool first = true;
  for (const auto& [offered, id] : switches) {
    if (!offered) continue;
    PageRow row = make_row(strings, id, row_kind::Toggle{});
    row.group_start = first;
    first = false;
    rows.push_back(std::move(row));
  }
}

PageRow signed_out_row(const UiTables& strings, const PageData& data) {
  if (data.signin_read_failed) {
    PageRow row;
    row.label = page_title(strings, "sync");
    row.sub = localized_text(strings, "account.session.failed");
    row.kind = row_kind::Note{};
    row.id = "sync.session";
    return starting_group(std::move(row));
  }
  return starting_group(buttons_row("sync.login", localized_text(strings, "account.logged_out"),
                                    {button(strings, "row.login_phone", RowAction::open_sheet(SheetKind::Login))}));
}

std::string device_sub(const DeviceItem& device) {
  std::string sub = shown_text(device.platform);
  sub.append(kSeparator);
  sub.append(leading_chars(device.last_seen_at, kLastSeenScalars));
  if (sub.ends_with(kSeparator)) sub.resize(sub.size() - kSeparator.size());
  return sub;
}

PageRow device_row(const UiTables& strings, const DeviceItem& device, std::uint64_t index) {
  const std::string name = shown_text(device.name.empty() ? device.model : device.name);
  PageRow row;
  std::vector<RowButton> buttons;
  const RowAction rename = RowAction::at(RowActionKind::StartDeviceRename, index);
  const RowAction remove = RowAction::at(RowActionKind::RemoveDevice, index);
  if (device.current) {
    row.label = fill_in_order(localized_text(strings, "msg.device_self_row"), {name, shown_text(device.platform)});
    buttons = {button(strings, "item.sync.pairing", RowAction(RowActionKind::ShowPairingCode)),
               button(strings, "item.device.rename", rename), button(strings, "item.account.logout", remove)};
  } else {
    row.label = name;
    buttons = {button(strings, "item.device.rename", rename), button(strings, "row.remove", remove)};
  }
  row.sub = device_sub(device);
  row.kind = row_kind::ListItem{.buttons = std::move(buttons)};
  row.id = "dyn.row";
  return row;
}

void add_devices(const UiTables& strings, const PageData& data, std::vector<PageRow>& rows) {
  rows.push_back(make_row_with_label(strings, "group.devices", "item.group.devices"));
  if (data.devices.empty()) {
    rows.push_back(starting_group(
        buttons_row("dyn.row", localized_text(strings, "item.sync.devices_empty"),
                    {button(strings, "item.sync.refresh", RowAction(RowActionKind::RefreshSync))})));
    return;
  }
  for (std::size_t i = 0; i < data.devices.size(); ++i) {
    PageRow row = device_row(strings, data.devices[i], i);
    row.group_start = i == 0;
    rows.push_back(std::move(row));
  }
}

const BackupItem* backup_of(const PageData& data, Language language) {
  for (const BackupItem& backup : *data.backups) {
    if (backup.lang == language_code(language)) return &backup;
  }
  return nullptr;
}

PageRow backup_row(const UiTables& strings, const PageData& data, const BackupLanguage& entry) {
  const BackupItem* found = nullptr;
  std::string sub;
  if (data.backups) {
    found = backup_of(data, entry.language);
    if (found == nullptr) {
      sub = localized_text(strings, "msg.backup_none");
    } else {
      sub = backup_size_text(found->size_bytes);
      sub.append(kSeparator);
      sub.append(leading_chars(found->created_at, kCreatedAtScalars));
    }
  }
  const bool has_backup = found != nullptr;
  // Only backing up works before a backup exists.
  const auto on_backup = [&](std::string_view key, RowActionKind kind, bool enabled) {
    return button(strings, key, RowAction::for_language(kind, entry.language), enabled);
  };
  PageRow row = buttons_row(entry.row_id, language_label(strings, entry.language),
                            {on_backup("row.backup.now", RowActionKind::BackupNow, true),
                             on_backup("row.backup.restore", RowActionKind::RestoreBackup, has_backup),
                             on_backup("item.backup.history", RowActionKind::ShowBackupHistory, has_backup),
                             on_backup("row.backup.delete", RowActionKind::DeleteBackup, has_backup)});
  row.sub = std::move(sub);
  return row;
}

void add_backups(const UiTables& strings, const PageData& data, std::vector<PageRow>& rows) {
  rows.push_back(make_row_with_label(strings, "group.backup", "item.group.backup"));
  for (const BackupLanguage& entry : kBackupLanguages) rows.push_back(backup_row(strings, data, entry));
  for (const std::string_view id : kRestoreOptionIds) {
    PageRow row = make_row(strings, id, row_kind::Toggle{});
    row.group_start = id == kRestoreOptionIds.front();
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::string backup_size_text(std::uint64_t bytes) {
  if (bytes < kMiB) return fmt::format("{} KB", bytes < kKiB ? 1 : bytes / kKiB);
  if (bytes < kGiB) return fmt::format("{} MB", (bytes + kMiB / 2) / kMiB);
  // Whole and remainder apart, so no size overflows on the way to tenths.
  std::uint64_t whole = bytes / kGiB;
  std::uint64_t tenths = ((bytes % kGiB) * 10 + kGiB / 2) / kGiB;
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  return fmt::format("{}.{} GB", whole, tenths);
}

SettingsPage build_sync_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "sync", IconKind::Cloud);
  if (data.offline_mode) {
    PageRow note;
    note.label = localized_text(strings, "msg.offline_mode_on");
    note.kind = row_kind::Note{};
    note.id = "sync.offline";
    page.rows.push_back(std::move(note));
    return page;
  }
  add_sync_switches(strings, data, page.rows);
  if (!data.account) {
    page.rows.push_back(signed_out_row(strings, data));
    return page;
  }
  if (data.sync_devices_available.value_or(false)) add_devices(strings, data, page.rows);
  add_backups(strings, data, page.rows);
  return page;
}

}  // namespace tavn::settings_model
