// SPDX-License-Identifier: Apache-2.0
#include "session/mode_toggles.h"

#include <memory>
#include <string>

#include "session/session_log.h"
#include "session/session_notice.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

struct ModeToggle {
  bool Settings::*flag;
  std::string_view on_notice;
  std::string_view off_notice;
};

const ModeToggle* mode_toggle(std::uint8_t kind) {
  static constexpr ModeToggle kTraditional{&Settings::zh_traditional_output, "msg.zh_trad.on", "msg.zh_trad.off"};
  static constexpr ModeToggle kFullwidth{&Settings::zh_fullwidth_ascii, "msg.fullwidth.on", "msg.fullwidth.off"};
  static constexpr ModeToggle kPunct{&Settings::zh_punct_chinese, "msg.punct.on", "msg.punct.off"};
  switch (kind) {
    case kTraditionalToggle: return &kTraditional;
    case kFullwidthToggle: return &kFullwidth;
    case kPunctToggle: return &kPunct;
    default: return nullptr;
  }
}

}  // namespace

void toggle_mode_setting(InputSession& session, std::uint8_t kind) {
  const ModeToggle* toggle = mode_toggle(kind);
  if (toggle == nullptr || !session.context || !session.context->settings) return;
  SettingsStore& store = *session.context->settings;
  const bool on = !((*current_settings(store)).*(toggle->flag));
  // Only this key is written: whatever else changed in the file meanwhile stays.
  auto written = update_settings(store, [toggle, on](Settings& record) { record.*(toggle->flag) = on; });
  if (!written) session_warn(session, std::string(kModeSaveFailed) + written.error());
  show_session_notice(session, on ? toggle->on_notice : toggle->off_notice);
}

}  // namespace tavn
