// SPDX-License-Identifier: Apache-2.0
#pragma once
// "tavn-sync-ws": the sync notification channel. While a signed-in user has a sync switch on, a
// WebSocket to the sync service stays open; each notice it brings only wakes the sync worker, which
// fetches the changed data itself.
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data_files/wall_clock.h"
#include "net/api_error.h"
#include "net/sync_handle.h"
#include "platform/websocket_client.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kSyncChannelConnected = "同步通知通道已连接";
inline constexpr std::string_view kSyncChannelDropped = "同步通知通道断开：{}（{}s 后重连）";
inline constexpr std::string_view kSyncHeartbeat = R"({"type":"ping"})";

// How long the channel waits before it looks again at an account, switches or a service that do
// not let it connect.
inline constexpr std::chrono::seconds kSyncChannelRecheck{5};
inline constexpr std::chrono::seconds kSyncChannelFirstBackoff{1};
inline constexpr std::chrono::seconds kSyncChannelBackoffLimit{60};
// A heartbeat goes once this many whole seconds have passed since the last.
inline constexpr std::chrono::seconds kSyncHeartbeatEvery{30};

struct SyncChannelEnv {
  // The heartbeat's clock.
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  // Whether the account's token may still be sent.
  WallClock wall = system_wall_clock();
  // The re-checks and back-off waits: false when the stop flag ended the wait. Unset, they sleep
  // on the handle's wake word (sleep_unless_stopped).
  std::function<bool(std::chrono::milliseconds)> sleep;
  // How long one turn of an open connection waits for a message.
  std::chrono::milliseconds receive_timeout{1'000};
};

// The error a connection that could not be opened ends with: InvalidResponse when the request
// itself was at fault (a host that is no server name, a handshake that cannot be built), Network
// otherwise; the text is kept.
ApiError sync_channel_error(WebSocketFailure failure);

// Whether a heartbeat is due: 30 whole seconds or more since the last one.
bool sync_heartbeat_due(std::chrono::steady_clock::time_point last, std::chrono::steady_clock::time_point now);

// The wait after a failed connection that waited `current`: doubled, at most 60 s.
std::chrono::seconds next_sync_channel_backoff(std::chrono::seconds current);

// One connection with the token: ends cleanly when the peer closes, the stop flag is set, offline
// mode turns on, the account's token changes or is gone, or every sync switch is off (a close
// frame is sent in the last four cases); any failure is the error.
std::expected<void, ApiError> run_sync_channel_connection(SyncHandle& handle, SettingsStore& store,
                                                          const std::string& token, const SyncChannelEnv& env);

// The body of "tavn-sync-ws": connections one after another while they may run, a WARN line and
// the back-off after each failure; returns when the handle's stop flag is set.
void connect_sync_notifications(std::shared_ptr<SyncHandle> handle, std::shared_ptr<SettingsStore> store,
                                SyncChannelEnv env = {});

}  // namespace tavn
