// SPDX-License-Identifier: Apache-2.0
#include "net/update_schedule.h"

#include <algorithm>

#include "data_files/read_data_file.h"

namespace tavn {

namespace {

constexpr std::int64_t kIntervalSeconds = kUpdateCheckInterval.count();

// The age in whole seconds of the system clock; none for a time the clock has not reached yet.
std::optional<std::int64_t> age_seconds(std::uint64_t at, const WallClock& clock) {
  const std::int64_t now = unix_seconds(clock());
  if (now < 0 || at > static_cast<std::uint64_t>(now)) return std::nullopt;
  return now - static_cast<std::int64_t>(at);
}

// The cached check when it belongs to this base and this machine and is less than a day old.
std::optional<UpdateCheck> fresh_cache(std::string_view api_base, const UpdateCheckEnv& env) {
  const std::optional<std::string> text = read_data_file_or_none(env.data_dir / kVersionCheckFileName);
  if (!text) return std::nullopt;
  auto cached = parse_version_check(*text);
  if (!cached || cached->api != api_base) return std::nullopt;
  const auto channel = update_channel_key(env.machine());
  if (!channel || cached->channel != *channel) return std::nullopt;
  const std::optional<std::int64_t> age = age_seconds(cached->at, env.wall_clock);
  if (!age || *age >= kIntervalSeconds) return std::nullopt;
  return std::move(*cached);
}

}  // namespace

void run_update_check_step(UpdateSchedule& schedule, std::string_view api_base, bool update_auto_check,
                           bool offline_mode, const UpdateCheckEnv& env) {
  if (!update_auto_check || offline_mode) return;
  if (schedule.api_base == api_base && env.monotonic_ns() < schedule.due_ns) return;
  std::int64_t delay_seconds = 0;
  if (const std::optional<UpdateCheck> cached = fresh_cache(api_base, env)) {
    // The clock is read again: the file may have taken a while.
    const std::optional<std::int64_t> age = age_seconds(cached->at, env.wall_clock);
    delay_seconds = std::clamp<std::int64_t>(age ? kIntervalSeconds - *age : kIntervalSeconds, 0, kIntervalSeconds);
  } else {
    // A failure only brings the next try closer; the service does not report it.
    delay_seconds = check_for_update(api_base, env) ? kIntervalSeconds : kUpdateRetryDelay.count();
  }
  schedule.api_base = std::string(api_base);
  schedule.due_ns = env.monotonic_ns() + static_cast<std::uint64_t>(delay_seconds) * 1'000'000'000ULL;
}

}  // namespace tavn
