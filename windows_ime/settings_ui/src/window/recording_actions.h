// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation page's speech input on the window's side: the StartRecording work that starts
// the capture thread, the stop that hands the recording to the recognition job, the timer's stop
// of a recording that reached its limit, and the ListMicrophones work of the voice page.
#include <functional>
#include <string>
#include <vector>

#include "control/recording_capture.h"
#include "model/page_data.h"
#include "window/action_dispatch.h"
#include "window/pending_action.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Starts a capture thread; tests put their own in place (none: the sound server's again).
using RecordingCaptureStart = std::function<Result<void>(settings_control::RecordingStart start)>;
void replace_recording_capture_start(RecordingCaptureStart start);

// The microphone list; tests put their own in place (none: list_microphones_job again).
using MicrophoneListing = std::function<std::vector<settings_model::Microphone>()>;
void replace_microphone_listing(MicrophoneListing listing);

// The StartRecording work: "msg.tr.recording" with the recording kept, or the error
// "msg.tr.mic_failed：采集线程创建失败：…" with nothing kept.
std::optional<ToastResult> start_recording_work(const pending::StartRecording& action);

// The ListMicrophones work: the list (empty when it did not come in time) replaces the window's.
void list_microphones_work();

// The stop of the recording: the buffer as it is now goes to the recognition job under a new
// generation, and the page is busy until its result. Nothing without a recording.
void start_voice_recognition(SettingsWindowState& state);

// Ends a recording that is kept, if any, without recognising it.
void end_recording(SettingsWindowState& state);

// Timer 2's look at a recording that reached its limit: stopped and recognised as the stop button
// does, with "msg.tr.recognizing". True when it stopped one.
bool stop_full_recording(SettingsWindowState& state);

// The works of StartRecording and ListMicrophones, and the row actions' recognition slot.
void install_recording_jobs();

}  // namespace tavn::settings_window
