// SPDX-License-Identifier: Apache-2.0
#pragma once
// Compositions of a context: each text service that starts one owns it through its composition
// sink (held while the composition lives), and several may be live at once. A composition's span
// follows edits and takes the text inserted at either of its ends, so text written into an empty
// composition is composed. It ends when its owner ends it (the text stays), or when the
// application or another text service terminates it: then the owner's OnCompositionTerminated
// runs in a write session the host runs for it, and the composition is over once that returns.
// Every method of an ended composition gives E_UNEXPECTED.
#include <cstddef>
#include <optional>
#include <vector>

#include "sim/com_object.h"
#include "sim/text_store.h"
#include "tip/tsf/composition.h"

namespace tavn::sim {

using tsf::TfEditCookie;

class SimContext;

class SimComposition final : public ComObject<tsf::ITfComposition> {
 public:
  static ComPtr<SimComposition> create(SimContext& context, Anchors span, tsf::ITfCompositionSink* owner);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // A new range over the span.
  HRESULT GetRange(tsf::ITfRange** range) override;
  // To new_start's start (new_end's end), a range of the context; E_INVALIDARG when the start would
  // come after the end. A write cookie; the context's scripted refusal of ShiftStart after the
  // checks.
  HRESULT ShiftStart(TfEditCookie cookie, tsf::ITfRange* new_start) override;
  HRESULT ShiftEnd(TfEditCookie cookie, tsf::ITfRange* new_end) override;
  // A write cookie. The context lets go of the composition and its owner; the text stays.
  HRESULT EndComposition(TfEditCookie cookie) override;

  const Anchors& span() const { return span_.get(); }
  tsf::ITfCompositionSink* owner() const { return owner_.get(); }
  bool ended() const { return ended_; }
  // Over without a word to the owner: EndComposition, the end of a termination, the host going.
  void end();

 private:
  SimComposition(SimContext& context, Anchors span, tsf::ITfCompositionSink* owner);
  ~SimComposition() override;
  // The anchors of a range of this composition's context; null otherwise.
  const Anchors* anchors_of_ours(tsf::ITfRange* range) const;

  ComPtr<SimContext> context_;  // first: the span it tracks goes before it
  TrackedAnchors span_;
  ComPtr<tsf::ITfCompositionSink> owner_;
  bool ended_ = false;
};

// What the application scripts for the compositions of a context.
struct CompositionScript {
  // StartComposition answers this with no composition (a failure, or a success without one).
  std::optional<HRESULT> start_answer;
  // ITfComposition::ShiftStart fails with this.
  std::optional<HRESULT> shift_start_failure;
};

}  // namespace tavn::sim
