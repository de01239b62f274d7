// SPDX-License-Identifier: Apache-2.0
#include "sim/attribute_property.h"

#include <algorithm>

#include "sim/contexts.h"
#include "sim/ranges.h"

namespace tavn::sim {

// Stores display attributes as disjoint anchored spans over the text and offers them as a COM
// property. SetValue and Clear check the edit cookie and the range, then both end in this method,
// which trims old spans around the new range before adding its own. GetValue goes through
// atom_over, which expands the spans to one atom per unit and compares them.
void AttributeTable::set(std::size_t start, std::size_t end, TfGuidAtom atom) {
  start = std::min(start, store_.length());
  // Capping start first keeps the clamp bounds in order; an end before start becomes an empty
  // range, which adds no span.
  end = std::clamp(end, start, store_.length());
  // What lies outside [start, end) of a span it cuts stays: a span across both ends splits.
  std::vector<std::unique_ptr<Span>> kept;
  for (std::unique_ptr<Span>& span : spans_) {
    const Anchors at = span->anchors.get();
    if (at.end <= start || at.start >= end) {
      // A span whose text was deleted has collapsed to nothing and is dropped here.
      if (at.start < at.end) kept.push_back(std::move(span));
      continue;
    }
    if (at.start < start) kept.push_back(std::make_unique<Span>(store_, Anchors{at.start, start}, span->atom));
    // Setting [4, 6) inside a span [2, 8) keeps [2, 4) and [6, 8) with the old atom.
    if (end < at.end) kept.push_back(std::make_unique<Span>(store_, Anchors{end, at.end}, span->atom));
  }
  spans_ = std::move(kept);
  // Clearing stops here: the range is already cut out, and no span takes its place.
  if (atom != tsf::TF_INVALID_GUIDATOM && start < end) {
    spans_.push_back(std::make_unique<Span>(store_, Anchors{start, end}, atom));
  }
}

std::vector<TfGuidAtom> AttributeTable::atoms() const {
  std::vector<TfGuidAtom> atoms(store_.length(), tsf::TF_INVALID_GUIDATOM);
  // Spans are disjoint, so their order in the list does not affect the result.
  for (const std::unique_ptr<Span>& span : spans_) {
    const Anchors& at = span->anchors.get();
    std::fill(atoms.begin() + static_cast<std::ptrdiff_t>(at.start), atoms.begin() + static_cast<std::ptrdiff_t>(at.end),
              span->atom);
  }
  return atoms;
}

TfGuidAtom AttributeTable::atom_over(std::size_t start, std::size_t end) const {
  const std::vector<TfGuidAtom> all = atoms();
  end = std::min(end, all.size());
  // This also catches a start past the end of the text, before it is used to form an iterator.
  if (start >= end) return tsf::TF_INVALID_GUIDATOM;
  const auto first = all.begin() + static_cast<std::ptrdiff_t>(start);
  const auto last = all.begin() + static_cast<std::ptrdiff_t>(end);
  // Atoms 7, 7, 9 give no attribute; an unmarked range passes the test and returns the invalid
  // atom itself.
  return std::all_of(first, last, [&](TfGuidAtom atom) { return atom == *first; }) ? *first : tsf::TF_INVALID_GUIDATOM;
}

ComPtr<SimAttributeProperty> SimAttributeProperty::create(SimContext& context) {
  return ComPtr<SimAttributeProperty>::adopt(new SimAttributeProperty(context));
}

SimAttributeProperty::SimAttributeProperty(SimContext& context) : context_(&context) {
  context_->attributes().count_property(+1);
}

// context_ is released only after this body, so the table being counted down still exists.
SimAttributeProperty::~SimAttributeProperty() { context_->attributes().count_property(-1); }

HRESULT SimAttributeProperty::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfProperty || iid == tsf::IID_ITfReadOnlyProperty) {
    return hand_out(static_cast<tsf::ITfProperty*>(this), out);
  }
  return com::E_NOINTERFACE;
}

// The pointer leads into the range object, so it is good only while that range lives. Null means
// the range is not a SimRange or belongs to another context, which callers answer with
// E_INVALIDARG.
const Anchors* SimAttributeProperty::anchors_of_ours(tsf::ITfRange* range) const {
  const SimRange* ours = SimRange::of(range);
  if (ours == nullptr || ours->context() != context_.get()) return nullptr;
  return &ours->anchors();
}

HRESULT SimAttributeProperty::GetValue(TfEditCookie cookie, tsf::ITfRange* range, com::VARIANT* value) {
  if (value == nullptr) return com::E_INVALIDARG;
  // Initialised before the other checks, so the caller gets an empty VARIANT even when the cookie
  // or range is refused.
  com::VariantInit(value);
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  const Anchors* at = anchors_of_ours(range);
  if (at == nullptr) return com::E_INVALIDARG;
  const TfGuidAtom atom = context_->attributes().atom_over(at->start, at->end);
  if (atom == tsf::TF_INVALID_GUIDATOM) return com::S_OK;
  value->vt = com::VT_I4;
  value->lVal = static_cast<std::int32_t>(atom);
  return com::S_OK;
}

HRESULT SimAttributeProperty::SetValue(TfEditCookie cookie, tsf::ITfRange* range, const com::VARIANT* value) {
  if (value == nullptr || value->vt != com::VT_I4) return com::E_INVALIDARG;
  if (const HRESULT locked = context_->check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  const Anchors* at = anchors_of_ours(range);
  if (at == nullptr) return com::E_INVALIDARG;
  // A value of 0 is accepted and removes the attribute, as Clear would.
  context_->attributes().set(at->start, at->end, static_cast<TfGuidAtom>(value->lVal));
  return com::S_OK;
}

HRESULT SimAttributeProperty::Clear(TfEditCookie cookie, tsf::ITfRange* range) {
  if (const HRESULT locked = context_->check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  // Null has to be handled before anchors_of_ours, whose null result stands for a refused range.
  if (range == nullptr) {
    context_->attributes().clear(0, context_->text().size());
    return com::S_OK;
  }
  const Anchors* at = anchors_of_ours(range);
  if (at == nullptr) return com::E_INVALIDARG;
  context_->attributes().clear(at->start, at->end);
  return com::S_OK;
}

}  // namespace tavn::sim
