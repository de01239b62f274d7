// SPDX-License-Identifier: Apache-2.0
// The microphone of the translation window: a press starts a recognition into the input, a second
// one asks it to finish; a mode change or a close cancels it without recognition.
#include <atomic>
#include <memory>
#include <string>

#include "store/settings_store.h"
#include "ui/translation_results.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"
#include "voice/voice_session.h"
#include "voice/voice_translate_sink.h"

namespace tavn {
namespace {

// The recognizer knows these three by themselves; every other source is heard as Chinese.
Language voice_language_of(std::string_view code) {
  if (code == "mvf") return Language::Mvf;
  if (code == "mn_cyrl") return Language::MnCyrl;
  if (code == "en") return Language::Latin;
  return Language::Zh;
}

VoiceTextOptions text_options(const VoiceRequest& request) {
  VoiceTextOptions options;
  options.encoding = static_cast<MongolianEncodingMode>(request.mongolian_encoding);
  options.punct_mode = request.punct_mode;
  options.strip_trailing = request.strip_trailing;
  options.digits_to_arabic = request.digits_to_arabic;
  return options;
}

void start_voice_input(TranslationWindowState& state) {
  if (offline_mode_switch()) {
    set_translation_status(state, translation_ui_text(state, "msg.offline_mode_on"), true);
    return;
  }
  const Language language = voice_language_of(ocr_language_code(state));
  const std::shared_ptr<const Settings> settings = current_settings(*state.app);
  const VoiceRequest request = build_voice_request(*settings, window_account_token(state), language);
  const std::string asr_code = asr_language_code(language_code(language), settings->tibetan_dialect);

  disarm_auto_translate(state);
  if (state.capture_phase == 1) state.capture_phase = 2;
  advance_generations(state);
  state.result.reset();
  clear_translation_result(state);

  if (!state.env.start_voice_stream || !state.env.start_voice_capture) {
    set_translation_status(state, translation_ui_text(state, "msg.tr.mic_failed"), true);
    return;
  }
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto sink = std::make_shared<VoiceTranslateSink>(state.hwnd, state.open_serial, state.capture_generation, asr_code,
                                                   text_options(request));
  Result<VoiceSessionThread> stream = state.env.start_voice_stream(request.api_base, request.token, asr_code, sink);
  if (!stream) {
    set_translation_status(state, stream.error(), true);
    return;
  }
  if (!state.env.start_voice_capture(stream->sender, request.microphone, stop)) {
    stop->store(true);
    (void)stream->sender.send(AsrCancel{});
    set_translation_status(state, translation_ui_text(state, "msg.tr.mic_failed"), true);
    return;
  }
  TranslationVoice& voice = state.voice.emplace();
  voice.stop = std::move(stop);
  voice.channel.emplace(stream->sender);
  voice.serial = state.open_serial;
  voice.generation = state.capture_generation;
  set_translation_status(state, translation_ui_text(state, "msg.tr.recording"), false);
  refresh_translation_layout(state);
}

}  // namespace

void toggle_voice_input(TranslationWindowState& state) {
  if (!state.voice) {
    start_voice_input(state);
    return;
  }
  if (state.voice->finish_requested) return;
  state.voice->finish_requested = true;
  if (state.voice->stop) state.voice->stop->store(true);
  if (state.voice->channel) (void)state.voice->channel->send(AsrFinish{});
  set_translation_status(state, translation_ui_text(state, "msg.tr.recognizing"), false);
  refresh_translation_layout(state);
}

void cancel_voice_input(TranslationWindowState& state) {
  if (!state.voice) return;
  const TranslationVoice cancelled = std::move(*state.voice);
  state.voice.reset();
  if (cancelled.stop) cancelled.stop->store(true);
  if (cancelled.channel) (void)cancelled.channel->send(AsrCancel{});
}

}  // namespace tavn
