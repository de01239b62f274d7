// SPDX-License-Identifier: Apache-2.0
#pragma once
// Compositions: a text service's claim on a stretch of a context's text while the user composes
// it, and the way text goes in at the selection.
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

// InsertTextAtSelection: write without giving back the range; give back the range without writing.
inline constexpr DWORD TF_IAS_NOQUERY = 0x1;
inline constexpr DWORD TF_IAS_QUERYONLY = 0x2;

struct ITfInsertAtSelection : com::IUnknown {
  // Writes text over the selection and gives the range now holding it (a write cookie); with
  // TF_IAS_QUERYONLY writes nothing and gives the selection's range.
  virtual HRESULT InsertTextAtSelection(TfEditCookie cookie, DWORD flags, const char16_t* text, LONG length,
                                        ITfRange** range) = 0;

 protected:
  ~ITfInsertAtSelection() = default;
};

struct ITfComposition : com::IUnknown {
  // A new range over the composition's text; moving it does not move the composition.
  virtual HRESULT GetRange(ITfRange** range) = 0;
  // The composition's start moves to new_start's start (its end to new_end's end).
  virtual HRESULT ShiftStart(TfEditCookie cookie, ITfRange* new_start) = 0;
  virtual HRESULT ShiftEnd(TfEditCookie cookie, ITfRange* new_end) = 0;
  // The text stays; the composition is over.
  virtual HRESULT EndComposition(TfEditCookie cookie) = 0;

 protected:
  ~ITfComposition() = default;
};

struct ITfContextComposition : com::IUnknown {
  // A composition over range, owned by sink, which hears when someone else ends it.
  virtual HRESULT StartComposition(TfEditCookie cookie, ITfRange* range, ITfCompositionSink* sink,
                                   ITfComposition** composition) = 0;

 protected:
  ~ITfContextComposition() = default;
};

}  // namespace tavn::tsf
