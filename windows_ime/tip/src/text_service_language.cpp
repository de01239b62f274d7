// SPDX-License-Identifier: Apache-2.0
// The language of the application: the service names it, the language bar may choose it.
#include "language_profiles.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

bool CTextService::SetLanguage(std::string_view code) {
  if (!is_profile_language(code)) return false;
  if (code == language_) return true;
  // Whatever was deferred for the old language no longer applies.
  ++focus_epoch_;
  ResetNativeSnapshot();
  EndVoiceClick(false);
  DropEmojiTarget(true);
  DropTranslationTarget(true);
  ClearCandidateSpace();
  if (const HRESULT ended = composition_.EndAsync(client_id_); com::failed(ended)) {
    tip_log("切换语种时结束组字失败 hr=0x{:08x}", static_cast<std::uint32_t>(ended));
  }
  EndCandidateUi();
  language_ = code;
  tip_log("应用内语种：{}", language_);
  return true;
}

void CTextService::SelectLanguage(std::string_view code) {
  if (code.empty() || !profile_active_ || secure_mode_) return;
  if (code == kLatinLanguage) {
    ++native_mode_generation_;
    activate_on_resync_ = false;
    (void)WriteNativeMode(false);
    return;
  }
  std::string answered;
  if (pipe_.QueryInputLanguage(code, answered)) (void)Resync(true);
}

}  // namespace tavn::tip
