// SPDX-License-Identifier: Apache-2.0
// The predicates deferred work asks before it touches a document: is this still the focus it was
// made for.
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "query_interface.h"
#include "text_service.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

// Gives the top context of the focused document, or an empty pointer when any step fails.
com::ComPtr<tsf::ITfContext> CTextService::GetFocusedContext() const {
  com::ComPtr<tsf::ITfContext> context;
  if (!thread_mgr_) return context;
  com::ComPtr<tsf::ITfDocumentMgr> document;
  if (com::failed(thread_mgr_->GetFocus(document.put())) || !document) return context;
  if (com::failed(document->GetTop(context.put()))) context.reset();
  return context;
}

// The epoch is the one recorded when the work was queued. UpdateInputScope raises focus_epoch_ for
// a new focus, so work queued at 7 is refused once it is 8, even if the same context has the focus
// again.
bool CTextService::IsCurrentContext(tsf::ITfContext* context, std::uint64_t epoch) const {
  if (context == nullptr || !thread_mgr_ || !has_focus_ || focus_report_pending_ || secure_mode_ ||
      in_private_field_ || focus_epoch_ != epoch) {
    return false;
  }
  const std::uint64_t focus = keyboard_focus_window();
  // When the foreground focus is not a window of this thread, the framework's own view of thread
  // focus decides.
  const bool owns_keyboard = is_window_of_this_thread(focus) && foreground_focus_window() == focus;
  if (!owns_keyboard) {
    tsf::BOOL thread_focus = com::FALSE;
    if (com::failed(thread_mgr_->IsThreadFocus(&thread_focus)) || thread_focus == com::FALSE) return false;
  }
  const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
  return same_object(focused.get(), context);
}

// Stricter than IsReportedFocus, which also accepts 0 == 0 when no window has the focus.
bool CTextService::IsSameFocus(tsf::ITfContext* context) const {
  return focus_window_ != 0 && IsReportedFocus(context);
}

bool CTextService::IsReportedFocus(tsf::ITfContext* context) const {
  return context != nullptr && report_context_ && focus_window_ == keyboard_focus_window() &&
         same_object(context, report_context_.get());
}

// Foreground focus, this thread's focus and the action's window must all agree, on the connection
// the action came from.
bool CTextService::FocusMatchesAction(const ServerAction& action) const {
  const std::uint64_t focus = foreground_focus_window();
  return focus != 0 && focus == keyboard_focus_window() && focus == action.host_window &&
         action.epoch == pipe_.connection_epoch().load();
}

}  // namespace tavn::tip
