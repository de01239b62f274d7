// SPDX-License-Identifier: Apache-2.0
#pragma once
// The automation calls the native editor bridge makes of a document object model, each a whole
// exchange: the member's name resolved (GetIDsOfNames, one name, the user's default locale), the
// call made (Invoke), the answer taken only in the type asked for, and every variant cleared
// whatever happened.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "tip/com/com_ptr.h"
#include "tip/com/dispatch.h"

namespace tavn::tip {

// A property as a VT_I4; none for a failure or another type.
std::optional<std::int32_t> ReadIntProperty(com::IDispatch* object, const char16_t* name);
// A property as a VT_DISPATCH holding an object; empty for a failure, another type or null.
com::ComPtr<com::IDispatch> ReadObjectProperty(com::IDispatch* object, const char16_t* name);
// A property as a VT_BSTR (a null string is the empty text); none for a failure or another type.
std::optional<std::u16string> ReadTextProperty(com::IDispatch* object, const char16_t* name);
// A method called with 32-bit integers, in the order the method declares them; false when it fails.
bool CallMethod(com::IDispatch* object, const char16_t* name, std::initializer_list<std::int32_t> arguments);

// The object's identity, the IUnknown it answers (a reference for the caller); empty when it
// answers none.
com::ComPtr<com::IUnknown> IdentityOf(com::IUnknown* object);
// Two interface pointers of one COM object, compared by identity; false when either has none.
bool SameObject(com::IUnknown* one, com::IUnknown* other);

}  // namespace tavn::tip
