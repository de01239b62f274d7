// SPDX-License-Identifier: Apache-2.0
#pragma once
// The clipboard step of a sync pass: the texts copied here go up, the texts the user's other
// devices copied come down into the clipboard history under their device's name.
#include <cstdint>
#include <string_view>
#include <vector>

#include "net/sync_pass.h"
#include "net_records/client_config.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kClipPath = "/api/v1/clip";
inline constexpr int kClipPullLimit = 20;
inline constexpr std::string_view kClipUploadFailed = "剪贴板上云失败：";
inline constexpr std::string_view kClipPullFailed = "剪贴板拉取失败：";
inline constexpr std::string_view kClipMergedLine = "剪贴板同步：併入 {} 条";
// The source of a clip whose device the device list does not name.
inline constexpr std::string_view kOtherDeviceLabel = "其他设备";

// Runs only with the clip feature offered and both sync_clipboard and clipboard_enabled on; the
// pass's copied texts are consumed either way. Uploads each text not uploaded before in this run
// (a failure is logged, never retried); pulls when the cursor is 0, on resync or on a clip notice,
// merges what other devices sent and stores the advanced cursor. A failed pull writes nothing.
void run_clipboard_step(SyncPass& pass, SettingsStore& store, UploadedClipHashes& hashes);

// The Unix seconds of a time stamp read by byte position: year 0-3, month 5-6, day 8-9, hour
// 11-12, minute 14-15, second 17-18, as UTC; whatever follows byte 18 (a zone) is ignored. 0 for
// fewer than 19 bytes, a part that is no signed decimal or cuts a character, a year outside
// 1970-9999, a month outside 1-12, a day outside 1-31, or a time before 1970.
std::uint64_t read_clip_created_at(std::string_view text);

// Merges pulled clips into the store's history under its lock and writes clipboard.json when any
// was added; returns how many. Nothing with the history off, incognito on, or the lock broken. A
// text the history holds adds nothing: it only moves a local copy's time later. Others go in by
// time, newest first; blank ones and ones more than 90 days older than now are skipped.
std::size_t merge_remote_clips(SettingsStore& store, std::vector<ClipItem> items, std::int64_t now);

}  // namespace tavn
