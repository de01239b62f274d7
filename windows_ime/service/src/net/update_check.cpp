// SPDX-License-Identifier: Apache-2.0
#include "net/update_check.h"

#include <algorithm>

#include "data_files/file_transaction.h"
#include "dirs/install_dirs.h"
#include "ime_core/base/bytes.h"
#include "net/api_agent.h"
#include "net/api_error.h"
#include "net/api_url.h"
#include "net/release_manifest.h"
#include "platform/monotonic_clock.h"
#include "store/settings_store.h"

namespace tavn {

HttpClientOptions updater_client_options(std::chrono::milliseconds whole_call_limit) {
  HttpClientOptions options;
  options.user_agent = std::string(kUpdaterUserAgent);
  options.whole_call_limit = whole_call_limit;
  options.status_errors = true;
  options.body_limit = kResponseBodyLimit;
  options.extra_roots = api_agent_options().extra_roots;
  return options;
}

UpdateCheckEnv system_update_check_env() {
  return UpdateCheckEnv{resolve_data_root(), native_machine, system_wall_clock(), monotonic_nanoseconds};
}

namespace {

struct ManifestEntry {
  std::string_view channel;
  std::optional<ReleaseInfo> release;  // none: no usable entry for the channel
};

Result<ManifestEntry> fetch_manifest_entry(std::string_view api_base, const NativeMachineSource& machine,
                                           std::chrono::milliseconds whole_call_limit) {
  HttpClient client(updater_client_options(whole_call_limit));
  HttpRequest request;
  request.url = api_url(api_base, kManifestPath);
  const HttpOutcome outcome = client.send(request);
  if (!outcome) return fail("版本检查失败：" + outcome.error().text);
  if (outcome->body_too_long) return fail("读取版本清单失败：响应体超过 10485760 字节");
  // The machine is asked only now, so that a server that cannot be reached says so first.
  auto channel = update_channel_key(machine());
  if (!channel) return std::unexpected(std::move(channel.error()));
  auto release = manifest_release(outcome->body, *channel);
  if (!release) return std::unexpected(std::move(release.error()));
  return ManifestEntry{*channel, std::move(*release)};
}

}  // namespace

Result<UpdateCheck> check_for_update(std::string_view api_base, const UpdateCheckEnv& env) {
  if (offline_mode_switch()) return fail(std::string(kOfflineModeText));
  auto entry = fetch_manifest_entry(api_base, env.machine, env.whole_call_limit);
  if (!entry) return std::unexpected(std::move(entry.error()));
  const bool found = entry->release.has_value();
  UpdateCheck check{std::string(api_base), std::string(entry->channel),
                    static_cast<std::uint64_t>(std::max<std::int64_t>(0, unix_seconds(env.wall_clock()))),
                    found && release_newer(*entry->release) ? entry->release : std::nullopt};
  const std::string json = version_check_json(check);
  if (auto written = write_file_atomic(env.data_dir / kVersionCheckFileName, as_bytes(json)); !written) {
    return std::unexpected(std::move(written.error()));
  }
  if (!found) return fail(std::string(kNoReleaseText));
  return check;
}

Result<UpdateCheck> check_for_update(std::string_view api_base) {
  return check_for_update(api_base, system_update_check_env());
}

Result<ReleaseInfo> fetch_release_entry(std::string_view api_base, const NativeMachineSource& machine,
                                        std::chrono::milliseconds whole_call_limit) {
  auto entry = fetch_manifest_entry(api_base, machine, whole_call_limit);
  if (!entry) return std::unexpected(std::move(entry.error()));
  if (!entry->release) return fail(std::string(kNoReleaseText));
  return std::move(*entry->release);
}

}  // namespace tavn
