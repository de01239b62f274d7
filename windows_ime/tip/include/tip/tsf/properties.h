// SPDX-License-Identifier: Apache-2.0
#pragma once
// Properties: values an application or the framework attaches to stretches of a context's text,
// such as the input scopes of a field or the display attribute of composing text.
#include "tip/com/variant.h"
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfRange;

struct ITfReadOnlyProperty : com::IUnknown {
  // The value over the range, a copy the caller clears (VariantClear); VT_EMPTY where the
  // property has none.
  virtual HRESULT GetValue(TfEditCookie cookie, ITfRange* range, com::VARIANT* value) = 0;

 protected:
  ~ITfReadOnlyProperty() = default;
};

// A property a text service writes, such as GUID_PROP_ATTRIBUTE (a VT_I4 display attribute atom).
struct ITfProperty : ITfReadOnlyProperty {
  // value over the range, replacing what was there; a write cookie.
  virtual HRESULT SetValue(TfEditCookie cookie, ITfRange* range, const com::VARIANT* value) = 0;
  // Removes the value over the range; a write cookie.
  virtual HRESULT Clear(TfEditCookie cookie, ITfRange* range) = 0;

 protected:
  ~ITfProperty() = default;
};

}  // namespace tavn::tsf
