// SPDX-License-Identifier: Apache-2.0
#pragma once
// A range over a context's text: two anchors that follow every edit of the context, made through
// any range or by the application. A clone has anchors of its own. Reads need a cookie of a
// running session, SetText a write cookie.
#include <optional>

#include "sim/com_object.h"
#include "sim/contexts.h"
#include "sim/text_store.h"
#include "tip/tsf/document.h"

namespace tavn::sim {

using tsf::BOOL;
using tsf::LONG;
using tsf::TF_HALTCOND;
using tsf::TfAnchor;

class SimRange final : public ComObject<tsf::ITfRangeACP> {
 public:
  static ComPtr<SimRange> create(SimContext& context, Anchors at);
  // The range behind an interface pointer when this host made it; null otherwise.
  static const SimRange* of(tsf::ITfRange* range);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // Up to capacity units from the start up to the end (TF_TF_IGNOREEND: up to the text's end),
  // no terminating NUL; TF_TF_MOVESTART moves the start past what was copied.
  HRESULT GetText(TfEditCookie cookie, DWORD flags, char16_t* text, ULONG capacity, ULONG* copied) override;
  // Replaces the range's text: the start stays, the end follows the new text.
  HRESULT SetText(TfEditCookie cookie, DWORD flags, const char16_t* text, LONG length) override;
  // Clamped at the text's ends, and at the halt range's anchor when one is given; a start moved
  // past the end takes the end along (and the other way round).
  HRESULT ShiftStart(TfEditCookie cookie, LONG requested, LONG* moved, const TF_HALTCOND* halt) override;
  HRESULT ShiftEnd(TfEditCookie cookie, LONG requested, LONG* moved, const TF_HALTCOND* halt) override;
  // To the anchor of another range of this context (E_INVALIDARG otherwise); a start moved past
  // the end takes the end along (and the other way round).
  HRESULT ShiftStartToRange(TfEditCookie cookie, tsf::ITfRange* range, TfAnchor anchor) override;
  HRESULT ShiftEndToRange(TfEditCookie cookie, tsf::ITfRange* range, TfAnchor anchor) override;
  HRESULT IsEmpty(TfEditCookie cookie, BOOL* empty) override;
  HRESULT Collapse(TfEditCookie cookie, TfAnchor anchor) override;
  // E_INVALIDARG for a range of another context.
  HRESULT CompareStart(TfEditCookie cookie, tsf::ITfRange* other, TfAnchor anchor, LONG* result) override;
  HRESULT CompareEnd(TfEditCookie cookie, tsf::ITfRange* other, TfAnchor anchor, LONG* result) override;
  HRESULT Clone(tsf::ITfRange** clone) override;
  HRESULT GetContext(tsf::ITfContext** context) override;
  // The anchors as character positions; no cookie, as for the framework's own.
  HRESULT GetExtent(LONG* start, LONG* length) override;
  HRESULT SetExtent(LONG start, LONG length) override;

  const Anchors& anchors() const { return anchors_.get(); }
  const SimContext* context() const { return context_.get(); }

 private:
  SimRange(SimContext& context, Anchors at);
  // Where an anchor at from goes for a shift of requested; E_INVALIDARG for a halt range that is
  // not of this context.
  std::optional<std::size_t> shifted(std::size_t from, LONG requested, const TF_HALTCOND* halt) const;
  // The position of range's anchor when range is of this context.
  std::optional<std::size_t> anchor_of(tsf::ITfRange* range, TfAnchor anchor) const;
  HRESULT compare(TfEditCookie cookie, std::size_t position, tsf::ITfRange* other, TfAnchor anchor,
                  LONG* result) const;

  ComPtr<SimContext> context_;  // first: the anchors it tracks go before it
  TrackedAnchors anchors_;
};

// The anchors of a range this host made; none for any other object.
std::optional<Anchors> anchors_of(tsf::ITfRange* range);

}  // namespace tavn::sim
