// SPDX-License-Identifier: Apache-2.0
#include "sim/ranges.h"

#include <algorithm>

namespace tavn::sim {

// Implements a text range as two offsets into the text of a context that it keeps referenced.
// Methods taking a cookie check it with the context before they read or move the anchors, and
// SetText alone changes the text. Moves get their target from shifted() or anchor_of(), then drag
// the other anchor along where needed. That keeps start at or before end, which GetText and
// GetExtent rely on when they subtract unsigned positions.
ComPtr<SimRange> SimRange::create(SimContext& context, Anchors at) {
  return ComPtr<SimRange>::adopt(new SimRange(context, at));
}

SimRange::SimRange(SimContext& context, Anchors at)
    : context_(&context), anchors_(context.store(), at) {}

// A null pointer gives null as well, so callers need only one test for null and for ranges of
// another implementation.
const SimRange* SimRange::of(tsf::ITfRange* range) { return dynamic_cast<const SimRange*>(range); }

HRESULT SimRange::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfRange) return hand_out(static_cast<tsf::ITfRange*>(this), out);
  if (iid == tsf::IID_ITfRangeACP) return hand_out(static_cast<tsf::ITfRangeACP*>(this), out);
  return com::E_NOINTERFACE;
}

HRESULT SimRange::GetText(TfEditCookie cookie, DWORD flags, char16_t* text, ULONG capacity, ULONG* copied) {
  if (copied == nullptr || (text == nullptr && capacity > 0)) return com::E_INVALIDARG;
  *copied = 0;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  Anchors& at = anchors_.get();
  const std::u16string& all = context_->text();
  const std::size_t stop = (flags & tsf::TF_TF_IGNOREEND) != 0 ? all.size() : at.end;
  // With anchors 2 and 7 and capacity 3, three units are copied; TF_TF_MOVESTART then puts the
  // start at 5, so repeated calls read a long range piece by piece until copied is 0.
  const std::size_t count = std::min<std::size_t>(stop - at.start, capacity);
  std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at.start), count, text);
  *copied = static_cast<ULONG>(count);
  if ((flags & tsf::TF_TF_MOVESTART) != 0) {
    at.start += count;
    // Under TF_TF_IGNOREEND the copy can run past the end anchor, which must then follow so that
    // the range does not turn inside out.
    at.end = std::max(at.end, at.start);
  }
  return com::S_OK;
}

HRESULT SimRange::SetText(TfEditCookie cookie, DWORD, const char16_t* text, LONG length) {
  if (length < 0 || (text == nullptr && length > 0)) return com::E_INVALIDARG;
  if (const HRESULT locked = context_->check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  // A copy, not a reference: the replace below is an edit that the tracked anchors follow, and the
  // old start is still needed afterwards.
  const Anchors before = anchors_.get();
  const std::u16string_view with(text == nullptr ? u"" : text, static_cast<std::size_t>(length));
  context_->store().replace(before.start, before.end, with);
  // Set outright, whatever the tracking made of the edit: four units written over 3 to 5 leave the
  // range at 3 to 7, and a zero length leaves it empty at 3.
  anchors_.get() = Anchors{before.start, before.start + with.size()};
  context_->range_written();
  return com::S_OK;
}

std::optional<std::size_t> SimRange::shifted(std::size_t from, LONG requested, const TF_HALTCOND* halt) const {
  const auto length = static_cast<long long>(context_->store().length());
  // Computed signed and wide so that a move before the text's start clamps instead of wrapping:
  // from 2, a request of -5 gives 0.
  std::size_t to = static_cast<std::size_t>(std::clamp(static_cast<long long>(from) + requested, 0LL, length));
  if (halt != nullptr && halt->pHaltRange != nullptr) {
    const SimRange* stop_range = of(halt->pHaltRange);
    // No value here becomes E_INVALIDARG in ShiftStart and ShiftEnd, before either anchor has
    // moved.
    if (stop_range == nullptr || stop_range->context() != context()) return std::nullopt;
    const std::size_t stop =
        halt->aHaltPos == tsf::TF_ANCHOR_END ? stop_range->anchors().end : stop_range->anchors().start;
    // The halt counts only when it lies in the direction of travel and short of the target. From 2
    // with a request of 6, a halt at 5 stops the move at 5, while one at 1 or at 9 changes
    // nothing.
    if (requested > 0 && stop >= from && stop < to) to = stop;
    if (requested < 0 && stop <= from && stop > to) to = stop;
  }
  return to;
}

HRESULT SimRange::ShiftStart(TfEditCookie cookie, LONG requested, LONG* moved, const TF_HALTCOND* halt) {
  if (moved == nullptr) return com::E_INVALIDARG;
  *moved = 0;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  Anchors& at = anchors_.get();
  const std::optional<std::size_t> to = shifted(at.start, requested, halt);
  if (!to) return com::E_INVALIDARG;
  *moved = static_cast<LONG>(static_cast<long long>(*to) - static_cast<long long>(at.start));
  at.start = *to;
  at.end = std::max(at.end, at.start);
  return com::S_OK;
}

HRESULT SimRange::ShiftEnd(TfEditCookie cookie, LONG requested, LONG* moved, const TF_HALTCOND* halt) {
  if (moved == nullptr) return com::E_INVALIDARG;
  *moved = 0;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  Anchors& at = anchors_.get();
  const std::optional<std::size_t> to = shifted(at.end, requested, halt);
  if (!to) return com::E_INVALIDARG;
  *moved = static_cast<LONG>(static_cast<long long>(*to) - static_cast<long long>(at.end));
  at.end = *to;
  at.start = std::min(at.start, at.end);
  return com::S_OK;
}

// A null range, a range of another context and an unknown anchor value all give no value, so the
// callers need no checks of their own for these.
std::optional<std::size_t> SimRange::anchor_of(tsf::ITfRange* range, TfAnchor anchor) const {
  const SimRange* other = of(range);
  if (other == nullptr || other->context() != context()) return std::nullopt;
  if (anchor == tsf::TF_ANCHOR_START) return other->anchors().start;
  if (anchor == tsf::TF_ANCHOR_END) return other->anchors().end;
  return std::nullopt;
}

HRESULT SimRange::ShiftStartToRange(TfEditCookie cookie, tsf::ITfRange* range, TfAnchor anchor) {
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  // The target is taken by value before anything moves, so passing this same range works: its own
  // end anchor as target empties the range at its end.
  const std::optional<std::size_t> to = anchor_of(range, anchor);
  if (!to) return com::E_INVALIDARG;
  Anchors& at = anchors_.get();
  at.start = *to;
  at.end = std::max(at.end, at.start);
  return com::S_OK;
}

HRESULT SimRange::ShiftEndToRange(TfEditCookie cookie, tsf::ITfRange* range, TfAnchor anchor) {
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  const std::optional<std::size_t> to = anchor_of(range, anchor);
  if (!to) return com::E_INVALIDARG;
  Anchors& at = anchors_.get();
  at.end = *to;
  at.start = std::min(at.start, at.end);
  return com::S_OK;
}

HRESULT SimRange::IsEmpty(TfEditCookie cookie, BOOL* empty) {
  if (empty == nullptr) return com::E_INVALIDARG;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  *empty = anchors_.get().start == anchors_.get().end ? com::TRUE : com::FALSE;
  return com::S_OK;
}

HRESULT SimRange::Collapse(TfEditCookie cookie, TfAnchor anchor) {
  // Refused up front, as the branch below would treat any other value as the end.
  if (anchor != tsf::TF_ANCHOR_START && anchor != tsf::TF_ANCHOR_END) return com::E_INVALIDARG;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  Anchors& at = anchors_.get();
  if (anchor == tsf::TF_ANCHOR_START) {
    at.end = at.start;
  } else {
    at.start = at.end;
  }
  return com::S_OK;
}

HRESULT SimRange::compare(TfEditCookie cookie, std::size_t position, tsf::ITfRange* other, TfAnchor anchor,
                          LONG* result) const {
  if (result == nullptr) return com::E_INVALIDARG;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  const std::optional<std::size_t> to = anchor_of(other, anchor);
  // On this and the earlier failures the result is left unwritten, so callers must look at the
  // status first.
  if (!to) return com::E_INVALIDARG;
  *result = position < *to ? -1 : (position > *to ? 1 : 0);
  return com::S_OK;
}

HRESULT SimRange::CompareStart(TfEditCookie cookie, tsf::ITfRange* other, TfAnchor anchor, LONG* result) {
  return compare(cookie, anchors_.get().start, other, anchor, result);
}

HRESULT SimRange::CompareEnd(TfEditCookie cookie, tsf::ITfRange* other, TfAnchor anchor, LONG* result) {
  return compare(cookie, anchors_.get().end, other, anchor, result);
}

// The new range starts from the current anchors, and detach() passes its reference to the caller,
// who has to release it.
HRESULT SimRange::Clone(tsf::ITfRange** clone) {
  if (clone == nullptr) return com::E_INVALIDARG;
  *clone = create(*context_, anchors_.get()).detach();
  return com::S_OK;
}

HRESULT SimRange::GetContext(tsf::ITfContext** context) {
  if (context == nullptr) return com::E_INVALIDARG;
  return give_reference(static_cast<tsf::ITfContext*>(context_.get()), context);
}

HRESULT SimRange::GetExtent(LONG* start, LONG* length) {
  if (start == nullptr || length == nullptr) return com::E_INVALIDARG;
  const Anchors& at = anchors_.get();
  *start = static_cast<LONG>(at.start);
  *length = static_cast<LONG>(at.end - at.start);
  return com::S_OK;
}

HRESULT SimRange::SetExtent(LONG start, LONG length) {
  const std::size_t size = context_->text().size();
  // The signs are tested first because a negative value cast to size_t would become huge. In a
  // text of 10, start 4 with length 6 is accepted and ends at 10; length 7 is refused and the
  // anchors stay.
  if (start < 0 || length < 0 || static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > size) {
    return com::E_INVALIDARG;
  }
  anchors_.get() = Anchors{static_cast<std::size_t>(start), static_cast<std::size_t>(start + length)};
  return com::S_OK;
}

// Returns a snapshot: unlike the range itself, the copied positions do not follow later edits.
std::optional<Anchors> anchors_of(tsf::ITfRange* range) {
  const SimRange* ours = SimRange::of(range);
  if (ours == nullptr) return std::nullopt;
  return ours->anchors();
}

}  // namespace tavn::sim
