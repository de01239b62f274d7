// SPDX-License-Identifier: Apache-2.0
#pragma once
// The clipboard history and its file clipboard.json: a JSON array of items (objects of "text",
// "at", "pinned", "src"), written only by the service; and the capture of a copied text into it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data_files/wall_clock.h"
#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "net_records/client_config.h"
#include "platform/file_stamp.h"
#include "settings/settings.h"

namespace tavn {

inline constexpr std::size_t kClipTextMaxChars = 2000;
inline constexpr std::int64_t kClipLifetimeSeconds = 7'776'000;  // 90 days
inline constexpr std::string_view kClipboardWriteFailed = "写剪贴板历史失败：";

struct ClipboardHistory {
  std::deque<ClipItem> items;  // newest first
  std::size_t limit = 20;
  // clipboard.json as this history last read or wrote it; none for a history made in memory.
  std::optional<FileStamp> stamp;
};

// The one history of the service, shared by the capture, the panels and the settings publisher.
// A holder that failed leaves it broken, and every capture is then a no-op.
using SharedClipboardHistory = PoisonMutex<ClipboardHistory>;

// The capacity of a clipboard_limit setting: 0 counts as 1.
std::size_t clip_capacity(std::uint8_t clipboard_limit);

// The items of a clipboard.json text: each an object (other members ignored) or an array of text,
// at, pinned, src (trailing ones may be left out). Nothing when any part is not valid: a syntax
// error, a wrong type, a missing text, a member given twice.
std::optional<std::vector<ClipItem>> parse_clipboard_text(std::string_view text);

// The text's first 2000 characters.
std::string clamp_clip_text(std::string_view text);

// Removes the unpinned items whose at lies more than 90 days before now (an item from the future
// stays).
void prune_expired_clips(ClipboardHistory& history, std::int64_t now);

// While there are more items than the limit, removes the unpinned item nearest the end among the
// items after the first; the first (newest) item and the pinned ones stay, even above the limit.
void enforce_clip_capacity(ClipboardHistory& history);

// The trim of a settings change: the same, except that the first item may go as well when it is
// the only unpinned one left.
void trim_clip_history(ClipboardHistory& history);

// The history as start-up reads it: items with a blank text dropped, texts clamped, the file's
// order kept, the capacity enforced, expired items pruned. Empty when the file cannot be read or is
// not valid. The file's stamp, taken before the read, is recorded either way.
ClipboardHistory read_clipboard_history(const std::filesystem::path& path, std::size_t limit, std::int64_t now);

// The compact array of the items, newest first; "src" only when it is not empty.
std::string clipboard_history_text(const ClipboardHistory& history);

// Replaces clipboard.json by the history; "写剪贴板历史失败：<error>".
Result<void> write_clipboard_history(const ClipboardHistory& history, const std::filesystem::path& path);

// What a capture reaches beside the history.
struct ClipCaptureContext {
  const Settings& settings;           // the snapshot current when the copy arrived
  const std::filesystem::path& file;  // clipboard.json
  const WallClock& clock;
  LogSink& log;
};

// Records a copied text: nothing (false) unless the history is on and incognito off, nor with the
// lock broken, nor when skip is set, nor for a text that is blank within its first 2000 characters.
// Otherwise the expired items go, the text (those 2000 characters, untrimmed) comes to the front,
// as the item that already holds it (pinned kept, src dropped, nothing evicted) or as a new one,
// stamped now, for which the oldest unpinned older items make room (pinned ones never: the history
// then stays above its limit); and the history is saved, the lock held for the write. The change
// is a clipboard.json transaction (ClipboardFileChange): it applies to the file's history
// when another program changed the file. True then,
// also when the write failed: that is a WARN line with the error (never the text), the change
// stays in memory and the next capture writes it again.
bool capture_clipboard_text(SharedClipboardHistory& history, const ClipCaptureContext& context, std::string_view text,
                            bool skip);

}  // namespace tavn
