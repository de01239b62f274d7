// SPDX-License-Identifier: Apache-2.0
#include "ui/clipboard_capture.h"

#include <thread>
#include <utility>

#include "net_records/clipboard_history.h"
#include "net_records/clipboard_text.h"
#include "platform/window_system/clipboard.h"
#include "quirks/foreground_state.h"
#include "quirks/quirks.h"
#include "threads/replaceable.h"
#include "ui/clipboard_session.h"
#include "ui/ui_log.h"

namespace tavn {

namespace {

bool marked_private() {
  for (const std::string_view name : kClipboardOptOutFormats) {
    const std::uint32_t format = register_clipboard_format(name);
    if (format != 0 && is_clipboard_format_available(format)) return true;
  }
  return false;
}

Quirk foreground_rule(const ClipboardCaptureState& state) {
  const std::optional<std::string> process = state.foreground_process ? state.foreground_process() : std::nullopt;
  if (!process) return Quirk{};
  return quirk_for_process(*quirk_table_handle(state.store->quirks), *process);
}

}  // namespace

ClipboardSleeper thread_sleeper() {
  return [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
}

bool copy_to_clipboard_retry(WindowHandle owner, const ClipboardSleeper& sleep) {
  for (int attempt = 0; attempt < kClipboardOpenAttempts; ++attempt) {
    if (open_clipboard(owner)) return true;
    sleep(kClipboardRetryPause);
  }
  return false;
}

namespace {

Replaceable<ClipboardSleeper>& retry_sleeper() {
  static Replaceable<ClipboardSleeper> instance(thread_sleeper());
  return instance;
}

}  // namespace

ClipboardSleeper clipboard_retry_sleeper() { return retry_sleeper().get(); }

bool copy_to_clipboard_retry(WindowHandle owner) { return copy_to_clipboard_retry(owner, clipboard_retry_sleeper()); }

ScopedClipboardRetrySleeper::ScopedClipboardRetrySleeper(ClipboardSleeper sleep)
    : previous_(retry_sleeper().exchange(std::move(sleep))) {}

ScopedClipboardRetrySleeper::~ScopedClipboardRetrySleeper() { (void)retry_sleeper().exchange(std::move(previous_)); }

std::optional<std::string> read_clipboard_text(WindowHandle owner, const ClipboardSleeper& sleep) {
  if (!copy_to_clipboard_retry(owner, sleep)) return std::nullopt;
  const ClipboardSession session;
  if (marked_private()) return std::nullopt;
  const std::optional<std::u16string> units = clipboard_text();
  if (!units) return std::nullopt;
  return clipboard_unicode_text(*units);
}

ClipboardCaptureState clipboard_capture_state(WindowHandle host, std::shared_ptr<SettingsStore> store,
                                              std::shared_ptr<ClipUploadQueue> sync_link) {
  ClipboardCaptureState state;
  state.host = host;
  state.store = std::move(store);
  state.sync_link = std::move(sync_link);
  state.foreground_process = [] { return foreground_quirk_state().process; };
  return state;
}

bool start_clipboard_listener(ClipboardCaptureState& state) {
  state.listening = add_clipboard_format_listener(state.host);
  if (!state.listening) {
    ui_log().write(LogLevel::Warn, kClipboardListenerFailed);
    return false;
  }
  state.sequence = clipboard_sequence_number();
  return true;
}

void on_clipboard_update(ClipboardCaptureState& state) {
  if (!state.listening) return;
  const std::uint32_t sequence = clipboard_sequence_number();
  if (sequence == state.sequence) return;
  state.sequence = sequence;
  const std::optional<std::string> text = read_clipboard_text(state.host, state.sleep);
  if (!text) return;
  const Quirk rule = foreground_rule(state);
  SettingsStore& store = *state.store;
  const std::shared_ptr<const Settings> settings = current_settings(store);
  const ClipCaptureContext context{*settings, store.clipboard_path, state.clock, ui_log()};
  if (rule.no_clipboard) {
    (void)capture_clipboard_text(store.clipboard, context, *text, true);
    return;
  }
  const bool changed = capture_clipboard_text(store.clipboard, context, *text, rule.passthrough);
  if (changed && !rule.passthrough && state.sync_link) queue_clipboard_upload(*state.sync_link, *text);
}

}  // namespace tavn
