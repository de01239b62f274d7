// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_status.h"

namespace tavn {
namespace {

// Turns a voice record or a popup into one HudStatus and tells whether two statuses would show the
// same pill. A record without a recording or finishing state falls to the notice kind, as does a
// popup other than kHudPopup, which keeps the struct's defaults.
std::uint8_t kind_of(HudVoiceState state) {
  switch (state) {
    case HudVoiceState::Recording:
      return kHudRecordingKind;
    case HudVoiceState::Finishing:
      return kHudFinishingKind;
    case HudVoiceState::Notice:
      break;
  }
  return kHudNoticeKind;
}

HudStatus from_voice(const HudVoiceRecord& voice) {
  HudStatus status;
  status.text = voice.text;
  status.kind = kind_of(voice.state);
  status.session = voice.session;
  status.utterance = voice.capture;
  status.levels.reserve(voice.levels.size());
  // Bytes become fractions: 0 gives 0.0, 51 gives 0.2 and 255 gives 1.0.
  for (const std::uint8_t level : voice.levels) status.levels.push_back(static_cast<float>(level) / 255.0F);
  return status;
}

HudStatus from_popup(const Popup& popup) {
  HudStatus status;
  status.text = popup.text;
  if (popup.kind == kHudPopup) {
    status.kind = kHudLanguageKind;
    status.variant = (popup.flags & kLatinHudFlag) != 0 ? 1 : 0;
  }
  return status;
}

}  // namespace

std::optional<HudStatus> hud_status_from(const std::optional<HudVoiceRecord>& voice,
                                         const std::optional<Popup>& popup) {
  if (voice) return from_voice(*voice);
  if (popup) return from_popup(*popup);
  return std::nullopt;
}

bool same_hud_status(const HudStatus& shown, const HudStatus& next) {
  if (shown.kind != next.kind || shown.text != next.text) return false;
  if (next.kind == kHudLanguageKind) return shown.variant == next.variant;
  // A new dictation with the same text still counts as a change, while fresh levels within one
  // utterance do not.
  if (next.kind == kHudRecordingKind || next.kind == kHudFinishingKind) {
    return shown.session == next.session && shown.utterance == next.utterance;
  }
  return true;
}

}  // namespace tavn
