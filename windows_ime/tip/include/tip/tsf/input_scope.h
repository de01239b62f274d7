// SPDX-License-Identifier: Apache-2.0
#pragma once
// Input scopes: what kind of content an application declares a field to take (an address, a
// number, a password...), the value of the context's GUID_PROP_INPUTSCOPE property.
#include <cstdint>

#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

using UINT = std::uint32_t;

enum InputScope : std::int32_t {
  IS_DEFAULT = 0,
  IS_URL = 1,
  IS_FILE_FULLFILEPATH = 2,
  IS_EMAIL_USERNAME = 4,
  IS_EMAIL_SMTPEMAILADDRESS = 5,
  IS_LOGINNAME = 6,
  IS_PERSONALNAME_FULLNAME = 7,
  IS_DIGITS = 28,
  IS_NUMBER = 29,
  IS_ONECHAR = 30,
  IS_PASSWORD = 31,
  IS_TELEPHONE_FULLTELEPHONENUMBER = 32,
};

struct ITfInputScope : com::IUnknown {
  // The field's scopes in a CoTaskMemAlloc'd array the caller frees (CoTaskMemFree).
  virtual HRESULT GetInputScopes(InputScope** scopes, UINT* count) = 0;

 protected:
  ~ITfInputScope() = default;
};

}  // namespace tavn::tsf
