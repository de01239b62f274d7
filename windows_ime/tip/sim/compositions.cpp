// SPDX-License-Identifier: Apache-2.0
#include "sim/compositions.h"

#include "sim/contexts.h"
#include "sim/ranges.h"

namespace tavn::sim {

// Runs a composition from its start to its end over a span of the context's text. Methods that
// change it first refuse an ended composition, then check the write cookie, then any range given.
// The context and its live compositions hold each other, so end() must run to break that cycle.
ComPtr<SimComposition> SimComposition::create(SimContext& context, Anchors span, tsf::ITfCompositionSink* owner) {
  return ComPtr<SimComposition>::adopt(new SimComposition(context, span, owner));
}

// Backward gravity on the start and forward gravity on the end make the span grow with text
// inserted at its edges: an empty span at 3 becomes 3 to 5 when two units go in there.
SimComposition::SimComposition(SimContext& context, Anchors span, tsf::ITfCompositionSink* owner)
    : context_(&context),
      span_(context.store(), span, AnchorGravity{Gravity::Backward, Gravity::Forward}),
      owner_(owner) {}

// Defined here because releasing context_ needs the full SimContext, which the header only
// declares.
SimComposition::~SimComposition() = default;

HRESULT SimComposition::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfComposition) {
    return hand_out(static_cast<tsf::ITfComposition*>(this), out);
  }
  return com::E_NOINTERFACE;
}

const Anchors* SimComposition::anchors_of_ours(tsf::ITfRange* range) const {
  const SimRange* ours = SimRange::of(range);
  // Offsets into another context's text would mean nothing in this one.
  if (ours == nullptr || ours->context() != context_.get()) return nullptr;
  return &ours->anchors();
}

HRESULT SimComposition::GetRange(tsf::ITfRange** range) {
  if (range == nullptr) return com::E_INVALIDARG;
  *range = nullptr;
  if (ended_) return com::E_UNEXPECTED;
  *range = SimRange::create(*context_, span_.get()).detach();
  return com::S_OK;
}

HRESULT SimComposition::ShiftStart(TfEditCookie cookie, tsf::ITfRange* new_start) {
  if (ended_) return com::E_UNEXPECTED;
  if (const HRESULT locked = context_->check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  const Anchors* to = anchors_of_ours(new_start);
  // Equality passes: for a span of 2 to 6, a new start of 6 leaves it empty and 7 is refused.
  if (to == nullptr || to->start > span_.get().end) return com::E_INVALIDARG;
  if (const auto failure = context_->composition_script().shift_start_failure) return *failure;
  span_.get().start = to->start;
  return com::S_OK;
}

HRESULT SimComposition::ShiftEnd(TfEditCookie cookie, tsf::ITfRange* new_end) {
  if (ended_) return com::E_UNEXPECTED;
  if (const HRESULT locked = context_->check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  const Anchors* to = anchors_of_ours(new_end);
  if (to == nullptr || to->end < span_.get().start) return com::E_INVALIDARG;
  span_.get().end = to->end;
  return com::S_OK;
}

HRESULT SimComposition::EndComposition(TfEditCookie cookie) {
  if (ended_) return com::E_UNEXPECTED;
  if (const HRESULT locked = context_->check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  end();
  return com::S_OK;
}

void SimComposition::end() {
  if (ended_) return;
  // Set before the context and the owner are let go, so a nested call to end() returns at once.
  ended_ = true;
  // The context may hold the last reference but one; the owner goes after the context let go.
  const ComPtr<SimComposition> keep_alive(this);
  context_->forget_composition(*this);
  owner_.reset();
}

}  // namespace tavn::sim
