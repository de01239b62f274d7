// SPDX-License-Identifier: Apache-2.0
// The service's answer written into the document inside one edit session: deletions before the
// caret, the commit, the caret, the new composing text; then the commit reported back, so the
// service learns only from text that really landed where it meant it to.
#include "edit_session.h"
#include "platform/foreground_grant.h"
#include "range_text.h"
#include "scintilla_insert.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

constexpr std::uint64_t kLongestReadBack = 0x7FFFFFFF;

bool ChangesNothing(const KeyResponse& reply) {
  return !reply.eaten && !reply.has_commit_text && !reply.has_composing && reply.delete_before == 0 &&
         reply.batch.empty();
}

}  // namespace

HRESULT CTextService::RequestAndApplyResponse(tsf::ITfContext* context, const KeyRequest& request, KeyResponse* reply,
                                              bool apply_always) {
  if (context == nullptr || reply == nullptr) return com::E_INVALIDARG;
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t generation = native_mode_generation_;
  const bool was_writing = writing_;
  writing_ = true;
  HRESULT result = RunSyncWriteSession(context, client_id_, [&](tsf::TfEditCookie cookie) -> HRESULT {
    if (focus_epoch_ != epoch) return com::S_FALSE;
    if (!request(cookie, *reply) || focus_epoch_ != epoch) return com::S_FALSE;
    if (!apply_always && ChangesNothing(*reply)) return com::S_OK;
    return ApplyResponse(context, cookie, *reply);
  });
  writing_ = was_writing;
  if (result == com::S_OK && reply->requested_native_mode && native_mode_generation_ == generation) {
    result = WriteNativeMode(*reply->requested_native_mode);
  }
  // The reply handed a key back: the application does it now, the session being over.
  if (host_key_dispatch_) DispatchHostKey();
  return result;
}

HRESULT CTextService::ApplyResponse(tsf::ITfContext* context, tsf::TfEditCookie cookie, const KeyResponse& reply) {
  if (!reply.batch.empty()) {
    const std::uint64_t epoch = focus_epoch_;
    const std::uint64_t connection = pipe_.connection_epoch().load();
    for (const KeyResponse& response : reply.batch) {
      if (pipe_.connection_epoch().load() != connection || !IsCurrentContext(context, epoch)) return com::S_FALSE;
      if (const HRESULT result = ApplyResponse(context, cookie, response); result != com::S_OK) return result;
    }
    return IsCurrentContext(context, epoch) ? com::S_OK : com::S_FALSE;
  }

  ApplyRecord record{context, cookie, reply, focus_epoch_, shortcut_epoch_, false, false, {}};
  const auto finish = [&](HRESULT result) { return FinishApply(record, result); };
  if (!reply.has_commit_text && !reply.has_composing && reply.delete_before == 0 && !reply.has_host_key &&
      (!composition_.active() || reply.candidates_visible)) {
    return finish(com::S_OK);
  }
  ClearCandidateSpace();
  if (const std::optional<HRESULT> native = CommitNatively(record); native) return *native;

  if (reply.has_commit_text || reply.delete_before != 0) {
    com::ComPtr<tsf::ITfRange> committed_range;
    bool committed = false;
    const bool composing_after = reply.has_composing && !reply.composing.empty();
    const HRESULT status =
        composing_after ? composition_.CommitAndCompose(context, cookie, reply.commit_text, reply.composing,
                                                         reply.delete_before, &committed_range, &committed)
                        : composition_.Commit(context, cookie, reply.commit_text, reply.delete_before, reply.caret_back,
                                              &committed_range, &committed);
    if (committed && reply.commit_text.size() < kLongestReadBack && committed_range) {
      record.read_back_ok = ReadRangeText(committed_range.get(), cookie, reply.commit_text.size(), record.read_back);
    }
    if (com::failed(status)) return finish(status);
    // Only text that was written counts as committed: a write abandoned under its guard (S_FALSE)
    // must not tell the service that the commit landed.
    record.committed = committed;
    if (reply.candidate_space && reply.caret_back == 0 && !reply.has_composing && reply.commit_text.ends_with(u' ')) {
      TrackCandidateSpace(context, cookie, committed_range.get());
    }
    if (composing_after) return finish(com::S_OK);
  }
  // A key handed back to the application: the replay reports the commit itself. A key that cannot
  // be queued (S_FALSE: refused) is reported as not continued, so the service does not wait for it.
  if (reply.has_host_key) {
    const HRESULT queued = QueueHostKey(context, reply);
    return queued == com::S_OK ? com::S_OK : finish(queued);
  }
  if (reply.has_composing) return finish(composition_.SetText(context, cookie, reply.composing, reply.voice_capture));
  if (reply.has_commit_text || !composition_.active()) return finish(com::S_OK);
  return finish(composition_.SetText(context, cookie, u"", 0));
}

std::optional<HRESULT> CTextService::CommitNatively(ApplyRecord& record) {
  const KeyResponse& reply = record.reply;
  // A Scintilla editor shows the framework only an echo of its text: the commit goes into the
  // editor itself, at its caret, when nothing else of the answer needs the framework.
  if (!reply.commit_token || !reply.has_commit_text || reply.commit_text.empty() || reply.has_composing ||
      reply.has_host_key || reply.candidate_space || reply.delete_before != 0 || reply.caret_back != 0 ||
      reply.voice_capture != 0 || in_private_field_ || secure_mode_ || shortcut_target_ || !composition_.active() ||
      !IsTransitoryContext(record.context)) {
    return std::nullopt;
  }
  WindowCaretInsert insert;
  if (!PrepareScintillaInsert(keyboard_focus_window(), reply.commit_text, &insert)) return std::nullopt;
  if (const HRESULT removed = composition_.SetText(record.context, record.cookie, u"", 0); removed != com::S_OK) {
    return FinishApply(record, removed);
  }
  if (shortcut_epoch_ != record.shortcut_epoch || !IsCurrentContext(record.context, record.focus_epoch) ||
      !PerformScintillaInsert(insert)) {
    return FinishApply(record, com::S_FALSE);
  }
  record.read_back = reply.commit_text;
  record.read_back_ok = true;
  record.committed = true;
  const HRESULT result = FinishApply(record, com::S_OK);
  // The echo the editor sends back is checked against what went in.
  if (result == com::S_OK && transitory_commit_ && transitory_commit_->focus_epoch == record.focus_epoch) {
    transitory_commit_->snapshot = std::make_shared<WindowCaretInsert>(insert);
  }
  return result;
}

HRESULT CTextService::FinishApply(const ApplyRecord& record, HRESULT result) {
  const KeyResponse& reply = record.reply;
  const std::optional<std::u16string_view> inserted =
      record.read_back_ok ? std::optional<std::u16string_view>(record.read_back) : std::nullopt;
  // Across an application shortcut the write counts only when the selection is still the one
  // recorded before it.
  const bool lost = !IsCurrentContext(record.context, record.focus_epoch) ||
                    (shortcut_epoch_ != record.shortcut_epoch && !SelectionStillSaved(record.context, record.cookie));
  if (lost) {
    const HRESULT stale = result == com::S_OK ? com::S_FALSE : result;
    if (!reply.commit_token && focus_epoch_ == record.focus_epoch) {
      // The service must not keep candidates for a field that is gone.
      (void)pipe_.SendFocusChanged(in_private_field_, std::nullopt, false, has_focus_);
      EndCandidateUi();
    }
    if (!reply.commit_token) return stale;
    (void)pipe_.SendCommitApplied(*reply.commit_token, record.committed, false, std::nullopt, false, inserted,
                                  reply.commit_target);
    return stale;
  }
  if (result == com::S_OK) {
    if (reply.has_commit_text && !reply.commit_text.empty() && !reply.has_composing &&
        IsTransitoryContext(record.context)) {
      transitory_commit_ = TransitoryCommit{focus_epoch_, nullptr};
    }
    if (!reply.commit_token) return com::S_OK;
    std::u16string host_text;
    bool document_start = false;
    bool host_ok = false;
    if (shortcut_epoch_ == record.shortcut_epoch && !reply.has_composing) {
      host_ok = CollectTextBefore(record.context, record.cookie, &host_text, &document_start);
    }
    (void)pipe_.SendCommitApplied(*reply.commit_token, true, true,
                                  host_ok ? std::optional<std::u16string_view>(host_text) : std::nullopt,
                                  document_start, inserted, reply.commit_target);
    return com::S_OK;
  }
  if (!reply.commit_token) return result;
  (void)pipe_.SendCommitApplied(*reply.commit_token, record.committed, result != com::S_FALSE, std::nullopt, false,
                                inserted, reply.commit_target);
  return result;
}

}  // namespace tavn::tip
