// SPDX-License-Identifier: Apache-2.0
// A key the service left to the application as its own shortcut (select all, copy, paste, undo):
// the document is recorded before the application handles it and compared after, so that a
// composition the application moved or ended is settled rather than believed in.
#include "default_selection.h"
#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "query_interface.h"
#include "range_text.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

namespace {

std::uint32_t hr_bits(HRESULT status) { return static_cast<std::uint32_t>(status); }

}  // namespace

bool CTextService::TargetStillHolds(const ShortcutTarget& target) const {
  return target.action == shortcut_epoch_ && target.focus_epoch == focus_epoch_ &&
         target.connection_epoch == pipe_.connection_epoch().load() && target.window == keyboard_focus_window();
}

void CTextService::BeginApplicationShortcut(tsf::ITfContext* context, tsf::TfEditCookie cookie,
                                            bool keep_composition_range) {
  EditGuard::SnapshotGuards(composition_.guards(), context, cookie);
  ++shortcut_epoch_;
  tip_log("native_shortcut action={} outer_write={}", shortcut_epoch_, writing_ ? 1 : 0);
  auto target = std::make_shared<ShortcutTarget>();
  target->action = shortcut_epoch_;
  target->focus_epoch = focus_epoch_;
  target->connection_epoch = pipe_.connection_epoch().load();
  target->window = keyboard_focus_window();

  bool recorded = false;
  if (context != nullptr && target->window != 0) {
    com::ComPtr<tsf::ITfRange> selected;
    recorded = GetDefaultSelection(context, cookie, target->style, selected) == com::S_OK &&
               com::succeeded(selected->Clone(target->range.put())) && target->range &&
               ReadDocumentText(context, cookie, target->document);
    com::ComPtr<tsf::ITfRange> composed;
    if (recorded && keep_composition_range && composition_.GetRange(composed) == com::S_OK && composed) {
      // Kept only when it can be compared: a copy that ends the composition brings it back on it.
      if (ReadRangeText(composed.get(), cookie, target->document.size(), target->composition_text) &&
          !target->composition_text.empty()) {
        target->composition_range = std::move(composed);
      } else {
        target->composition_text.clear();
      }
    }
  }
  if (!recorded) {
    shortcut_target_.reset();
    return;
  }
  target->context = com::ComPtr<tsf::ITfContext>(context);
  shortcut_target_ = std::move(target);
  if (EnsureEventWindow()) (void)post_window_message(event_window_, kWmFinishShortcut);
}

void CTextService::FinishApplicationShortcut() {
  const std::shared_ptr<ShortcutTarget> target = shortcut_target_;
  if (!target || event_window_ == 0) return;
  if (PostAfterEditSession(WindowHandle{event_window_}, kWmFinishShortcut) || writing_) return;
  // The session may be queued: the text service must outlive it.
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(this));
  (void)RunWriteSession(target->context.get(), client_id_, [this, alive, target](tsf::TfEditCookie cookie) {
    return FinishShortcutInSession(target, cookie);
  });
}

HRESULT CTextService::FinishShortcutInSession(const std::shared_ptr<ShortcutTarget>& target,
                                              tsf::TfEditCookie cookie) {
  if (shortcut_target_ != target || target->action != shortcut_epoch_ ||
      target->connection_epoch != pipe_.connection_epoch().load()) {
    return com::S_FALSE;
  }
  tsf::ITfContext* context = target->context.get();
  std::u16string document;
  const bool document_read = ReadDocumentText(context, cookie, document);
  const bool selection_saved = SelectionStillSaved(context, cookie);
  bool unchanged = false;
  if (document_read && selection_saved && document.size() == target->document.size()) {
    if (document.empty() && !target->pending_copy) return com::S_OK;
    unchanged = document == target->document;
  }
  if (!target->pending_copy && unchanged) return com::S_OK;
  if (target->pending_copy) {
    (void)ResumePendingCopy(cookie);
    return com::S_OK;
  }
  return SettleChangedShortcut(target, cookie, document, document_read);
}

// The application changed the text or the selection: the composition ends with its text where it
// is, and the selection the application made is put back after the ending moved it.
HRESULT CTextService::SettleChangedShortcut(const std::shared_ptr<ShortcutTarget>& target, tsf::TfEditCookie cookie,
                                            const std::u16string& document, bool document_read) {
  tsf::ITfContext* context = target->context.get();
  if (!IsCurrentContext(context, target->focus_epoch)) return com::S_FALSE;
  tsf::TF_SELECTION selection{};
  com::ComPtr<tsf::ITfRange> selected;
  com::ComPtr<tsf::ITfRange> kept;
  const bool selection_ok = GetDefaultSelection(context, cookie, selection.style, selected) == com::S_OK &&
                            com::succeeded(selected->Clone(kept.put())) && kept;
  const SelectionExtent saved = DefaultSelectionExtent(context, cookie);

  const bool was_writing = writing_;
  writing_ = true;
  const HRESULT ended = composition_.End(context, cookie);
  const SelectionExtent after_end = DefaultSelectionExtent(context, cookie);
  const bool current = shortcut_target_ == target && target->action == shortcut_epoch_ &&
                       IsCurrentContext(context, target->focus_epoch) && keyboard_focus_window() == target->window;
  std::u16string again;
  const bool same = ReadDocumentText(context, cookie, again) && again == document;
  HRESULT restored = com::S_FALSE;
  if (current && selection_ok && document_read && com::succeeded(ended) && same) {
    selection.range = kept.get();
    restored = context->SetSelection(cookie, 1, &selection);
  }
  const SelectionExtent observed = DefaultSelectionExtent(context, cookie);
  tip_log(
      "native_shortcut_selection action={} saved={},{} after_end={},{} observed={},{} selected={} document={} "
      "current={} same={} ended=0x{:08x} restored=0x{:08x}",
      target->action, saved.start, saved.length, after_end.start, after_end.length, observed.start, observed.length,
      selection_ok ? 1 : 0, document_read ? 1 : 0, current ? 1 : 0, same ? 1 : 0, hr_bits(ended), hr_bits(restored));
  if (current) UpdateInputScope(context, cookie, false);
  writing_ = was_writing;
  return com::S_FALSE;
}

bool CTextService::SelectionStillSaved(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  const std::shared_ptr<ShortcutTarget> target = shortcut_target_;
  const std::uint64_t connection = pipe_.connection_epoch().load();
  if (!target || target->action != shortcut_epoch_ || target->connection_epoch != connection ||
      !same_object(target->context.get(), context) || !IsCurrentContext(context, target->focus_epoch) ||
      keyboard_focus_window() != target->window || !target->range) {
    return false;
  }
  const std::uint64_t action = shortcut_epoch_;
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t window = keyboard_focus_window();
  if (!SelectionIs(context, cookie, target->range.get(), target->style)) return false;
  // The reads may have let the application run.
  return shortcut_target_ == target && shortcut_epoch_ == action && pipe_.connection_epoch().load() == connection &&
         focus_epoch_ == epoch && keyboard_focus_window() == window;
}

void CTextService::DropShortcutCompositionRange() {
  if (shortcut_target_ && shortcut_target_->composition_range && !shortcut_target_->pending_copy) {
    shortcut_target_->composition_range.reset();
  }
}

void CTextService::UpdateShortcutDocumentText(std::u16string_view text) {
  if (shortcut_target_) shortcut_target_->document = text;
}

HRESULT CTextService::SettleApplicationComposition(tsf::ITfContext* context) {
  if (!composition_.active()) return com::S_OK;
  if (writing_) return com::S_FALSE;
  const std::uint64_t epoch = focus_epoch_;
  return RunSyncWriteSession(context, client_id_, [this, context, epoch](tsf::TfEditCookie cookie) -> HRESULT {
    if (!IsCurrentContext(context, epoch)) return com::S_FALSE;
    const bool was_writing = writing_;
    writing_ = true;
    const HRESULT ended = composition_.End(context, cookie);
    writing_ = was_writing;
    if (com::succeeded(ended)) {
      EndCandidateUi();
      UpdateInputScope(context, cookie, false);
    }
    return ended;
  });
}

}  // namespace tavn::tip
