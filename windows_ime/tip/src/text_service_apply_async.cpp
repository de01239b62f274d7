// SPDX-License-Identifier: Apache-2.0
// Answers the service sends by itself (late candidates, voice revisions, panel results) are
// written when the framework grants a write session, maybe later: everything is checked again
// then, and the mode an answer asks for waits until no session runs.
#include <memory>

#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/host_window.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

HRESULT CTextService::RequestAndApplyResponseAsync(tsf::ITfContext* context, AsyncRequest request) {
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t generation = native_mode_generation_;
  const std::uint64_t connection = pipe_.connection_epoch().load();
  if (!IsCurrentContext(context, epoch)) return com::S_FALSE;
  // A queued session may run after the framework let the text service go otherwise.
  AddRef();
  const std::shared_ptr<CTextService> keep_alive(this, [](CTextService* service) { service->Release(); });
  const com::ComPtr<tsf::ITfContext> target(context);
  const auto still_current = [this, target, epoch, connection] {
    return pipe_.connection_epoch().load() == connection && IsCurrentContext(target.get(), epoch);
  };
  const HRESULT result = RunWriteSession(
      context, client_id_,
      [keep_alive, target, request = std::move(request), still_current, generation, epoch,
       connection](tsf::TfEditCookie cookie) -> HRESULT {
        CTextService& self = *keep_alive;
        if (!still_current()) return com::S_FALSE;
        KeyResponse reply;
        if (!request(reply)) return com::S_FALSE;
        HRESULT applied = com::S_FALSE;
        const bool was_writing = self.writing_;
        if (still_current()) {
          self.own_edit_pending_ = true;
          self.writing_ = true;
          applied = self.ApplyResponse(target.get(), cookie, reply);
          if (applied == com::S_OK && still_current()) {
            self.UpdateCandidateUi(reply);
            if (reply.candidates_visible || reply.has_composing || self.voice_capture_ != 0) self.ReportCaret(target.get());
            if (reply.requested_native_mode && self.native_mode_generation_ == generation) {
              self.pending_native_mode_ =
                  PendingNativeMode{*reply.requested_native_mode, epoch, connection, generation, target};
            }
          }
        }
        if (self.event_window_ != 0) (void)post_window_message(self.event_window_, kWmAfterOwnWrite);
        self.writing_ = was_writing;
        return applied;
      });
  if (com::failed(result)) {
    tip_log("异步编辑锁未获准 hr=0x{:08x}；服务待处理输入保持未消费", static_cast<std::uint32_t>(result));
  }
  return result;
}

void CTextService::ApplyPendingNativeMode() {
  if (!pending_native_mode_) return;
  // Inside a session the write waits for the message that follows it.
  if (PostAfterEditSession(WindowHandle{event_window_}, kWmAfterOwnWrite) || writing_) return;
  const PendingNativeMode pending = std::move(*pending_native_mode_);
  pending_native_mode_.reset();
  if (pending.connection_epoch != pipe_.connection_epoch().load() || pending.generation != native_mode_generation_ ||
      !IsCurrentContext(pending.context.get(), pending.focus_epoch)) {
    return;
  }
  if (const HRESULT written = WriteNativeMode(pending.value); com::failed(written)) {
    tip_log("系统输入模式写入失败 hr=0x{:08x}，已回读实际状态", static_cast<std::uint32_t>(written));
  }
}

}  // namespace tavn::tip
