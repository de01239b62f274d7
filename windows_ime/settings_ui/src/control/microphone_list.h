// SPDX-License-Identifier: Apache-2.0
#pragma once
// The microphones the voice page offers: the capture devices the sound server lists now, read on
// a thread of their own so that a server that does not answer never holds the window up.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "model/page_data.h"
#include "platform/audio_capture.h"

namespace tavn::settings_control {

inline constexpr std::string_view kMicrophoneListFailed = "枚举录音设备失败：";
inline constexpr std::string_view kDeviceListUnavailable = "枚举器创建失败：";
inline constexpr std::string_view kDeviceListFailed = "EnumAudioEndpoints 失败：";
inline constexpr std::string_view kMicrophoneListTimedOut = "超时";
inline constexpr std::chrono::milliseconds kMicrophoneListWait{2000};

using AudioDeviceSource = std::function<Result<std::unique_ptr<AudioDevices>>()>;

// Every capture device with an id, named by its id where it has no name; an empty list and one
// WARN "枚举录音设备失败：…" when the devices or their list cannot be had.
std::vector<settings_model::Microphone> list_microphones(const AudioDeviceSource& devices, LogSink& log);
// The sound server's devices and the program's log.
std::vector<settings_model::Microphone> list_microphones();

// Starts body on a thread of that name; the error is the system's reason.
using NamedThreadStart = std::function<Result<void>(std::string name, std::function<void()> body)>;

// list on the thread "tavn-mic-enum", waited for at most limit: past it (the list is then dropped
// when it comes) the WARN "枚举录音设备失败：超时" and an empty list; a thread that cannot start
// gives an empty list as well.
std::vector<settings_model::Microphone> list_microphones_job(
    std::function<std::vector<settings_model::Microphone>()> list, std::chrono::milliseconds limit, LogSink& log,
    const NamedThreadStart& start_thread);
// list_microphones() within kMicrophoneListWait, on a named thread, into the program's log.
std::vector<settings_model::Microphone> list_microphones_job();

}  // namespace tavn::settings_control
