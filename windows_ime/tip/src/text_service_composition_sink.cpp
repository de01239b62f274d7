// SPDX-License-Identifier: Apache-2.0
// The application or another text service ended a composition.
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

HRESULT CTextService::OnCompositionTerminated(tsf::TfEditCookie, tsf::ITfComposition* composition) {
  tip_log("组字被外部终止");
  // Another owner's composition is none of ours.
  if (!composition_.Forget(composition)) return com::S_OK;
  // Ended by the application during a copy shortcut: brought back once the copy is done.
  if (MarkPendingCopy()) return com::S_OK;
  // The text service's own write ends it as part of that write.
  if (writing_) return com::S_OK;
  EndCandidateUi();
  voice_capture_ = 0;
  ClearCandidateSpace();
  // The service's candidates were for the text that is now the application's.
  KeyResponse discarded;
  (void)pipe_.SendCandidateAction("close", 0, 0, discarded, std::nullopt);
  return com::S_OK;
}

}  // namespace tavn::tip
