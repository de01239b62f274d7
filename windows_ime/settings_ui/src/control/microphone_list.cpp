// SPDX-License-Identifier: Apache-2.0
#include "control/microphone_list.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "log/service_log.h"
#include "threads/named_thread.h"

namespace tavn::settings_control {
namespace {

using Microphones = std::vector<settings_model::Microphone>;

constexpr std::string_view kListThreadName = "tavn-mic-enum";

Microphones listing_failed(LogSink& log, std::string_view step, const std::string& reason) {
  log.write(LogLevel::Warn, std::string(kMicrophoneListFailed) + std::string(step) + reason);
  return {};
}

// Where the listing thread leaves its list; shared, so a thread that ends after the wait finds it.
struct ListHandOver {
  std::mutex mutex;
  std::condition_variable ready;
  std::optional<Microphones> list;
  bool ended = false;
};

ServiceLogSink& program_log() {
  static ServiceLogSink log;
  return log;
}

}  // namespace

Microphones list_microphones(const AudioDeviceSource& devices, LogSink& log) {
  Result<std::unique_ptr<AudioDevices>> made = devices();
  if (!made) return listing_failed(log, kDeviceListUnavailable, made.error());
  if (!*made) return listing_failed(log, kDeviceListUnavailable, "系统未返回对象");
  Result<std::vector<CaptureEndpointInfo>> endpoints = (*made)->active_capture_endpoints();
  if (!endpoints) return listing_failed(log, kDeviceListFailed, endpoints.error());
  Microphones found;
  for (CaptureEndpointInfo& endpoint : *endpoints) {
    if (!endpoint.id) continue;
    std::string name = endpoint.name ? std::move(*endpoint.name) : *endpoint.id;
    found.push_back(settings_model::Microphone{std::move(name), std::move(*endpoint.id)});
  }
  return found;
}

Microphones list_microphones() {
  return list_microphones([] { return Result<std::unique_ptr<AudioDevices>>(system_audio_devices()); },
                          program_log());
}

Microphones list_microphones_job(std::function<Microphones()> list, std::chrono::milliseconds limit, LogSink& log,
                                 const NamedThreadStart& start_thread) {
  auto hand_over = std::make_shared<ListHandOver>();
  Result<void> started = start_thread(std::string(kListThreadName), [hand_over, list = std::move(list)] {
    Microphones found = list();
    std::lock_guard lock(hand_over->mutex);
    hand_over->list = std::move(found);
    hand_over->ended = true;
    hand_over->ready.notify_all();
  });
  if (!started) return {};
  std::unique_lock lock(hand_over->mutex);
  if (!hand_over->ready.wait_for(lock, limit, [&] { return hand_over->ended; })) {
    lock.unlock();
    log.write(LogLevel::Warn, std::string(kMicrophoneListFailed) + std::string(kMicrophoneListTimedOut));
    return {};
  }
  return hand_over->list ? std::move(*hand_over->list) : Microphones{};
}

Microphones list_microphones_job() {
  return list_microphones_job([] { return list_microphones(); }, kMicrophoneListWait, program_log(),
                              [](std::string name, std::function<void()> body) {
                                return start_named_thread_with_stack(std::move(name), kWorkerStackBytes,
                                                                     std::move(body));
                              });
}

}  // namespace tavn::settings_control
