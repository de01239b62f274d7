// SPDX-License-Identifier: Apache-2.0
// An application that ends the composition to copy it leaves the document as it was: the
// composition is started again on the same range, so the user goes on composing.
#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/host_window.h"
#include "query_interface.h"
#include "range_text.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

bool CTextService::MarkPendingCopy() {
  const std::shared_ptr<ShortcutTarget> target = shortcut_target_;
  if (!target || !target->composition_range || !TargetStillHolds(*target)) return false;
  target->pending_copy = true;
  if (EnsureEventWindow()) (void)post_window_message(event_window_, kWmFinishShortcut);
  return true;
}

bool CTextService::ResumePendingCopy(tsf::TfEditCookie cookie) {
  const std::shared_ptr<ShortcutTarget> target = shortcut_target_;
  if (!target || !target->pending_copy) return true;
  target->pending_copy = false;
  if (!TargetStillHolds(*target)) return true;
  tsf::ITfContext* context = target->context.get();
  std::u16string document;
  std::u16string composed;
  const bool matched = ReadDocumentText(context, cookie, document) && document == target->document &&
                       SelectionStillSaved(context, cookie) && target->composition_range &&
                       ReadRangeText(target->composition_range.get(), cookie, target->composition_text.size(),
                                     composed) &&
                       composed == target->composition_text;
  const HRESULT result =
      matched ? composition_.StartOnRange(context, cookie, target->composition_range.get()) : com::S_FALSE;
  tip_log("native_copy_resume matched={} hr=0x{:08x}", matched ? 1 : 0, static_cast<std::uint32_t>(result));
  if (matched && result == com::S_OK) return false;
  // The composed text is the application's now: the service's candidates go with it.
  EndCandidateUi();
  KeyResponse discarded;
  (void)pipe_.SendCandidateAction("close", 0, 0, discarded, std::nullopt);
  return true;
}

void CTextService::ResolvePendingCopy(tsf::ITfContext* context) {
  const std::shared_ptr<ShortcutTarget> target = shortcut_target_;
  if (!target || !target->pending_copy || !same_object(target->context.get(), context)) return;
  (void)RunSyncWriteSession(context, client_id_, [this](tsf::TfEditCookie cookie) {
    (void)ResumePendingCopy(cookie);
    return com::S_OK;
  });
}

}  // namespace tavn::tip
