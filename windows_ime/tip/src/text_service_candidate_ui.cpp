// SPDX-License-Identifier: Apache-2.0
// The service's candidate list handed to the framework's UI element, and the service told when
// the application takes over drawing it (or gives it back).
#include "text_service.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

void CTextService::UpdateCandidateUi(const KeyResponse& reply) {
  // The list comes later; what is up stays up until then.
  if (reply.candidates_pending) return;
  bool renders = false;
  if (!reply.candidates_visible || reply.candidates.empty()) {
    candidate_ui_.End(thread_mgr_.get());
  } else {
    com::ComPtr<tsf::ITfDocumentMgr> focused;
    if (thread_mgr_ && com::failed(thread_mgr_->GetFocus(focused.put()))) focused.reset();
    if (!candidate_ui_.begun()) {
      renders = candidate_ui_.Begin(thread_mgr_.get(), focused.get(), reply.candidates, reply.selected);
    } else {
      candidate_ui_.Update(thread_mgr_.get(), reply.candidates, reply.selected);
      renders = candidate_ui_.host_renders();
    }
  }
  if (renders == host_rendered_) return;
  host_rendered_ = renders;
  (void)pipe_.SendSetUiMode(renders);
}

void CTextService::EndCandidateUi() { candidate_ui_.End(thread_mgr_.get()); }

}  // namespace tavn::tip
