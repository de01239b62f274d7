// SPDX-License-Identifier: Apache-2.0
#include "net/clipboard_sync.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_build.h"
#include "net/sha256_hex.h"
#include "net/sync_items.h"
#include "net_records/clipboard_file_sync.h"
#include "net_records/clipboard_history.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

bool src_empty(const std::optional<std::string>& src) { return !src || src->empty(); }

// One part of a time stamp: an optional sign, then decimal digits only. Being ASCII throughout,
// such a part can neither begin nor end inside a character, so a part that cuts one is refused.
std::optional<std::int64_t> stamp_part(std::string_view text, std::size_t from, std::size_t to) {
  std::string_view part = text.substr(from, to - from);
  bool negative = false;
  if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
    negative = part.front() == '-';
    part.remove_prefix(1);
  }
  if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::int64_t value = 0;
  std::from_chars(part.data(), part.data() + part.size(), value);
  return negative ? -value : value;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void upload_clips(SyncPass& pass, const std::deque<std::string>& clips, UploadedClipHashes& hashes) {
  for (const std::string& text : clips) {
    std::string digest = sha256_hex(text);
    if (std::ranges::find(hashes, digest) != hashes.end()) continue;
    const JsonValue body = json_object({{"content", json_string(text)},
                                        {"kind", json_string("text")},
                                        {"sha256", json_string(digest)}});
    const ApiResult sent = post_json(pass.client, kClipPath, body);
    if (!sent) {
      // The error's text only: the clip itself never reaches the log.
      pass.log.write(LogLevel::Warn, std::string(kClipUploadFailed) + net_error_text(sent.error()));
      continue;
    }
    hashes.push_back(std::move(digest));
    while (hashes.size() > kUploadedClipHashes) hashes.pop_front();
  }
}

ClipItem clip_item_of(const SyncPass& pass, RemoteClip clip) {
  ClipItem item;
  item.text = std::move(clip.content);
  const auto named = pass.state.device_names.find(clip.device_id);
  const std::string src = named != pass.state.device_names.end() ? named->second : std::string(kOtherDeviceLabel);
  // An empty label is stored as a local copy's source is: none.
  if (!src.empty()) item.src = src;
  item.at = static_cast<std::int64_t>(read_clip_created_at(clip.created_at));
  return item;
}

}  // namespace

std::uint64_t read_clip_created_at(std::string_view text) {
  if (text.size() < 19) return 0;
  static constexpr std::array<std::pair<std::size_t, std::size_t>, 6> kParts = {
      {{0, 4}, {5, 7}, {8, 10}, {11, 13}, {14, 16}, {17, 19}}};
  std::array<std::int64_t, 6> values{};
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    const std::optional<std::int64_t> value = stamp_part(text, kParts[i].first, kParts[i].second);
    if (!value) return 0;
    values[i] = *value;
  }
  const auto [year, month, day, hour, minute, second] = values;
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  const std::int64_t seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::size_t merge_remote_clips(SettingsStore& store, std::vector<ClipItem> items, std::int64_t now) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  if (!settings->clipboard_enabled || settings->incognito || items.empty()) return 0;
  auto locked = store.clipboard.lock();
  if (!locked) return 0;
  ClipboardHistory& history = **locked;
  ClipboardFileChange file(history, store.clipboard_path, now);
  prune_expired_clips(history, now);
  std::size_t added = 0;
  for (ClipItem& item : items) {
    item.text = clamp_clip_text(item.text);
    if (trim_unicode_white_space(item.text).empty()) continue;
    const std::int64_t age = now > item.at ? now - item.at : 0;
    if (age > kClipLifetimeSeconds) continue;
    auto& held = history.items;
    if (const auto same = std::ranges::find(held, item.text, &ClipItem::text); same != held.end()) {
      // A local copy learns when another device copied the same text later; nothing else moves.
      if (src_empty(same->src) && !src_empty(item.src) && same->at < item.at) same->at = item.at;
      continue;
    }
    const auto place = std::ranges::find_if(held, [&](const ClipItem& h) { return h.at <= item.at; });
    item.pinned = false;
    held.insert(place, std::move(item));
    ++added;
  }
  enforce_clip_capacity(history);
  if (added > 0) {
    if (auto written = file.save(history); !written) {
      store.log.write(LogLevel::Warn, written.error());
    }
  }
  return added;
}

void run_clipboard_step(SyncPass& pass, SettingsStore& store, UploadedClipHashes& hashes) {
  // Taken for this pass only: a pass that does not run the step drops them.
  const std::deque<std::string> clips = std::exchange(pass.requests.clips, {});
  if (!pass.health.clip || !pass.settings->sync_clipboard || !pass.settings->clipboard_enabled) return;
  upload_clips(pass, clips, hashes);

  const bool pull = pass.state.clip_after_id == 0 || pass.requests.resync ||
                    pass.requests.has_notice(SyncNotice::Kind::Clip);
  if (!pull) return;
  const ApiResult answer =
      get_json(pass.client, fmt::format("{}?after_id={}&limit={}", kClipPath, pass.state.clip_after_id, kClipPullLimit));
  if (!answer) {
    pass.log.write(LogLevel::Warn, std::string(kClipPullFailed) + net_error_text(answer.error()));
    return;
  }
  std::vector<RemoteClip> records;
  if (const std::vector<JsonValue>* listed = answer_items(*answer)) records = read_remote_clips(*listed);
  std::int64_t cursor = pass.state.clip_after_id;
  std::vector<ClipItem> items;
  for (RemoteClip& record : records) {
    cursor = std::max(cursor, record.id);
    if (record.device_id == pass.device_id) continue;
    items.push_back(clip_item_of(pass, std::move(record)));
  }
  const std::int64_t now = std::max<std::int64_t>(unix_seconds(pass.clock()), 0);
  if (const std::size_t added = merge_remote_clips(store, std::move(items), now); added > 0) {
    pass.log.write(LogLevel::Info, fmt::format(fmt::runtime(kClipMergedLine), added));
  }
  pass.state.clip_after_id = cursor;
  pass.write_state();
}

}  // namespace tavn
