// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the settings window keeps about its background jobs: the numbers by which late results
// are told from current ones, the offline status refresh under way and whether the poll timer
// runs. Read and written on the window's thread only; the jobs get copies.
#include <cstdint>

namespace tavn::settings_window {

struct JobState {
  // The profile request last started.
  std::uint64_t profile_request = 0;
  // Every request about the offline packages takes the next number; a result older than one
  // applied already is not applied.
  std::uint64_t offline_request = 0;
  std::uint64_t offline_applied_request = 0;
  // A status look-up runs under offline_refresh_request until its final result comes.
  bool offline_refreshing = false;
  std::uint64_t offline_refresh_request = 0;
  // The translation page's requests: every job takes a new generation, every opened document (or
  // image that replaces it) a new sequence.
  std::uint64_t translation_generation = 0;
  std::uint64_t document_sequence = 0;
  // The offline screen capture waiting for offline recognition to be switched on, and the
  // offline screenshot test.
  std::uint64_t capture_request = 0;
  std::uint64_t screenshot_request = 0;
  // The service status request: one per page-data load, under the number it was started with.
  std::uint64_t service_status_request = 0;
  bool service_status_running = false;
  // Timer 2 runs.
  bool poll_timer = false;
};

}  // namespace tavn::settings_window
