#include "edit_guard.h"

#include <optional>

#include "platform/foreground_grant.h"
#include "range_text.h"
#include "text_service.h"

namespace tavn::tip {

EditGuard::EditGuard(EditGuardList& list, CTextService* service, tsf::ITfContext* context)
    : list_(list), service_(service), context_(context), next_(list.head) {
  if (service_ != nullptr) {
    focus_epoch_ = service_->focus_epoch();
    connection_epoch_ = service_->pipe().connection_epoch().load();
  }
  window_ = keyboard_focus_window();
  list_.head = this;
}

EditGuard::~EditGuard() { list_.head = next_; }

bool EditGuard::SameConditions() const {
  return service_->focus_epoch() == focus_epoch_ && service_->pipe().connection_epoch().load() == connection_epoch_ &&
         keyboard_focus_window() == window_;
}

bool EditGuard::IsStillValid(tsf::ITfRange*, const std::u16string*) const {
  if (service_ == nullptr) return true;
  if (!SameConditions() || !service_->IsCurrentContext(context_, focus_epoch_)) return false;
  // Asked again: the reads above may have let the application run.
  return SameConditions();
}

bool EditGuard::Capture(tsf::ITfRange* range, std::u16string_view text) {
  if (range == nullptr || !IsStillValid()) return false;
  if (service_ != nullptr) {
    range_ = com::ComPtr<tsf::ITfRange>(range);
    expected_text_ = text;
  }
  return IsStillValid();
}

void EditGuard::Snapshot(tsf::TfEditCookie cookie) {
  if (!range_ || snapshot_taken_ || busy_) return;
  busy_ = true;
  const std::optional<std::u16string> document = [&]() -> std::optional<std::u16string> {
    com::ComPtr<tsf::ITfRange> start;
    com::ComPtr<tsf::ITfRange> end;
    com::ComPtr<tsf::ITfRange> before;
    com::ComPtr<tsf::ITfRange> after;
    if (com::failed(context_->GetStart(cookie, start.put())) || com::failed(context_->GetEnd(cookie, end.put())) ||
        com::failed(range_->Clone(before.put())) || com::failed(range_->Clone(after.put())) || !start || !end ||
        !before || !after) {
      return std::nullopt;
    }
    if (com::failed(before->ShiftStartToRange(cookie, start.get(), tsf::TF_ANCHOR_START)) ||
        com::failed(before->ShiftEndToRange(cookie, range_.get(), tsf::TF_ANCHOR_START)) ||
        com::failed(after->ShiftStartToRange(cookie, range_.get(), tsf::TF_ANCHOR_END)) ||
        com::failed(after->ShiftEndToRange(cookie, end.get(), tsf::TF_ANCHOR_END))) {
      return std::nullopt;
    }
    const std::optional<std::u16string> head = ReadWholeRange(before.get(), cookie);
    const std::optional<std::u16string> tail = ReadWholeRange(after.get(), cookie);
    if (!head || !tail) return std::nullopt;
    return *head + expected_text_ + *tail;
  }();
  if (document && (service_ == nullptr || SameConditions())) {
    document_ = *document;
    snapshot_taken_ = true;
  }
  busy_ = false;
}

void EditGuard::SnapshotGuards(EditGuardList& list, const tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  for (EditGuard* guard = list.head; guard != nullptr; guard = guard->next_) {
    if (guard->context_ == context) guard->Snapshot(cookie);
  }
}

}  // namespace tavn::tip
