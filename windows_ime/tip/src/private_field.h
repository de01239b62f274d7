// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the focused field is private, from the input scopes the application declares for the
// current selection: a password field, or a restricted one (an address, a number, a telephone
// number) whose content the text service keeps to itself as well. Callers ask isPasswordField
// first and isRestrictedField only when it is false. Every probe needs an edit cookie of the
// context; whatever cannot be read counts as a field that is not private.
#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"
#include "tip/tsf/input_scope.h"

namespace tavn::tip {

// The input scope object of the context's only selection; null for a null context, a context
// without the input scope property, anything but exactly one selection, or no scope value there.
com::ComPtr<tsf::ITfInputScope> contextInputScope(tsf::ITfContext* context, tsf::TfEditCookie cookie);

// The scope list holds IS_PASSWORD.
bool isPasswordField(tsf::ITfContext* context, tsf::TfEditCookie cookie);

// The scope list holds an address, number, telephone number or password scope.
bool isRestrictedField(tsf::ITfContext* context, tsf::TfEditCookie cookie);

}  // namespace tavn::tip
