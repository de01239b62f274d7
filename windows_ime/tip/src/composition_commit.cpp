// SPDX-License-Identifier: Apache-2.0
// Commits: the composing text (or the selection) replaced by the final text, with deletions before
// it, the caret placed inside it, or the next composition started right after it.
#include <algorithm>
#include <optional>

#include "composition.h"
#include "default_selection.h"
#include "query_interface.h"
#include "range_text.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

// Writes final text into the document and settles what becomes of the composition. Commit writes
// over the composition and ends it, or passes to CommitText, which writes over the selection;
// CommitAndCompose writes the final and the next composing text together and moves the composition
// onto the latter; CancelVoice erases an unchanged voice text. An overtaken write gives S_FALSE
// whether or not the text had gone in, so committed is what tells a caller of the commits that the
// document was changed.
constexpr tsf::LONG kMaxShift = 0x7FFFFFFF;

// Capped so that the result can be negated for a backward shift: 3000000000 units become
// 2147483647.
tsf::LONG shift_of(std::size_t units) { return static_cast<tsf::LONG>(std::min<std::size_t>(units, kMaxShift)); }

// Done first in each commit, so an early return cannot leave the caller with an old range or a
// stale true.
void clear_outs(com::ComPtr<tsf::ITfRange>* range_out, bool* committed) {
  if (range_out != nullptr) range_out->reset();
  if (committed != nullptr) *committed = false;
}

// The caller gets a range of its own, unaffected by later shifts of ours. If cloning fails,
// range_out stays empty and the commit still counts.
void give_clone(tsf::ITfRange* range, com::ComPtr<tsf::ITfRange>* range_out) {
  if (range_out == nullptr) return;
  com::ComPtr<tsf::ITfRange> clone;
  if (com::succeeded(range->Clone(clone.put()))) *range_out = std::move(clone);
}

com::HRESULT set_text(tsf::ITfRange* range, tsf::TfEditCookie cookie, std::u16string_view text) {
  return range->SetText(cookie, 0, text.data(), static_cast<tsf::LONG>(text.size()));
}

// The default selection's range when there is exactly one.
com::HRESULT only_selection(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::TF_SELECTION& selection,
                            com::ComPtr<tsf::ITfRange>& range) {
  // Only the style is filled in here; the range travels separately in the smart pointer, which
  // owns the reference.
  selection = {};
  return GetDefaultSelection(context, cookie, selection.style, range);
}

// The caret is placed only while the write holds and no shortcut went through since it began.
WriteCheck caret_may_move(const EditGuard& guard, const std::function<bool()>& holds) {
  // The guard is captured by reference, so the returned check must not be used after the guard is
  // gone.
  return [&guard, holds] { return holds() && guard.NoShortcutIntervened(); };
}

}  // namespace

com::HRESULT Composition::Commit(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view text,
                                 std::uint32_t delete_before, std::uint32_t caret_back,
                                 com::ComPtr<tsf::ITfRange>* range_out, bool* committed) {
  clear_outs(range_out, committed);
  // Handed over before a guard is made here, since CommitText sets up its own on the same list.
  if (!composition_) {
    return CommitText(context, cookie, text, delete_before, caret_back, range_out, committed, service_, guards_);
  }
  EditGuard guard(guards_, service_, context, cookie);
  const com::ComPtr<tsf::ITfComposition> held = composition_;
  com::ComPtr<tsf::ITfRange> range;
  com::HRESULT status = held->GetRange(range.put());
  // Deletion and commit become one write: with "abc" before the composing text "ni" and
  // delete_before 2, the range grows to "bcni" and the final text replaces all of it.
  if (delete_before != 0 && com::succeeded(status) && range) {
    tsf::LONG moved = 0;
    status = range->ShiftStart(cookie, -shift_of(delete_before), &moved, nullptr);
  }
  if (com::failed(status)) return status;
  const std::u16string expected(text);
  const auto holds = [&] { return guard.IsStillValid(range.get(), &expected); };
  if (!range || !holds() || !guard.Capture(range.get(), text)) return com::S_FALSE;
  if (const com::HRESULT written = set_text(range.get(), cookie, text); com::failed(written)) return written;
  // Set directly after the write, because the steps below can still return S_FALSE or an error
  // with the text already in the document.
  if (committed != nullptr) *committed = true;
  give_clone(range.get(), range_out);
  // Sampled before Finish but acted on after it, so an overtaken write still has its composition
  // ended.
  const bool held_before = holds();
  const com::HRESULT finished = Finish(context, cookie, held.get());
  if (!held_before || !holds()) return com::S_FALSE;
  // Only an exact S_OK moves the caret; any other result of ending the composition goes back to
  // the caller as it is.
  if (finished == com::S_OK) {
    if (guard.NoShortcutIntervened()) PlaceCaret(context, cookie, range.get(), caret_back, caret_may_move(guard, holds));
    HandOnSnapshot(service_, guard, holds());
  }
  return finished;
}

com::HRESULT Composition::CommitText(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view text,
                                     std::uint32_t delete_before, std::uint32_t caret_back,
                                     com::ComPtr<tsf::ITfRange>* range_out, bool* committed, CTextService* service,
                                     EditGuardList& guards) {
  clear_outs(range_out, committed);
  if (context == nullptr) return com::E_INVALIDARG;
  // An empty commit must not erase the selected text, so it returns before any write, with
  // committed still false.
  if (delete_before == 0 && text.empty()) return com::S_OK;
  EditGuard guard(guards, service, context, cookie);
  tsf::TF_SELECTION selection{};
  com::ComPtr<tsf::ITfRange> range;
  if (const com::HRESULT status = only_selection(context, cookie, selection, range); com::failed(status)) {
    return status;
  }
  // With characters to delete, a selected text stays and the deletion is before it.
  if (delete_before != 0) {
    // In "abcdef" with "ef" selected and delete_before 2, the range collapses to just before "e"
    // and then grows back over "cd"; the text replaces "cd" and "ef" remains.
    if (const com::HRESULT status = range->Collapse(cookie, tsf::TF_ANCHOR_START); com::failed(status)) return status;
    tsf::LONG moved = 0;
    if (const com::HRESULT status = range->ShiftStart(cookie, -shift_of(delete_before), &moved, nullptr);
        com::failed(status)) {
      return status;
    }
  }
  const std::u16string expected(text);
  const auto holds = [&] { return guard.IsStillValid(range.get(), &expected); };
  if (!guard.Capture(range.get(), text)) return com::S_FALSE;
  if (const com::HRESULT written = set_text(range.get(), cookie, text); com::failed(written)) return written;
  if (committed != nullptr) *committed = true;
  give_clone(range.get(), range_out);
  if (!holds()) return com::S_FALSE;
  if (guard.NoShortcutIntervened()) PlaceCaret(context, cookie, range.get(), caret_back, caret_may_move(guard, holds));
  HandOnSnapshot(service, guard, holds());
  return com::S_OK;
}

com::HRESULT Composition::CommitAndCompose(tsf::ITfContext* context, tsf::TfEditCookie cookie,
                                           std::u16string_view commit_text, std::u16string_view composing_text,
                                           std::uint32_t delete_before, com::ComPtr<tsf::ITfRange>* range_out,
                                           bool* committed) {
  clear_outs(range_out, committed);
  EditGuard guard(guards_, service_, context, cookie);
  const com::ComPtr<tsf::ITfComposition> held = composition_;
  com::ComPtr<tsf::ITfRange> range;
  com::HRESULT status = com::S_OK;
  if (held) {
    status = held->GetRange(range.put());
    // A success without a range is turned into a failure, because the code below uses the range
    // without testing it again.
    if (com::succeeded(status) && !range) status = com::E_FAIL;
  } else {
    tsf::TF_SELECTION selection{};
    status = only_selection(context, cookie, selection, range);
  }
  if (delete_before != 0 && com::succeeded(status)) {
    tsf::LONG moved = 0;
    status = range->ShiftStart(cookie, -shift_of(delete_before), &moved, nullptr);
  }
  // Both texts go in with a single write and are told apart afterwards by length: "hello" and "wo"
  // are written as 7 units, of which the first 5 are the committed part.
  const std::u16string joined = std::u16string(commit_text) + std::u16string(composing_text);
  if (com::failed(status)) return status;
  const auto holds = [&] { return guard.IsStillValid(range.get(), &joined); };
  if (!holds() || !guard.Capture(range.get(), joined)) return com::S_FALSE;
  if (const com::HRESULT written = set_text(range.get(), cookie, joined); com::failed(written)) return written;
  if (committed != nullptr) *committed = true;

  // The steps after the write sit in a lambda so that each early return reaches the cleanup below
  // it; a bare return would leave the old composition open.
  const com::HRESULT result = [&]() -> com::HRESULT {
    com::ComPtr<tsf::ITfRange> committed_part;
    if (const com::HRESULT s = range->Clone(committed_part.put()); com::failed(s)) return s;
    tsf::LONG moved = 0;
    const tsf::LONG composing_length = shift_of(composing_text.size());
    // For "hello" and "wo" the end moves back by 2, leaving "hello".
    if (const com::HRESULT s = committed_part->ShiftEnd(cookie, -composing_length, &moved, nullptr); com::failed(s)) {
      return s;
    }
    // A shorter move would count composing characters as committed, so anything but the exact
    // distance is a failure.
    if (moved != -composing_length) return com::E_FAIL;
    give_clone(committed_part.get(), range_out);
    com::ComPtr<tsf::ITfRange> new_part;
    if (const com::HRESULT s = range->Clone(new_part.put()); com::failed(s)) return s;
    const tsf::LONG commit_length = shift_of(commit_text.size());
    // The counterpart: the start moves forward by 5 and leaves "wo".
    if (const com::HRESULT s = new_part->ShiftStart(cookie, commit_length, &moved, nullptr); com::failed(s)) return s;
    if (moved != commit_length) return com::E_FAIL;
    if (!holds()) return com::S_FALSE;
    // The committed part can lie where composing text was, so the attribute is taken off it before
    // the new part gets its own.
    ClearAttribute(context, cookie, committed_part.get());
    if (!holds()) return com::S_FALSE;
    // If no composition was held, or the held one is no longer the member, a new one is started
    // over the composing part. Otherwise the same composition goes on, with its start moved past
    // the committed text.
    if (!held || held.get() != composition_.get()) {
      com::ComPtr<tsf::ITfContextComposition> compositions;
      if (const com::HRESULT s = query_interface(context, tsf::IID_ITfContextComposition, compositions); com::failed(s)) return s;
      composition_.reset();
      if (const com::HRESULT s = compositions->StartComposition(cookie, new_part.get(),
                                                                 static_cast<tsf::ITfCompositionSink*>(service_),
                                                                 composition_.put());
          com::failed(s)) {
        return s;
      }
    } else if (const com::HRESULT s = held->ShiftStart(cookie, new_part.get()); com::failed(s)) {
      return s;
    }
    if (!holds()) return com::S_FALSE;
    SetAttribute(context, cookie, new_part.get());
    if (!holds()) return com::S_FALSE;
    if (guard.NoShortcutIntervened()) CaretToEnd(context, cookie, new_part.get(), caret_may_move(guard, holds));
    return com::S_OK;
  }();
  // The old composition must not outlive a write it no longer matches.
  if (result != com::S_OK && held) (void)Finish(context, cookie, held.get());
  // Only a complete write is handed on as the text a pending shortcut compares against.
  if (result == com::S_OK) HandOnSnapshot(service_, guard, holds());
  return result;
}

com::HRESULT Composition::CancelVoice(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::uint64_t capture) {
  // Capture 0 marks text that did not come from voice input, so it never matches. A capture other
  // than the stored one means the composition now holds something else.
  if (capture == 0 || capture != capture_ || !composition_) return com::S_FALSE;
  const com::ComPtr<tsf::ITfComposition> held = composition_;
  // A copy, because text_ may change during the calls below and Finish clears it; comparing the
  // two shows whether it did.
  const std::u16string expected = text_;
  EditGuard guard(guards_, service_, context, cookie);
  tsf::TF_SELECTION selection{};
  com::ComPtr<tsf::ITfRange> selected;
  com::ComPtr<tsf::ITfRange> range;
  // The selection is read before anything is erased, so that it can be put back at the end.
  if (only_selection(context, cookie, selection, selected) != com::S_OK || com::failed(held->GetRange(range.put())) ||
      !range) {
    return com::S_FALSE;
  }
  // Only the voice text as it was given: a text the user changed meanwhile is the user's.
  const std::u16string empty;
  // The members are compared last, after the calls that read the document, so a change made during
  // those calls is noticed too. Any mismatch returns with the document unwritten.
  if (!guard.Capture(range.get(), empty) || ReadWholeRange(range.get(), cookie) != expected ||
      !guard.IsStillValid(range.get(), &empty) || !guard.NoShortcutIntervened() || held.get() != composition_.get() ||
      capture_ != capture || text_ != expected) {
    return com::S_FALSE;
  }
  com::HRESULT status = set_text(range.get(), cookie, empty);
  if (com::failed(status)) return status;
  // The erasing write may itself have led to the composition being dropped or replaced; then there
  // is nothing here to finish.
  if (held.get() != composition_.get()) return com::S_FALSE;
  status = Finish(context, cookie, held.get());
  if (com::failed(status)) return status;
  if (!guard.IsStillValid(range.get(), &empty)) return com::S_FALSE;
  // A composition present at this point was started meanwhile and has its own caret. The voice
  // text is gone either way, so the result is S_OK.
  if (composition_ || !guard.NoShortcutIntervened()) return com::S_OK;
  // Lent for this call only: selected keeps the reference, and the style is the one read at the
  // start.
  selection.range = selected.get();
  return context->SetSelection(cookie, 1, &selection);
}

}  // namespace tavn::tip
