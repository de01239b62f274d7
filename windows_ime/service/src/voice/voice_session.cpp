// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_session.h"

#include <fmt/format.h>

#include <utility>

#include "ime_core/base/utf8.h"
#include "shared_state/ui_post.h"
#include "shared_state/ui_updates.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

class HeadlessVoiceLauncher final : public VoiceLauncher {
 public:
  Result<AsrSender> spawn_voice_session_thread(const VoiceRequest&, std::shared_ptr<VoiceFlags>, std::uint64_t,
                                               std::uint64_t) override {
    return std::unexpected(fmt::format(fmt::runtime(kRecordingStartFailed), kNoCaptureDevice));
  }
};

// The voice language of a session language when the setting names none.
std::string_view default_voice_language(Language language) {
  return language == Language::Latin ? std::string_view("en") : language_code(language);
}

}  // namespace

std::string asr_language_code(std::string_view voice_language, TibetanDialect dialect) {
  if (voice_language == "bo") {
    switch (dialect) {
      case TibetanDialect::Ad: return "zw-ad";
      case TibetanDialect::Kb: return "zw-kb";
      case TibetanDialect::Wz: break;
    }
    return "zw-wz";
  }
  if (voice_language == "ug") return "ww";
  if (voice_language == "mvf") return "mw";
  if (voice_language == "latin") return "en";
  if (voice_language == "mn_cyrl") return "mn";
  if (voice_language == "kk_arab") return "kk-cn";
  return std::string(voice_language);
}

std::string asr_language_tag(std::string_view voice_language) {
  return voice_language == "bo" ? std::string("zw") : asr_language_code(voice_language, TibetanDialect::Wz);
}

VoiceRequest build_voice_request(const Settings& settings, std::optional<std::string> token, Language language) {
  VoiceRequest request;
  request.language = std::string(trim_unicode_white_space(settings.voice_language));
  if (request.language.empty()) request.language = std::string(default_voice_language(language));
  request.asr_code = asr_language_code(request.language, settings.tibetan_dialect);
  request.microphone = settings.voice_mic_id;
  request.api_base = settings.api_base_url;
  request.token = std::move(token);
  request.fallback_notice = localized_text(ui_string_tables(settings.ui_language), "msg.voice_mic_fallback");
  request.ai_polish = settings.voice_ai_polish;
  request.strip_trailing = settings.voice_strip_trailing_punct;
  request.digits_to_arabic = settings.voice_digits_to_arabic;
  request.punct_mode = static_cast<std::uint8_t>(settings.voice_punct_mode);
  request.mongolian_encoding = static_cast<std::uint8_t>(settings.mongolian_encoding_mode);
  return request;
}

std::shared_ptr<VoiceLauncher> headless_voice_launcher() {
  static const std::shared_ptr<VoiceLauncher> launcher = std::make_shared<HeadlessVoiceLauncher>();
  return launcher;
}

void set_voice_state(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture, bool recording) {
  const HudVoiceState state = recording ? HudVoiceState::Recording : HudVoiceState::Finishing;
  {
    auto slot = ui.voice.lock();
    if (!slot) return;
    std::optional<HudVoiceRecord>& current = (*slot)->record;
    const bool same_capture = current && current->session == connection_id && current->capture == capture;
    if (same_capture && current->state == state) return;
    HudVoiceRecord next;
    next.state = state;
    next.session = connection_id;
    next.capture = capture;
    if (same_capture && current->state != HudVoiceState::Notice) next.levels = current->levels;
    current = std::move(next);
    ++(*slot)->generation;
    (*slot)->level_samples = 0;
    (*slot)->level_peak = 0.0F;
  }
  request_redraw(ui);
}

void clear_voice_owner(UiHandle& ui, std::uint64_t connection_id, std::uint64_t capture) {
  set_recording_indicator(ui, connection_id, capture, false);
}

}  // namespace tavn
