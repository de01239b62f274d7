// SPDX-License-Identifier: Apache-2.0
#include "net/sync_channel.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "net/api_agent.h"
#include "net/ws_url.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"

namespace tavn {
namespace {

std::unexpected<ApiError> fail(ApiError::Kind kind, std::string text) {
  return std::unexpected(ApiError{kind, std::move(text), 0});
}

bool any_sync_switch(const Settings& settings) {
  return settings.sync_clipboard || settings.sync_phrases || settings.sync_lexicon;
}

// What lets a connection stay open: the token it was opened with is still the account's, offline
// mode is off and a sync switch is on. Looked at every turn, so that none of them outlives its
// change by more than a receive time-out.
bool still_allowed(const SettingsStore& store, const std::string& token, const SyncChannelEnv& env) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  if (settings->offline_mode || !any_sync_switch(*settings)) return false;
  const std::optional<std::string> now_signed_in = signed_in_account(store, env.wall);
  return now_signed_in && *now_signed_in == token;
}

std::expected<WebSocketConnection, ApiError> open_channel(SettingsStore& store, const std::string& token) {
  if (offline_mode_switch()) return fail(ApiError::Kind::OfflineMode, {});
  const std::shared_ptr<const Settings> settings = current_settings(store);
  auto address = sync_channel_address(settings->api_base_url, token);
  if (!address) return fail(ApiError::Kind::InvalidResponse, std::move(address.error()));
  auto endpoint = parse_api_url(*address);
  if (!endpoint) return fail(ApiError::Kind::InvalidResponse, std::move(endpoint.error()));

  WebSocketOptions options;
  options.headers.emplace_back(std::string(kUiLanguageHeader), ui_language_code(settings->ui_language));
  options.extra_roots = api_agent_options().extra_roots;
  auto opened = WebSocketConnection::open(
      WebSocketAddress{endpoint->host, endpoint->port, ws_address_target(*address), address->starts_with("wss://")},
      options);
  if (!opened) return std::unexpected(sync_channel_error(std::move(opened.error())));
  return std::move(*opened);
}

bool sleep_for(SyncHandle& handle, const SyncChannelEnv& env, std::chrono::milliseconds wait) {
  return env.sleep ? env.sleep(wait) : sleep_unless_stopped(handle, wait);
}

// Whether a connection may be tried now, and with which token.
std::optional<std::string> channel_token(SyncHandle& handle, const SettingsStore& store, const SyncChannelEnv& env) {
  std::optional<std::string> token = signed_in_account(store, env.wall);
  if (!token) return std::nullopt;
  const std::shared_ptr<const Settings> settings = current_settings(store);
  if (!any_sync_switch(*settings) || settings->offline_mode || !read_sync_health(handle).ws) return std::nullopt;
  return token;
}

}  // namespace

ApiError sync_channel_error(WebSocketFailure failure) {
  const bool request = failure.kind == WebSocketFailure::Kind::Request;
  return ApiError{request ? ApiError::Kind::InvalidResponse : ApiError::Kind::Network, std::move(failure.text), 0};
}

bool sync_heartbeat_due(std::chrono::steady_clock::time_point last, std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - last) >= kSyncHeartbeatEvery;
}

std::chrono::seconds next_sync_channel_backoff(std::chrono::seconds current) {
  return std::min(current * 2, std::chrono::seconds(kSyncChannelBackoffLimit));
}

std::expected<void, ApiError> run_sync_channel_connection(SyncHandle& handle, SettingsStore& store,
                                                          const std::string& token, const SyncChannelEnv& env) {
  auto opened = open_channel(store, token);
  if (!opened) return std::unexpected(std::move(opened.error()));
  WebSocketConnection& channel = *opened;
  auto last_heartbeat = env.clock();
  store.log.write(LogLevel::Info, kSyncChannelConnected);

  for (;;) {
    if (handle.stop.load(std::memory_order_acquire) || !still_allowed(store, token, env)) {
      channel.close();
      return {};
    }
    const auto now = env.clock();
    if (sync_heartbeat_due(last_heartbeat, now)) {
      auto sent = channel.send_text(kSyncHeartbeat);
      if (!sent) return fail(ApiError::Kind::Network, fmt::format("心跳失败：{}", sent.error()));
      last_heartbeat = now;
    }
    WebSocketRead read = channel.read_message(env.receive_timeout);
    switch (read.kind) {
      case WebSocketRead::Kind::Text:
        if (std::optional<SyncNotice> notice = parse_sync_notice(read.data, handle.device_id)) {
          append_sync_notice(handle, std::move(*notice));
        }
        break;
      case WebSocketRead::Kind::Binary:
      case WebSocketRead::Kind::TimedOut: break;
      case WebSocketRead::Kind::Closed: return {};
      case WebSocketRead::Kind::Failed: return fail(ApiError::Kind::Network, fmt::format("通知通道中断：{}", read.data));
    }
  }
}

void connect_sync_notifications(std::shared_ptr<SyncHandle> handle, std::shared_ptr<SettingsStore> store,
                                SyncChannelEnv env) {
  std::chrono::seconds backoff = kSyncChannelFirstBackoff;
  while (!handle->stop.load(std::memory_order_acquire)) {
    const std::optional<std::string> token = channel_token(*handle, *store, env);
    if (!token) {
      if (!sleep_for(*handle, env, kSyncChannelRecheck)) return;
      continue;
    }
    auto ended = run_sync_channel_connection(*handle, *store, *token, env);
    if (ended) {
      backoff = kSyncChannelFirstBackoff;
      continue;
    }
    store->log.write(LogLevel::Warn,
                     fmt::format(fmt::runtime(kSyncChannelDropped), net_error_text(ended.error()), backoff.count()));
    if (!sleep_for(*handle, env, backoff)) return;
    backoff = next_sync_channel_backoff(backoff);
  }
}

}  // namespace tavn
