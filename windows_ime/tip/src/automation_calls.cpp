// SPDX-License-Identifier: Apache-2.0
#include "automation_calls.h"

#include <vector>

#include "tip/com/bstr.h"
#include "tip/com/variant.h"

namespace tavn::tip {
namespace {

// A variant cleared when it goes, so no answer's string or object outlives its read.
class ClearedVariant {
 public:
  ClearedVariant() { com::VariantInit(&value_); }
  // Frees the string or releases the object the variant holds, by its type. A destructor can't
  // report a failure, so the status is dropped.
  ~ClearedVariant() { (void)com::VariantClear(&value_); }
  // A copy would clear the same string or object a second time.
  ClearedVariant(const ClearedVariant&) = delete;
  ClearedVariant& operator=(const ClearedVariant&) = delete;

  com::VARIANT* get() { return &value_; }
  const com::VARIANT& operator*() const { return value_; }

 private:
  com::VARIANT value_;
};

std::optional<com::DISPID> MemberId(com::IDispatch* object, const char16_t* name) {
  if (object == nullptr || name == nullptr) return std::nullopt;
  // GetIDsOfNames takes writable names though it only reads them.
  std::u16string writable(name);
  // Points into writable, which must therefore live until GetIDsOfNames returns.
  com::LPOLESTR names[] = {writable.data()};
  com::DISPID id = com::DISPID_UNKNOWN;
  if (com::failed(object->GetIDsOfNames(com::IID_NULL, names, 1, com::LOCALE_USER_DEFAULT, &id))) {
    return std::nullopt;
  }
  return id;
}

// Resolves the name anew on each call, so no id is carried from one object to another. Passing
// null for the exception and argument details leaves the caller only success or failure.
bool Invoke(com::IDispatch* object, const char16_t* name, com::WORD flags, com::DISPPARAMS& parameters,
            ClearedVariant& result) {
  const std::optional<com::DISPID> id = MemberId(object, name);
  if (!id) return false;
  return com::succeeded(
      object->Invoke(*id, com::IID_NULL, com::LOCALE_USER_DEFAULT, flags, &parameters, result.get(), nullptr, nullptr));
}

bool ReadProperty(com::IDispatch* object, const char16_t* name, ClearedVariant& result) {
  com::DISPPARAMS no_arguments;
  return Invoke(object, name, com::DISPATCH_PROPERTYGET, no_arguments, result);
}

}  // namespace

std::optional<std::int32_t> ReadIntProperty(com::IDispatch* object, const char16_t* name) {
  ClearedVariant result;
  // No conversion is tried: a 7 that comes as VT_I2 gives none.
  if (!ReadProperty(object, name, result) || (*result).vt != com::VT_I4) return std::nullopt;
  return (*result).lVal;
}

com::ComPtr<com::IDispatch> ReadObjectProperty(com::IDispatch* object, const char16_t* name) {
  ClearedVariant result;
  if (!ReadProperty(object, name, result) || (*result).vt != com::VT_DISPATCH) return {};
  // A reference of our own: the variant's goes with it.
  return com::ComPtr<com::IDispatch>((*result).pdispVal);
}

std::optional<std::u16string> ReadTextProperty(com::IDispatch* object, const char16_t* name) {
  ClearedVariant result;
  if (!ReadProperty(object, name, result) || (*result).vt != com::VT_BSTR) return std::nullopt;
  const com::BSTR text = (*result).bstrVal;
  // Keeps an empty text apart from a failed read, which gives none.
  if (text == nullptr) return std::u16string();
  // Copied before result is cleared, which frees the BSTR; its own length keeps null characters
  // inside the text.
  return std::u16string(text, com::SysStringLen(text));
}

bool CallMethod(com::IDispatch* object, const char16_t* name, std::initializer_list<std::int32_t> arguments) {
  // Automation passes the arguments last first.
  std::vector<com::VARIANT> reversed(arguments.size());
  std::size_t slot = arguments.size();
  for (const std::int32_t argument : arguments) {
    // Fills from the back: for {3, 7} slot starts at 2, so 3 goes to reversed[1] and 7 to
    // reversed[0].
    com::VARIANT& value = reversed[--slot];
    value.vt = com::VT_I4;
    value.lVal = argument;
  }
  com::DISPPARAMS parameters;
  // Borrowed, so reversed must outlive the Invoke below. Its integers own nothing and need no
  // VariantClear.
  parameters.rgvarg = reversed.data();
  parameters.cArgs = static_cast<com::UINT>(reversed.size());
  // Whatever the method returns is not looked at, only cleared.
  ClearedVariant result;
  return Invoke(object, name, com::DISPATCH_METHOD, parameters, result);
}

// COM requires an object to answer IUnknown with the same pointer whichever of its interfaces is
// asked; other interface pointers of one object may differ.
com::ComPtr<com::IUnknown> IdentityOf(com::IUnknown* object) {
  return com::ComPtr<com::IUnknown>(object).query<com::IUnknown>(com::IID_IUnknown);
}

bool SameObject(com::IUnknown* one, com::IUnknown* other) {
  const com::ComPtr<com::IUnknown> first = IdentityOf(one);
  const com::ComPtr<com::IUnknown> second = IdentityOf(other);
  // Without the null tests, two objects with no identity would compare equal.
  return first && second && first.get() == second.get();
}

}  // namespace tavn::tip
