// SPDX-License-Identifier: Apache-2.0
#include "sim/input_scopes.h"

#include <algorithm>

#include "sim/contexts.h"
#include "sim/ranges.h"
#include "tip/com/bstr.h"

namespace tavn::sim {

// Keeps the input scopes declared over spans of a document and serves them to a text service as
// COM objects. GetValue on the property checks the cookie and the range, looks the range up in the
// table and wraps the scopes found in a SimInputScope, whose GetInputScopes copies them into
// memory for the caller. The COM objects share one behaviour record, which counts those alive and
// can make GetInputScopes fail.
void InputScopeTable::declare(std::size_t start, std::size_t end, std::vector<InputScope> scopes) {
  start = std::min(start, store_.length());
  // The start is clamped first, so the bounds given here are never reversed. In a text of 5 units,
  // 3..9 becomes 3..5 and 4..2 becomes the empty 4..4.
  end = std::clamp(end, start, store_.length());
  declarations_.push_back(std::make_unique<Declaration>(store_, Anchors{start, end}, std::move(scopes)));
}

// The newest declaration that holds the whole range wins; partial overlap does not count. With
// 0..10 declared and then 2..5, the range 3..4 gets the second and 3..7 the first. Both ends are
// inclusive, so an empty range at 5 still matches 2..5.
std::optional<std::vector<InputScope>> InputScopeTable::scopes_over(const Anchors& range) const {
  for (auto it = declarations_.rbegin(); it != declarations_.rend(); ++it) {
    const Anchors& span = (*it)->span.get();
    if (span.start <= range.start && range.end <= span.end) return (*it)->scopes;
  }
  return std::nullopt;
}

ComPtr<SimInputScope> SimInputScope::create(std::vector<InputScope> scopes,
                                            std::shared_ptr<InputScopeBehaviour> behaviour) {
  return ComPtr<SimInputScope>::adopt(new SimInputScope(std::move(scopes), std::move(behaviour)));
}

SimInputScope::SimInputScope(std::vector<InputScope> scopes, std::shared_ptr<InputScopeBehaviour> behaviour)
    : scopes_(std::move(scopes)), behaviour_(std::move(behaviour)) {
  // Counted through the member, as the parameter has been moved from and is null by now.
  ++behaviour_->live_objects;
}

SimInputScope::~SimInputScope() { --behaviour_->live_objects; }

HRESULT SimInputScope::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfInputScope) {
    return hand_out(static_cast<tsf::ITfInputScope*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimInputScope::GetInputScopes(InputScope** scopes, tsf::UINT* count) {
  if (scopes == nullptr || count == nullptr) return com::E_INVALIDARG;
  *scopes = nullptr;
  *count = 0;
  // The outputs are already cleared, so a caller that sees the set failure holds no stale pointer
  // or count.
  if (behaviour_->failure) return *behaviour_->failure;
  // An empty list is a success with a null pointer and a count of 0.
  if (scopes_.empty()) return com::S_OK;
  // The caller owns this block and frees it with CoTaskMemFree.
  auto* list = static_cast<InputScope*>(com::CoTaskMemAlloc(scopes_.size() * sizeof(InputScope)));
  if (list == nullptr) return com::E_OUTOFMEMORY;
  std::copy(scopes_.begin(), scopes_.end(), list);
  *scopes = list;
  *count = static_cast<tsf::UINT>(scopes_.size());
  return com::S_OK;
}

ComPtr<SimInputScopeProperty> SimInputScopeProperty::create(SimContext& context) {
  return ComPtr<SimInputScopeProperty>::adopt(new SimInputScopeProperty(context));
}

SimInputScopeProperty::SimInputScopeProperty(SimContext& context) : context_(&context) {
  ++context_->input_scopes().behaviour()->live_objects;
}

// The counter is reached through the context, which context_ must still refer to here.
SimInputScopeProperty::~SimInputScopeProperty() { --context_->input_scopes().behaviour()->live_objects; }

HRESULT SimInputScopeProperty::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfReadOnlyProperty) {
    return hand_out(static_cast<tsf::ITfReadOnlyProperty*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimInputScopeProperty::GetValue(TfEditCookie cookie, tsf::ITfRange* range, com::VARIANT* value) {
  if (value == nullptr) return com::E_INVALIDARG;
  // Initialized before any check, so each later error return leaves the value as VT_EMPTY.
  com::VariantInit(value);
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  const SimRange* ours = SimRange::of(range);
  // Anchors mean something only in their own document, so a range of another context is refused.
  if (ours == nullptr || ours->context() != context_.get()) return com::E_INVALIDARG;
  const InputScopeTable& table = context_->input_scopes();
  std::optional<std::vector<InputScope>> scopes = table.scopes_over(ours->anchors());
  // No declaration covers the range: success, with the value left VT_EMPTY.
  if (!scopes) return com::S_OK;
  value->vt = com::VT_UNKNOWN;
  // detach passes the reference to the VARIANT, and VariantClear on the caller's side releases it.
  value->punkVal = static_cast<tsf::ITfInputScope*>(SimInputScope::create(std::move(*scopes), table.behaviour()).detach());
  return com::S_OK;
}

}  // namespace tavn::sim
