// SPDX-License-Identifier: Apache-2.0
// The simulated word processor's object model as an automation client meets it: names, flags and
// arguments as automation passes them, one document object, and the window that hands it out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/accessible_object.h"
#include "sim/object_model.h"
#include "sim/object_model_window.h"
#include "tip/com/bstr.h"
#include "tip/com/variant.h"

namespace tavn::sim {
namespace {

using com::DISPID;
using com::VARIANT;

// Drives the object model through IDispatch alone, as a late-bound client does: a name becomes a
// DISPID, the DISPID is invoked, and the VARIANT that comes back is unpacked. Object, Int and Text
// rest on Call, which rests on IdOf. One test starts from the model itself, the other from a
// window handle. Both end on the model's count of live objects, so a reference that was not
// released shows up there.
std::optional<DISPID> IdOf(com::IDispatch* object, std::u16string name) {
  // LPOLESTR points to non-const characters, which is why name is taken by value.
  com::LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  if (com::failed(object->GetIDsOfNames(com::IID_NULL, names, 1, com::LOCALE_USER_DEFAULT, &id))) return std::nullopt;
  return id;
}

// Invoke with no arguments, or with the ones given already in automation's order.
com::HRESULT Call(com::IDispatch* object, const std::u16string& name, com::WORD flags, VARIANT& result,
                  std::initializer_list<std::int32_t> last_first = {}) {
  const std::optional<DISPID> id = IdOf(object, name);
  // Returning before Invoke keeps a name that does not exist apart from a member that exists but
  // is refused with DISP_E_MEMBERNOTFOUND.
  if (!id) return com::DISP_E_UNKNOWNNAME;
  std::vector<VARIANT> arguments(last_first.size());
  std::size_t slot = 0;
  for (const std::int32_t value : last_first) {
    arguments[slot].vt = com::VT_I4;
    arguments[slot++].lVal = value;
  }
  // Automation lists arguments last to first, so {4, 1} means SetRange(1, 4). None are named,
  // hence the null pointer and the count of 0. The vector owns the values and must live until
  // Invoke returns.
  com::DISPPARAMS parameters{arguments.data(), nullptr, static_cast<com::UINT>(arguments.size()), 0};
  return object->Invoke(*id, com::IID_NULL, com::LOCALE_USER_DEFAULT, flags, &parameters, &result, nullptr, nullptr);
}

// Gives an empty pointer when the call fails or the result is no object. On success adopt takes
// over the reference held by the VARIANT, so result must not be cleared there as well; that would
// release it twice.
ComPtr<com::IDispatch> Object(com::IDispatch* object, const std::u16string& name) {
  VARIANT result;
  if (com::failed(Call(object, name, com::DISPATCH_PROPERTYGET, result)) || result.vt != com::VT_DISPATCH) {
    (void)com::VariantClear(&result);
    return {};
  }
  return ComPtr<com::IDispatch>::adopt(result.pdispVal);
}

// A VT_I4 owns nothing, so result needs no VariantClear here, unlike in Text.
std::int32_t Int(com::IDispatch* object, const std::u16string& name) {
  VARIANT result;
  EXPECT_EQ(Call(object, name, com::DISPATCH_PROPERTYGET, result), com::S_OK);
  EXPECT_EQ(result.vt, com::VT_I4);
  return result.lVal;
}

// The length comes from SysStringLen, not from a search for a NUL. The copy has to be made before
// VariantClear, which frees the BSTR.
std::u16string Text(com::IDispatch* object) {
  VARIANT result;
  EXPECT_EQ(Call(object, u"Text", com::DISPATCH_PROPERTYGET, result), com::S_OK);
  EXPECT_EQ(result.vt, com::VT_BSTR);
  std::u16string text(result.bstrVal, com::SysStringLen(result.bstrVal));
  (void)com::VariantClear(&result);
  return text;
}

// COM promises a stable pointer per object only for IUnknown, so other interface pointers must not
// be compared directly. Both references are released at once because just the addresses are
// compared; the caller's own pointers keep the objects alive.
bool SameIdentity(com::IUnknown* one, com::IUnknown* other) {
  void* first = nullptr;
  void* second = nullptr;
  (void)one->QueryInterface(com::IID_IUnknown, &first);
  (void)other->QueryInterface(com::IID_IUnknown, &second);
  static_cast<com::IUnknown*>(first)->Release();
  static_cast<com::IUnknown*>(second)->Release();
  return first == second;
}

TEST(SimObjectModel, RangesReadAndMoveAsAutomationCallsThemOverOneDocument) {
  ObjectModel model(u"hello world");
  model.set_selection(5, 5);
  {
    // The pointers taken in this block are released by its closing brace, which the count of 0
    // after it depends on.
    const ComPtr<com::IDispatch> application = model.application();
    EXPECT_EQ(IdOf(application.get(), u"hwnd"), IdOf(application.get(), u"Hwnd"));  // names ignore case
    EXPECT_EQ(IdOf(application.get(), u"Start"), std::nullopt);                     // a range's, not its own

    const ComPtr<com::IDispatch> range = Object(Object(application.get(), u"Selection").get(), u"Range");
    ASSERT_TRUE(range);
    EXPECT_EQ(Int(range.get(), u"Start"), 5);
    EXPECT_EQ(Int(range.get(), u"End"), 5);
    // Two routes, from the range and from the application, must end at one document object. The
    // temporaries hold both results until the comparison is done.
    EXPECT_TRUE(SameIdentity(Object(range.get(), u"Document").get(), Object(application.get(), u"Document").get()));

    const ComPtr<com::IDispatch> copy = Object(range.get(), u"Duplicate");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(SameIdentity(copy.get(), range.get()));
    VARIANT nothing;
    // The end first, then the start: SetRange(1, 4).
    EXPECT_EQ(Call(copy.get(), u"SetRange", com::DISPATCH_METHOD, nothing, {4, 1}), com::S_OK);
    EXPECT_EQ(Int(copy.get(), u"Start"), 1);
    EXPECT_EQ(Int(copy.get(), u"End"), 4);
    EXPECT_EQ(Text(copy.get()), u"ell");
    EXPECT_EQ(Int(range.get(), u"Start"), 5);  // the copy moved alone

    // Three different refusals: one argument where two are needed, a property invoked as a method,
    // and a method read as a property.
    EXPECT_EQ(Call(copy.get(), u"SetRange", com::DISPATCH_METHOD, nothing, {4}), com::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(copy.get(), u"Text", com::DISPATCH_METHOD, nothing), com::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(copy.get(), u"SetRange", com::DISPATCH_PROPERTYGET, nothing, {4, 1}), com::DISP_E_MEMBERNOTFOUND);
  }
  EXPECT_EQ(model.live_objects(), 0);
}

TEST(SimObjectModel, TheEditorHandsOutTheApplicationUnlessToldNot) {
  ObjectModel model(u"text");
  ObjectModelWindow window(model);
  void* found = nullptr;
  ASSERT_EQ(tip::accessible_object_from_window(window.editor().value, tip::kObjidNativeOm, com::IID_IDispatch, &found),
            com::S_OK);
  // found came back with a reference of its own, so it is adopted and not counted again.
  const auto application = ComPtr<com::IDispatch>::adopt(static_cast<com::IDispatch*>(found));
  // Hwnd is the frame's handle, not that of the editor that was asked. It arrives as a 32-bit
  // integer and is widened for the comparison.
  EXPECT_EQ(static_cast<std::uint64_t>(Int(application.get(), u"Hwnd")), window.frame().value);
  EXPECT_TRUE(SameIdentity(application.get(), model.application().get()));  // the same while held

  // On the first turn found still holds the application's address, so the null check shows that a
  // failing call clears it.
  for (const WindowHandle refusing : {window.frame(), WindowHandle{}}) {
    EXPECT_EQ(tip::accessible_object_from_window(refusing.value, tip::kObjidNativeOm, com::IID_IDispatch, &found),
              com::E_FAIL);
    EXPECT_EQ(found, nullptr);
  }
  window.set_answers_object_model(false);
  EXPECT_EQ(tip::accessible_object_from_window(window.editor().value, tip::kObjidNativeOm, com::IID_IDispatch, &found),
            com::E_FAIL);
  EXPECT_EQ(model.live_objects(), 1);  // the application this test holds
}

}  // namespace
}  // namespace tavn::sim
