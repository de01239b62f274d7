// SPDX-License-Identifier: Apache-2.0
#include "window/recording_actions.h"

#include "window/translate_starters.h"

#include <fmt/format.h>

#include <utility>

#include "control/microphone_list.h"
#include "control/speech_jobs.h"
#include "shell/translation_texts.h"
#include "voice/voice_session.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/row_action_jobs.h"
#include "window/row_actions.h"
#include "window/translate_starters.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

using settings_control::RecordingState;

constexpr std::string_view kFullWidthColon = "：";

// A function-local static is built on first use, so a replacement can be set at any time, even
// during static initialisation. An empty function means the real capture.
RecordingCaptureStart& capture_start_slot() {
  static RecordingCaptureStart slot;
  return slot;
}

MicrophoneListing& microphone_listing_slot() {
  static MicrophoneListing slot;
  return slot;
}

Result<void> start_capture(settings_control::RecordingStart start) {
  if (const RecordingCaptureStart& replaced = capture_start_slot()) return replaced(std::move(start));
  return settings_control::start_recording_capture(std::move(start));
}

}  // namespace

void replace_recording_capture_start(RecordingCaptureStart start) { capture_start_slot() = std::move(start); }
void replace_microphone_listing(MicrophoneListing listing) { microphone_listing_slot() = std::move(listing); }

// Runs in three steps: copy the inputs under a shared view, start the capture with no hold on the
// state, then borrow the state to keep the recording. The state may have become unavailable in
// between, so it is checked again.
std::optional<ToastResult> start_recording_work(const pending::StartRecording& action) {
  settings_control::RecordingStart start;
  std::string language;
  {
    // The view ends with this block; the language and microphone are copies, so later changes on
    // the page do not reach this recording.
    std::optional<SharedStateView> state = window_state_cell().try_shared();
    if (!state || !*state) return std::nullopt;
    start.microphone = (*state)->settings.voice_mic_id;
    language = current_effective_source(*state->get());
  }
  start.fallback_notice = localized_text(action.texts, "msg.voice_mic_fallback");
  // Window and capture thread share the stop flag and the buffer through shared pointers, so
  // either side may let go first without leaving the other a dangling one.
  start.stop = std::make_shared<std::atomic<bool>>(false);
  start.buffer = std::make_shared<settings_control::RecordingBuffer>();
  // Made before start is moved away below; afterwards its pointers would be null.
  RecordingState kept{std::move(language), start.stop, start.buffer};

  if (Result<void> started = start_capture(std::move(start)); !started) {
    // The format text is known only at run time, so the compiler does not check its placeholder
    // against the error's type: a text that does not fit throws here.
    return ToastResult{true, localized_text(action.texts, "msg.tr.mic_failed") + std::string(kFullWidthColon) +
                                 fmt::format(fmt::runtime(kCaptureThreadFailed), started.error())};
  }
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) {
    // The thread is already running, and kept is the last hold on its flag on this side: without
    // this store nothing could tell it to stop.
    kept.stop->store(true);
    return std::nullopt;
  }
  SettingsWindowState& window = *state->get();
  // Must come before the assignment: overwriting an earlier recording would drop the window's hold
  // on its stop flag while that thread still ran.
  end_recording(window);
  window.recording = std::move(kept);
  window.page_data.translate_recording = true;
  refresh_page(window);
  // Timer 2 watches the recording's limit.
  set_poll_timer(window);
  return ToastResult{false, localized_text(action.texts, "msg.tr.recording")};
}

// The listing may take a while, so it finishes before the state is borrowed; when the window is
// gone by then, the list is dropped.
void list_microphones_work() {
  const MicrophoneListing& replaced = microphone_listing_slot();
  std::vector<settings_model::Microphone> found = replaced ? replaced() : settings_control::list_microphones_job();
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return;
  (*state)->page_data.microphones = std::move(found);
  refresh_page(*state->get());
}

// The flag is raised before the reset, which gives up the window's pointer to it. Harmless without
// a recording: then the page flag alone is cleared.
void end_recording(SettingsWindowState& state) {
  if (state.recording) state.recording->stop->store(true);
  state.recording.reset();
  state.page_data.translate_recording = false;
}

void start_voice_recognition(SettingsWindowState& state) {
  if (!state.recording) return;
  // Moved out so that the stop flag, buffer and language outlive the reset below. The optional
  // still counts as filled until then.
  RecordingState recording = std::move(*state.recording);
  recording.stop->store(true);
  // What the thread appended up to now; later chunks are no part of it.
  settings_control::RecognitionJob job{state.settings.api_base_url, settings_control::copy_recording(*recording.buffer),
                                       std::move(recording.language), state.settings, 0};
  // Cleared before the refresh and the timer check, since both must see the new state: no
  // recording, but a translation under way. On the translate page that still asks for timer 2, so
  // it keeps running through the hand-over.
  state.recording.reset();
  state.page_data.translate_recording = false;
  state.page_data.translating = true;
  refresh_page(state);
  set_poll_timer(state);
  // Raising the counter makes earlier requests stale: from 4 it goes to 5, job and failure event
  // both carry 5, and a late result with 4 is dropped.
  job.generation = ++state.jobs.translation_generation;
  // A copy for the failure callback, as job itself is moved into the body.
  const std::uint64_t generation = job.generation;
  start_single_event_job([job = std::move(job)] { return settings_control::voice_recognition_job(job); },
                         [generation](std::string text) {
                           // Empty text and no preview: the handler ends the busy state and leaves
                           // the input alone.
                           return JobEvent{std::move(text),
                                           settings_control::job_event::RecognizedText{{}, {}, generation, nullptr}};
                         });
}

bool stop_full_recording(SettingsWindowState& state) {
  // The flag is set on the capture side and read here on the window's thread, hence the atomic
  // load. Without a recording the first test ends it before the buffer is touched.
  if (!state.recording || !state.recording->buffer->full.load()) return false;
  // As the stop button: the same row action, with its toast.
  run_row_action(state, settings_model::RowAction(settings_model::RowActionKind::ToggleRecording));
  return true;
}

void install_recording_jobs() {
  register_action_work<pending::StartRecording>([](const PendingAction& action, const ActionStep&) {
    return start_recording_work(std::get<pending::StartRecording>(action));
  });
  register_action_work<pending::ListMicrophones>([](const PendingAction&, const ActionStep&) {
    list_microphones_work();
    // An empty optional: the new list is shown by the page refresh, with no toast.
    return std::optional<ToastResult>{};
  });
  // The row action reaches the recognition through this slot, so both the stop button and the
  // length limit end in start_voice_recognition.
  row_action_jobs().voice_recognition = [](SettingsWindowState& state) { start_voice_recognition(state); };
}

}  // namespace tavn::settings_window
