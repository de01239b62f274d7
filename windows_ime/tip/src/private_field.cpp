// SPDX-License-Identifier: Apache-2.0
#include "private_field.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "tip/com/bstr.h"
#include "tip/com/variant.h"
#include "tip/tsf/properties.h"

namespace tavn::tip {
namespace {

using tsf::InputScope;

// The selection's range when the context has exactly one; null otherwise.
com::ComPtr<tsf::ITfRange> onlySelection(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  // Room for two, so that a second selection shows rather than hides behind the first.
  std::array<tsf::TF_SELECTION, 2> selections{};
  tsf::ULONG fetched = 0;
  const com::HRESULT got =
      context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, selections.size(), selections.data(), &fetched);
  if (com::failed(got)) return {};
  std::array<com::ComPtr<tsf::ITfRange>, 2> ranges;
  const std::size_t given = std::min<std::size_t>(fetched, selections.size());
  for (std::size_t i = 0; i < given; ++i) ranges[i] = com::ComPtr<tsf::ITfRange>::adopt(selections[i].range);
  if (given != 1) return {};
  return ranges[0];
}

// The declared scopes; empty when there are none or they cannot be read.
std::vector<InputScope> declaredScopes(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  const com::ComPtr<tsf::ITfInputScope> scope = contextInputScope(context, cookie);
  if (!scope) return {};
  InputScope* list = nullptr;
  tsf::UINT count = 0;
  if (com::failed(scope->GetInputScopes(&list, &count))) return {};
  std::vector<InputScope> scopes;
  if (list != nullptr) scopes.assign(list, list + count);
  com::CoTaskMemFree(list);
  return scopes;
}

bool declaresAny(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::initializer_list<InputScope> wanted) {
  const std::vector<InputScope> scopes = declaredScopes(context, cookie);
  return std::any_of(scopes.begin(), scopes.end(), [&](InputScope scope) {
    return std::find(wanted.begin(), wanted.end(), scope) != wanted.end();
  });
}

}  // namespace

com::ComPtr<tsf::ITfInputScope> contextInputScope(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  if (context == nullptr) return {};
  com::ComPtr<tsf::ITfReadOnlyProperty> property;
  if (com::failed(context->GetAppProperty(tsf::GUID_PROP_INPUTSCOPE, property.put())) || !property) return {};
  const com::ComPtr<tsf::ITfRange> range = onlySelection(context, cookie);
  if (!range) return {};
  com::VARIANT value;
  com::VariantInit(&value);
  com::ComPtr<tsf::ITfInputScope> scope;
  if (com::succeeded(property->GetValue(cookie, range.get(), &value)) && value.vt == com::VT_UNKNOWN &&
      value.punkVal != nullptr) {
    scope = com::ComPtr<com::IUnknown>(value.punkVal).query<tsf::ITfInputScope>(tsf::IID_ITfInputScope);
  }
  (void)com::VariantClear(&value);
  return scope;
}

bool isPasswordField(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  return declaresAny(context, cookie, {tsf::IS_PASSWORD});
}

bool isRestrictedField(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  return declaresAny(context, cookie,
                     {tsf::IS_URL, tsf::IS_EMAIL_USERNAME, tsf::IS_EMAIL_SMTPEMAILADDRESS, tsf::IS_DIGITS,
                      tsf::IS_NUMBER, tsf::IS_PASSWORD, tsf::IS_TELEPHONE_FULLTELEPHONENUMBER});
}

}  // namespace tavn::tip
