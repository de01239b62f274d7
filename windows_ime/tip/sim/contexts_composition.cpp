// SPDX-License-Identifier: Apache-2.0
// The context's ITfInsertAtSelection and ITfContextComposition, and the compositions it keeps.
#include <algorithm>

#include "sim/contexts.h"
#include "sim/ranges.h"

namespace tavn::sim {

// Puts text in at the selection, and starts and ends compositions. Both entry points check the
// edit cookie for the lock they need before they read the selection or change anything. Started
// compositions are held in compositions_, where terminate_composition finds them by index; the
// termination calls lead to terminate, which tells the owner before it ends the composition. The
// loops that end several walk a copy of the list, as the list itself may change meanwhile.
HRESULT SimContext::InsertTextAtSelection(TfEditCookie cookie, DWORD flags, const char16_t* text, tsf::LONG length,
                                          tsf::ITfRange** range) {
  constexpr DWORD kKnown = tsf::TF_IAS_NOQUERY | tsf::TF_IAS_QUERYONLY;
  if (range != nullptr) *range = nullptr;
  // The two flags exclude each other: one asks for no range, the other for nothing but a range.
  if ((flags & ~kKnown) != 0 || flags == kKnown) return com::E_INVALIDARG;
  const bool query_only = (flags & tsf::TF_IAS_QUERYONLY) != 0;
  const bool gives_range = (flags & tsf::TF_IAS_NOQUERY) == 0;
  if (gives_range && range == nullptr) return com::E_INVALIDARG;
  // Text and length are ignored for a query. Null text with length 0 is accepted and deletes what
  // is selected.
  if (!query_only && (length < 0 || (text == nullptr && length > 0))) return com::E_INVALIDARG;
  const HRESULT locked = check(cookie, query_only ? LockMode::Read : LockMode::ReadWrite);
  if (com::failed(locked)) return locked;
  const Anchors selected = selection_.get();
  if (query_only) {
    if (on_insertion_query_) on_insertion_query_();
    *range = SimRange::create(*this, selected).detach();
    return com::S_OK;
  }
  const std::u16string_view with(text == nullptr ? u"" : text, static_cast<std::size_t>(length));
  store_.replace(selected.start, selected.end, with);
  // In UTF-16 units: with 2..5 selected and two units inserted, written is 2..4 and the selection
  // becomes a caret at 4.
  const Anchors written{selected.start, selected.start + with.size()};
  selection_.get() = Anchors{written.end, written.end};
  if (gives_range) *range = SimRange::create(*this, written).detach();
  return com::S_OK;
}

HRESULT SimContext::StartComposition(TfEditCookie cookie, tsf::ITfRange* range, tsf::ITfCompositionSink* sink,
                                     tsf::ITfComposition** composition) {
  if (composition == nullptr) return com::E_INVALIDARG;
  *composition = nullptr;
  if (const HRESULT locked = check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  const SimRange* ours = SimRange::of(range);
  // Anchors are offsets into one context's text, so a range of another context would point at
  // unrelated text here.
  if (ours == nullptr || ours->context() != this) return com::E_INVALIDARG;
  // A scripted answer returns before anything is created: the list is unchanged and the caller's
  // pointer stays null.
  if (composition_script_.start_answer) return *composition_script_.start_answer;
  compositions_.push_back(SimComposition::create(*this, ours->anchors(), sink));
  return give_reference(static_cast<tsf::ITfComposition*>(compositions_.back().get()), composition);
}

void SimContext::forget_composition(const SimComposition& composition) {
  // Matched by address, not by span. The erased reference may be the last one, so a caller that
  // goes on using the composition must hold its own.
  std::erase_if(compositions_, [&](const ComPtr<SimComposition>& live) { return live.get() == &composition; });
}

bool SimContext::terminate_composition(std::size_t index) {
  if (index >= compositions_.size()) return false;
  terminate(*compositions_[index]);
  return true;
}

std::size_t SimContext::terminate_all_compositions() {
  // An owner may start another composition while it hears of the end of its last one: that one
  // stays.
  const std::vector<ComPtr<SimComposition>> live = compositions_;
  std::size_t terminated = 0;
  for (const ComPtr<SimComposition>& composition : live) {
    // An owner may end another of its compositions while it hears of this one.
    if (composition->ended()) continue;
    terminate(*composition);
    ++terminated;
  }
  return terminated;
}

void SimContext::terminate(SimComposition& composition) {
  // The owner may drop its references while it is being told, and the list may drop its own; this
  // one keeps the composition valid until end() has returned.
  const ComPtr<SimComposition> keep_alive(&composition);
  const ComPtr<tsf::ITfCompositionSink> owner(composition.owner());
  if (owner) {
    (void)sessions_->run_host_session(*this, LockMode::ReadWrite, [&](TfEditCookie cookie) {
      // The session's result is discarded, so an owner that answers with a failure cannot keep its
      // composition alive.
      return owner->OnCompositionTerminated(cookie, &composition);
    });
  }
  composition.end();
}

void SimContext::release_sinks() {
  layout_sinks_.clear();
  text_edit_sinks_.clear();
  const std::vector<ComPtr<SimComposition>> live = compositions_;
  // Calls end() directly instead of terminate, so no owner gets OnCompositionTerminated from here.
  for (const ComPtr<SimComposition>& composition : live) composition->end();
}

}  // namespace tavn::sim
