// SPDX-License-Identifier: Apache-2.0
#pragma once
// A write of the text service into a document can be overtaken: the focus moves or the service
// reconnects while the write is under way. A guard, made at the start of each write, notes the
// conditions the write began under and says before and after each step whether it may go on.
// The live guards form a stack, newest first, so nested writes are guarded too.
#include <cstdint>
#include <string>
#include <string_view>

#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

class CTextService;
class EditGuard;

struct EditGuardList {
  EditGuard* head = nullptr;
};

class EditGuard {
 public:
  // Without a service (a commit made for no text service) every check passes.
  EditGuard(EditGuardList& list, CTextService* service, tsf::ITfContext* context, tsf::TfEditCookie cookie);
  ~EditGuard();
  EditGuard(const EditGuard&) = delete;
  EditGuard& operator=(const EditGuard&) = delete;

  // Once an application shortcut has gone through since the guard was made, the write may go on
  // only when the document is exactly what the write itself leaves: the snapshot.
  bool IsStillValid(tsf::ITfRange* range = nullptr, const std::u16string* text = nullptr) const;
  // Binds the guard to the range and the text about to be written into it; with a shortcut
  // pending, the snapshot is taken now.
  bool Capture(tsf::ITfRange* range, std::u16string_view text);
  // The whole document as it must read after the write: before the range, the expected text,
  // after it.
  void Snapshot(tsf::TfEditCookie cookie);
  // No application shortcut went through since the guard was made: the caret may be placed.
  bool NoShortcutIntervened() const;
  // Every live guard of the context takes its snapshot, newest first.
  static void SnapshotGuards(EditGuardList& list, const tsf::ITfContext* context, tsf::TfEditCookie cookie);

  bool snapshot_taken() const { return snapshot_taken_; }
  const std::u16string& document() const { return document_; }

 private:
  bool SameConditions() const;
  bool MatchesSnapshot(tsf::ITfRange* range, const std::u16string* text) const;

  EditGuardList& list_;
  CTextService* service_;
  tsf::ITfContext* context_;
  tsf::TfEditCookie cookie_;
  std::uint64_t focus_epoch_ = 0;
  std::uint64_t shortcut_epoch_ = 0;
  std::uint64_t connection_epoch_ = 0;
  std::uint64_t window_ = 0;
  std::u16string document_;
  com::ComPtr<tsf::ITfRange> range_;
  std::u16string expected_text_;
  EditGuard* next_;
  bool snapshot_taken_ = false;
  bool busy_ = false;
};

}  // namespace tavn::tip
