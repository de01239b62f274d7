// SPDX-License-Identifier: Apache-2.0
#include "edit_guard.h"

#include <optional>

#include "platform/foreground_grant.h"
#include "range_text.h"
#include "text_service.h"

namespace tavn::tip {

EditGuard::EditGuard(EditGuardList& list, CTextService* service, tsf::ITfContext* context, tsf::TfEditCookie cookie)
    : list_(list), service_(service), context_(context), cookie_(cookie), next_(list.head) {
  if (service_ != nullptr) {
    focus_epoch_ = service_->focus_epoch();
    shortcut_epoch_ = service_->shortcut_epoch();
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

bool EditGuard::NoShortcutIntervened() const { return service_ == nullptr || service_->shortcut_epoch() == shortcut_epoch_; }

bool EditGuard::IsStillValid(tsf::ITfRange* range, const std::u16string* text) const {
  if (service_ == nullptr) return true;
  if (!SameConditions() || !service_->IsCurrentContext(context_, focus_epoch_)) return false;
  // Asked again: the reads above may have let the application run.
  if (NoShortcutIntervened()) return SameConditions();
  return snapshot_taken_ && MatchesSnapshot(range, text);
}

bool EditGuard::MatchesSnapshot(tsf::ITfRange* range, const std::u16string* text) const {
  const std::uint64_t shortcuts = service_->shortcut_epoch();
  if (!service_->SelectionStillSaved(context_, cookie_)) return false;
  if (range != nullptr && text != nullptr) {
    if (text->size() >= 0x7FFFFFFF) return false;
    com::ComPtr<tsf::ITfRange> reader;
    if (com::failed(range->Clone(reader.put())) || !reader) return false;
    std::u16string held(text->size() + 1, u'\0');
    tsf::ULONG copied = 0;
    if (com::failed(reader->GetText(cookie_, 0, held.data(), static_cast<tsf::ULONG>(held.size()), &copied)) ||
        copied != text->size() || held.compare(0, copied, *text) != 0) {
      return false;
    }
  }
  std::u16string document;
  if (!ReadDocumentText(context_, cookie_, document) || document != document_) return false;
  return service_->shortcut_epoch() == shortcuts && SameConditions() &&
         service_->SelectionStillSaved(context_, cookie_) && service_->shortcut_epoch() == shortcuts &&
         service_->focus_epoch() == focus_epoch_;
}

bool EditGuard::Capture(tsf::ITfRange* range, std::u16string_view text) {
  if (range == nullptr || !IsStillValid()) return false;
  if (service_ != nullptr) {
    range_ = com::ComPtr<tsf::ITfRange>(range);
    expected_text_ = text;
    if (service_->shortcut_target()) Snapshot(cookie_);
  }
  return IsStillValid();
}

void EditGuard::Snapshot(tsf::TfEditCookie cookie) {
  if (!range_ || snapshot_taken_ || busy_) return;
  busy_ = true;
  const std::uint64_t shortcuts = service_ != nullptr ? service_->shortcut_epoch() : 0;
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
  if (document && (service_ == nullptr || (service_->shortcut_epoch() == shortcuts && SameConditions()))) {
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
