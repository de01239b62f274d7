// SPDX-License-Identifier: Apache-2.0
#pragma once
// One pass of the sync worker as its steps see it: the client of the pass (API base, token, one
// agent), the settings snapshot and the health read at its start, what the pass was asked to do,
// and the worker's state with the file it is written to.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "data_files/wall_clock.h"
#include "log/log_sink.h"
#include "net/api_client.h"
#include "net/sync_handle.h"
#include "net/sync_state.h"
#include "settings/settings.h"

namespace tavn {

struct SyncPass {
  ApiClient client;  // every request of the pass: base + path, "authorization: Bearer <token>"
  std::shared_ptr<const Settings> settings;
  SyncHealth health;
  SyncRequests requests;
  SyncState& state;
  std::filesystem::path state_path;
  std::string device_id;  // this computer's
  LogSink& log;
  WallClock clock;  // Unix time of the pass's steps

  // write_sync_state of the pass's state.
  void write_state() const { write_sync_state(state, state_path, log); }
};

// The digests of the texts uploaded since the service started, oldest first, at most 16: worker
// memory, so that a text copied twice in one run is uploaded once.
inline constexpr std::size_t kUploadedClipHashes = 16;
using UploadedClipHashes = std::deque<std::string>;

}  // namespace tavn
