// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sync page's jobs: the health of the sync service with the signed-in account's devices, a
// device renamed or removed (revoked), and the pairing code. Each calls the API under the given
// base with the stored access token and gives the one event its job posts; none touches the
// window.
#include <string>
#include <string_view>

#include "control/job_event.h"

namespace tavn::settings_control {

inline constexpr std::string_view kSyncHealthPath = "/api/v1/sync/health";
inline constexpr std::string_view kPairingCodePath = "/api/v1/devices/pairing-code";

// SyncOverview. The health is asked with the token when signed in, else without Authorization; a
// 404 counts as a service offering nothing. The devices are asked only when signed in and the
// health offers them. Offline mode or a failure: its text, unavailable, no flag, no device.
// Without devices offered: msg.sync_unavailable with the flags as read.
JobEvent load_sync_page(std::string_view api_base);

// What the page opening and its refresh post.
JobEvent sync_page_job(std::string_view api_base);

// Done with msg.device_name_empty for a name of white space alone, "请先登录", the offline text or
// the request's failure; else the refreshed SyncOverview. The name is sent trimmed.
JobEvent rename_device_job(std::string_view api_base, std::string_view device_id, std::string_view new_name);

struct DeviceRemoval {
  std::string api_base;
  std::string device_id;
  std::string done_text;  // msg.device_removed in the texts of the confirmed action
  bool this_computer = false;
};

// Done with "请先登录", the offline text or the failure of the revoke request. This computer
// revoked: the local login goes (only while account.bin still holds the token that was sent) and
// AccountChanged carries the done text, or Done the removal's error. Another device: the refreshed
// SyncOverview with the done text, unless the refresh has a message of its own.
JobEvent remove_device_job(const DeviceRemoval& removal);

// PairingCode with msg.pairing_code filled with the code and its seconds, or the error text.
JobEvent pairing_code_job(std::string_view api_base);

}  // namespace tavn::settings_control
