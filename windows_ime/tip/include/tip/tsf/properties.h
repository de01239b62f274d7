#pragma once
// Properties: values an application or the framework attaches to stretches of a context's text,
// such as the input scopes of a field.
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

}  // namespace tavn::tsf
