// SPDX-License-Identifier: Apache-2.0
#include "display_attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tip/com/com_ptr.h"

namespace tavn::tip {
namespace {

using com::ComPtr;
using com::HRESULT;
using com::S_FALSE;
using com::S_OK;
using com::ULONG;
using tsf::IEnumTfDisplayAttributeInfo;
using tsf::ITfDisplayAttributeInfo;
using tsf::TF_DISPLAYATTRIBUTE;

// Every case must give back every object it was handed: the module's count ends where it began.
class DisplayAttributes : public testing::Test {
 protected:
  // Runs after the test body's own pointers are gone, so an object still counted here has a
  // reference nobody gave back.
  void TearDown() override { EXPECT_EQ(live_object_count(), objects_before_) << "an object outlived its references"; }
  // Taken as the fixture is made, before the body. Tests compare with this count and not with
  // zero, so objects alive for other reasons do not matter.
  const int objects_before_ = live_object_count();
};

// A value no field of the default has, so a field left unwritten shows.
TF_DISPLAYATTRIBUTE garbage_attribute() {
  TF_DISPLAYATTRIBUTE value;
  // With each byte 0x5A, an unwritten bold flag reads as neither TRUE nor FALSE.
  std::memset(static_cast<void*>(&value), 0x5A, sizeof value);
  return value;
}

// A colour's cr and nIndex share storage, so comparing nIndex also compares a COLORREF, which the
// red text in the SetAttributeInfo test relies on.
void expect_same_attribute(const TF_DISPLAYATTRIBUTE& actual, const TF_DISPLAYATTRIBUTE& expected) {
  EXPECT_EQ(actual.crText.type, expected.crText.type);
  EXPECT_EQ(actual.crText.nIndex, expected.crText.nIndex);
  EXPECT_EQ(actual.crBk.type, expected.crBk.type);
  EXPECT_EQ(actual.crBk.nIndex, expected.crBk.nIndex);
  EXPECT_EQ(actual.lsStyle, expected.lsStyle);
  EXPECT_EQ(actual.fBoldLine, expected.fBoldLine);
  EXPECT_EQ(actual.crLine.type, expected.crLine.type);
  EXPECT_EQ(actual.crLine.nIndex, expected.crLine.nIndex);
  EXPECT_EQ(actual.bAttr, expected.bAttr);
}

// The object is the composing attribute, at its default value.
void expect_fresh_composing_attribute(ITfDisplayAttributeInfo* info) {
  com::GUID guid;
  ASSERT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid, kComposingAttributeGuid);
  TF_DISPLAYATTRIBUTE value = garbage_attribute();
  ASSERT_EQ(info->GetAttributeInfo(&value), S_OK);
  expect_same_attribute(value, composing_attribute_default());
}

ComPtr<ITfDisplayAttributeInfo> composing_attribute() {
  ComPtr<ITfDisplayAttributeInfo> info;
  // EXPECT, as ASSERT cannot stand in a function that returns a value. On failure the pointer may
  // be empty, so callers check it before use.
  EXPECT_EQ(GetDisplayAttributeInfo(kComposingAttributeGuid, info.put()), S_OK);
  return info;
}

ComPtr<IEnumTfDisplayAttributeInfo> fresh_enumerator() {
  ComPtr<IEnumTfDisplayAttributeInfo> enumerator;
  EXPECT_EQ(EnumDisplayAttributeInfo(enumerator.put()), S_OK);
  return enumerator;
}

TEST_F(DisplayAttributes, TheGuidAndTheDefaultValueAreTheComposingUnderline) {
  const ComPtr<ITfDisplayAttributeInfo> info = composing_attribute();
  ASSERT_TRUE(info);
  com::GUID guid;
  ASSERT_EQ(info->GetGUID(&guid), S_OK);
  // Written out as text and not compared with the constant, so a change to the constant fails
  // here.
  EXPECT_EQ(com::guid_utf8(guid), "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930201}");

  TF_DISPLAYATTRIBUTE value = garbage_attribute();
  ASSERT_EQ(info->GetAttributeInfo(&value), S_OK);
  EXPECT_EQ(value.crText.type, tsf::TF_CT_NONE);
  EXPECT_EQ(value.crText.nIndex, 0);
  EXPECT_EQ(value.crBk.type, tsf::TF_CT_NONE);
  EXPECT_EQ(value.crBk.nIndex, 0);
  EXPECT_EQ(value.lsStyle, tsf::TF_LS_SOLID);
  EXPECT_EQ(value.fBoldLine, com::FALSE);
  EXPECT_EQ(value.crLine.type, tsf::TF_CT_SYSCOLOR);
  EXPECT_EQ(value.crLine.nIndex, 8);  // COLOR_WINDOWTEXT
  EXPECT_EQ(value.bAttr, tsf::TF_ATTR_INPUT);
}

TEST_F(DisplayAttributes, TheDescriptionIsANewBstrEachTime) {
  const ComPtr<ITfDisplayAttributeInfo> info = composing_attribute();
  ASSERT_TRUE(info);
  com::BSTR first = nullptr;
  com::BSTR second = nullptr;
  ASSERT_EQ(info->GetDescription(&first), S_OK);
  ASSERT_EQ(info->GetDescription(&second), S_OK);
  EXPECT_NE(first, second);  // each caller frees its own
  EXPECT_EQ(com::SysStringLen(first), 14U);
  EXPECT_EQ(std::u16string(first, com::SysStringLen(first)), u"Tavn Type 正在输入");
  com::SysFreeString(first);
  // Read after the first string was freed, so the two must not share memory.
  EXPECT_EQ(std::u16string(second), u"Tavn Type 正在输入");
  com::SysFreeString(second);
}

// An attribute object keeps its own value. Changing one must reach neither an object made later by
// GetDisplayAttributeInfo nor one from an enumerator, and Reset brings the changed one back to the
// default.
TEST_F(DisplayAttributes, SetAttributeInfoChangesOnlyThatObject) {
  TF_DISPLAYATTRIBUTE red_squiggle = composing_attribute_default();
  red_squiggle.crText.type = tsf::TF_CT_COLORREF;
  red_squiggle.crText.cr = 0x0000FF;
  red_squiggle.lsStyle = tsf::TF_LS_SQUIGGLE;
  red_squiggle.fBoldLine = com::TRUE;
  red_squiggle.bAttr = tsf::TF_ATTR_TARGET_CONVERTED;

  const ComPtr<ITfDisplayAttributeInfo> changed = composing_attribute();
  ASSERT_TRUE(changed);
  ASSERT_EQ(changed->SetAttributeInfo(&red_squiggle), S_OK);
  TF_DISPLAYATTRIBUTE read = garbage_attribute();
  ASSERT_EQ(changed->GetAttributeInfo(&read), S_OK);
  expect_same_attribute(read, red_squiggle);

  // Handed out after the change, by either way in.
  const ComPtr<ITfDisplayAttributeInfo> later = composing_attribute();
  ASSERT_TRUE(later);
  expect_fresh_composing_attribute(later.get());
  ComPtr<ITfDisplayAttributeInfo> enumerated;
  // The enumerator is a temporary, released at the end of this statement; the attribute it gave
  // out has to live on without it.
  ASSERT_EQ(fresh_enumerator()->Next(1, enumerated.put(), nullptr), S_OK);
  expect_fresh_composing_attribute(enumerated.get());

  ASSERT_EQ(changed->Reset(), S_OK);
  expect_fresh_composing_attribute(changed.get());
}

TEST_F(DisplayAttributes, AnotherGuidGivesInvalidArgAndANullObject) {
  // Only the last byte differs from the composing attribute's GUID, so a comparison that stops
  // short of it is caught.
  const com::GUID last_digit_differs{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x02, 0x02}};
  // An address that is never followed. As it is not null, a null afterwards shows that the refused
  // call wrote the out pointer.
  ITfDisplayAttributeInfo* const not_written = reinterpret_cast<ITfDisplayAttributeInfo*>(0x1000);
  for (const com::GUID& guid : {last_digit_differs, tsf::IID_ITfDisplayAttributeInfo, com::GUID{}}) {
    SCOPED_TRACE(com::guid_utf8(guid));
    ITfDisplayAttributeInfo* out = not_written;
    EXPECT_EQ(GetDisplayAttributeInfo(guid, &out), com::E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(live_object_count(), objects_before_);
}

// What a step does to the current enumerator. The two Next variants leave out one pointer each;
// Clone goes on with the copy, BackToOriginal with the first enumerator.
enum class Op { Next, NextWithoutFetched, NextIntoNull, Skip, Reset, Clone, BackToOriginal };

// The defaults let {Op::Reset} or {Op::Clone} stand alone.
struct Step {
  Op op;
  ULONG count = 0;
  HRESULT result = S_OK;
  ULONG fetched = 0;  // Next: the objects that must come out
};

struct EnumeratorCase {
  const char* name;
  std::vector<Step> steps;
};

// Runs one Next step on enumerator; every object produced is checked and released here.
void run_next(IEnumTfDisplayAttributeInfo* enumerator, const Step& step) {
  // All null to begin with, so a slot that is not null afterwards was filled by Next and holds a
  // reference to give back.
  std::array<ITfDisplayAttributeInfo*, 4> slots{};
  // Next is told count, so more than four would let it write past the array.
  ASSERT_LE(step.count, slots.size());
  // No step expects 99, so a number left unwritten cannot pass.
  ULONG fetched = 99;
  ITfDisplayAttributeInfo** const array = step.op == Op::NextIntoNull ? nullptr : slots.data();
  ULONG* const fetched_out = step.op == Op::NextWithoutFetched ? nullptr : &fetched;
  EXPECT_EQ(enumerator->Next(step.count, array, fetched_out), step.result);
  std::vector<ComPtr<ITfDisplayAttributeInfo>> produced;
  for (ITfDisplayAttributeInfo* slot : slots) {
    if (slot != nullptr) produced.push_back(ComPtr<ITfDisplayAttributeInfo>::adopt(slot));
  }
  EXPECT_EQ(produced.size(), step.fetched);
  // NextWithoutFetched never passes the variable, and a refused null array has no number demanded
  // of it.
  if (step.op == Op::Next) {
    EXPECT_EQ(fetched, step.fetched);
  }
  for (const auto& info : produced) expect_fresh_composing_attribute(info.get());
}

// Each row is a small program run on a new enumerator, whose position is 0 or 1. S_OK means the
// count was met in full, S_FALSE that the end cut it short: Next 2 gives one object and S_FALSE,
// Next 1 then gives none, and after Reset Next 1 gives one with S_OK. A clone starts at the same
// position but moves by itself, so resetting it leaves the original at the end.
TEST_F(DisplayAttributes, TheEnumeratorWalksItsOneAttribute) {
  const std::vector<EnumeratorCase> cases = {
      {"next two on a fresh enumerator gives one, then none",
       {{Op::Next, 2, S_FALSE, 1}, {Op::Next, 1, S_FALSE, 0}, {Op::Reset}, {Op::Next, 1, S_OK, 1}}},
      {"skip one reaches the end", {{Op::Skip, 1, S_OK}, {Op::Next, 1, S_FALSE, 0}}},
      // A second Skip 1 is S_FALSE only when the first left the position at 1, not past it.
      {"skip two stops at the end",
       {{Op::Skip, 2, S_FALSE}, {Op::Skip, 1, S_FALSE}, {Op::Skip, 0, S_OK}, {Op::Next, 1, S_FALSE, 0},
        {Op::Reset}, {Op::Next, 1, S_OK, 1}}},
      {"a clone at the end yields nothing until reset, and on its own",
       {{Op::Next, 1, S_OK, 1}, {Op::Clone}, {Op::Next, 1, S_FALSE, 0}, {Op::Reset}, {Op::BackToOriginal},
        {Op::Next, 1, S_FALSE, 0}, {Op::Clone}, {Op::Next, 1, S_FALSE, 0}}},
      {"a clone at the start yields the attribute", {{Op::Clone}, {Op::Next, 1, S_OK, 1}, {Op::BackToOriginal},
                                                      {Op::Next, 1, S_OK, 1}}},
      {"next zero fetches nothing and moves nothing", {{Op::Next, 0, S_OK, 0}, {Op::Next, 1, S_OK, 1}}},
      {"next without a fetched number", {{Op::NextWithoutFetched, 1, S_OK, 1}, {Op::NextWithoutFetched, 1, S_FALSE, 0}}},
      {"a null array is refused and moves nothing",
       {{Op::NextIntoNull, 1, com::E_INVALIDARG, 0}, {Op::Next, 1, S_OK, 1}}},
  };
  for (const EnumeratorCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    {
      const ComPtr<IEnumTfDisplayAttributeInfo> original = fresh_enumerator();
      ASSERT_TRUE(original);
      ComPtr<IEnumTfDisplayAttributeInfo> current = original;
      for (std::size_t i = 0; i < test_case.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& step = test_case.steps[i];
        switch (step.op) {
          case Op::Next:
          case Op::NextWithoutFetched:
          case Op::NextIntoNull:
            run_next(current.get(), step);
            break;
          case Op::Skip:
            EXPECT_EQ(current->Skip(step.count), step.result);
            break;
          case Op::Reset:
            EXPECT_EQ(current->Reset(), S_OK);
            break;
          case Op::Clone: {
            ComPtr<IEnumTfDisplayAttributeInfo> clone;
            ASSERT_EQ(current->Clone(clone.put()), S_OK);
            ASSERT_TRUE(clone);
            ASSERT_NE(clone.get(), current.get());
            // Takes a reference of its own, as clone goes at the end of this case, and releases
            // the enumerator used so far.
            current = clone;
            break;
          }
          case Op::BackToOriginal:
            current = original;
            break;
        }
      }
    }
    // The inner block has ended, so the row's enumerators are released; counting here names the
    // row that kept one.
    EXPECT_EQ(live_object_count(), objects_before_);
  }
}

// One of the two classes, as the provider hands it out.
struct ComClass {
  const char* name;
  // Gives a raw pointer with one reference, which the caller must release.
  std::function<com::IUnknown*()> make;
  com::IID own;
  // The other class's interface, which this object must not answer.
  com::IID foreign;
};

std::vector<ComClass> both_classes() {
  return {
      {"composing attribute",
       [] {
         ITfDisplayAttributeInfo* info = nullptr;
         EXPECT_EQ(GetDisplayAttributeInfo(kComposingAttributeGuid, &info), S_OK);
         return static_cast<com::IUnknown*>(info);
       },
       tsf::IID_ITfDisplayAttributeInfo, tsf::IID_IEnumTfDisplayAttributeInfo},
      {"enumerator",
       [] {
         IEnumTfDisplayAttributeInfo* enumerator = nullptr;
         EXPECT_EQ(EnumDisplayAttributeInfo(&enumerator), S_OK);
         return static_cast<com::IUnknown*>(enumerator);
       },
       tsf::IID_IEnumTfDisplayAttributeInfo, tsf::IID_ITfDisplayAttributeInfo},
  };
}

// Raw pointers keep the counts exact: one from the maker, two after AddRef. The module has to stay
// loaded while an object lives, so can_unload_now answers S_FALSE meanwhile. After the Release
// that returns 0 the pointer is dead, and only the module's count is read.
TEST_F(DisplayAttributes, EachObjectLivesUntilItsLastReleaseAndCountsForTheModule) {
  for (const ComClass& com_class : both_classes()) {
    SCOPED_TRACE(com_class.name);
    com::IUnknown* object = com_class.make();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(live_object_count(), objects_before_ + 1);
    EXPECT_EQ(can_unload_now(), S_FALSE);
    EXPECT_EQ(object->AddRef(), 2U);
    EXPECT_EQ(object->Release(), 1U);
    EXPECT_EQ(live_object_count(), objects_before_ + 1);
    EXPECT_EQ(object->Release(), 0U);
    EXPECT_EQ(live_object_count(), objects_before_);
  }
}

TEST_F(DisplayAttributes, QueryInterfaceAnswersIUnknownAndItsOwnInterfaceOnly) {
  for (const ComClass& com_class : both_classes()) {
    SCOPED_TRACE(com_class.name);
    com::IUnknown* object = com_class.make();
    ASSERT_NE(object, nullptr);
    for (const com::IID& iid : {com::IID_IUnknown, com_class.own}) {
      SCOPED_TRACE(com::guid_utf8(iid));
      void* out = nullptr;
      ASSERT_EQ(object->QueryInterface(iid, &out), S_OK);
      // For IUnknown, COM demands the same address each time, as it serves as the object's
      // identity; here the object's own interface shares that address.
      EXPECT_EQ(out, object);
      EXPECT_EQ(object->Release(), 1U);  // the answer carried a reference of its own
    }
    for (const com::IID& iid : {com_class.foreign, tsf::IID_ITfDisplayAttributeProvider, com::IID_IClassFactory}) {
      SCOPED_TRACE(com::guid_utf8(iid));
      // Starts as a valid pointer, so the null below was written by the refused query.
      void* out = object;
      EXPECT_EQ(object->QueryInterface(iid, &out), com::E_NOINTERFACE);
      EXPECT_EQ(out, nullptr);
    }
    // Zero here also shows that no refused query left a reference behind.
    EXPECT_EQ(object->Release(), 0U);
  }
}

// A null pointer gives E_INVALIDARG both from the objects' methods and from the two functions that
// hand objects out. The calls sit in a table as lambdas, so a failure names its call.
TEST_F(DisplayAttributes, ANullPointerIsRefusedByEveryMethod) {
  const ComPtr<ITfDisplayAttributeInfo> info = composing_attribute();
  const ComPtr<IEnumTfDisplayAttributeInfo> enumerator = fresh_enumerator();
  ASSERT_TRUE(info);
  ASSERT_TRUE(enumerator);
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
      {"GetGUID", [&] { return info->GetGUID(nullptr); }},
      {"GetDescription", [&] { return info->GetDescription(nullptr); }},
      {"GetAttributeInfo", [&] { return info->GetAttributeInfo(nullptr); }},
      {"SetAttributeInfo", [&] { return info->SetAttributeInfo(nullptr); }},
      {"attribute QueryInterface", [&] { return info->QueryInterface(com::IID_IUnknown, nullptr); }},
      {"Clone", [&] { return enumerator->Clone(nullptr); }},
      {"enumerator QueryInterface", [&] { return enumerator->QueryInterface(com::IID_IUnknown, nullptr); }},
      {"EnumDisplayAttributeInfo", [] { return EnumDisplayAttributeInfo(nullptr); }},
      {"GetDisplayAttributeInfo", [] { return GetDisplayAttributeInfo(kComposingAttributeGuid, nullptr); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), com::E_INVALIDARG) << name;
  expect_fresh_composing_attribute(info.get());  // the refused Set changed nothing
}

}  // namespace
}  // namespace tavn::tip
