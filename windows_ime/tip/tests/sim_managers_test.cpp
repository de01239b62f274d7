// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <optional>

#include "sim/host.h"

namespace tavn::sim {
namespace {

// Exercises the category and profile managers through COM class creation, the way a client reaches
// them. A SimHost must be alive and have the manager switched on for a creation to succeed. Two
// manager instances answer from one shared table of GUID atoms, while the active profile is put on
// the host directly and read back through COM.
constexpr GUID kFirst{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x02, 0x01}};
constexpr GUID kSecond{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x02, 0x02}};
constexpr GUID kProfile{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x01, 0x06}};

// outer stays null unless a test wants to ask for aggregation; out.put() gives CoCreateInstance
// the slot to fill.
template <class Interface>
HRESULT create(const CLSID& clsid, const IID& iid, ComPtr<Interface>& out, IUnknown* outer = nullptr) {
  return com::CoCreateInstance(clsid, outer, com::CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(out.put()));
}

TEST(SimManagers, CategoryAtomsAreNonZeroStableSharedByEveryManagerAndReversible) {
  SimHost host;
  ComPtr<tsf::ITfCategoryMgr> first;
  ComPtr<tsf::ITfCategoryMgr> second;
  ASSERT_EQ(create(tsf::CLSID_TF_CategoryMgr, tsf::IID_ITfCategoryMgr, first), com::S_OK);
  ASSERT_EQ(create(tsf::CLSID_TF_CategoryMgr, tsf::IID_ITfCategoryMgr, second), com::S_OK);
  EXPECT_NE(first.get(), second.get());

  TfGuidAtom a = 0;
  TfGuidAtom again = 0;
  TfGuidAtom b = 0;
  // kFirst is registered through both instances, so equal atoms show that the table belongs to
  // neither of them alone.
  ASSERT_EQ(first->RegisterGUID(kFirst, &a), com::S_OK);
  ASSERT_EQ(second->RegisterGUID(kFirst, &again), com::S_OK);
  ASSERT_EQ(first->RegisterGUID(kSecond, &b), com::S_OK);
  EXPECT_NE(a, tsf::TF_INVALID_GUIDATOM);
  EXPECT_EQ(again, a);
  EXPECT_NE(b, a);
  EXPECT_NE(b, tsf::TF_INVALID_GUIDATOM);

  GUID back;
  ASSERT_EQ(second->GetGUID(b, &back), com::S_OK);
  EXPECT_EQ(back, kSecond);
  // The test registers two GUIDs, so b + 100 is a nonzero atom that stands for nothing and must
  // fail like the invalid atom.
  EXPECT_EQ(second->GetGUID(b + 100, &back), com::E_INVALIDARG);
  EXPECT_EQ(second->GetGUID(tsf::TF_INVALID_GUIDATOM, &back), com::E_INVALIDARG);
  EXPECT_EQ(first->RegisterGUID(kFirst, nullptr), com::E_INVALIDARG);
}

TEST(SimManagers, TheActiveKeyboardProfileIsTheOneTheTestSet) {
  SimHost host;
  ComPtr<tsf::ITfInputProcessorProfileMgr> profiles;
  ASSERT_EQ(create(tsf::CLSID_TF_InputProcessorProfiles, tsf::IID_ITfInputProcessorProfileMgr, profiles), com::S_OK);
  tsf::TF_INPUTPROCESSORPROFILE got;
  // With no profile set the answer is E_FAIL, which must come back after clear_active_profile; a
  // GUID that is no known category gives E_INVALIDARG even while a profile is set.
  EXPECT_EQ(profiles->GetActiveProfile(tsf::GUID_TFCAT_TIP_KEYBOARD, &got), com::E_FAIL);

  tsf::TF_INPUTPROCESSORPROFILE set;
  set.dwProfileType = tsf::TF_PROFILETYPE_INPUTPROCESSOR;
  set.langid = 0x0804;
  set.clsid = kTavnTipClsid;
  set.guidProfile = kProfile;
  set.catid = tsf::GUID_TFCAT_TIP_KEYBOARD;
  set.dwFlags = tsf::TF_IPSINK_FLAG_ACTIVE;
  host.set_active_profile(set);
  ASSERT_EQ(profiles->GetActiveProfile(tsf::GUID_TFCAT_TIP_KEYBOARD, &got), com::S_OK);
  EXPECT_EQ(got.dwProfileType, set.dwProfileType);
  EXPECT_EQ(got.langid, set.langid);
  EXPECT_EQ(got.clsid, set.clsid);
  EXPECT_EQ(got.guidProfile, set.guidProfile);
  EXPECT_EQ(got.catid, set.catid);
  EXPECT_EQ(got.dwFlags, set.dwFlags);
  EXPECT_EQ(profiles->GetActiveProfile(kFirst, &got), com::E_INVALIDARG);

  host.clear_active_profile();
  EXPECT_EQ(profiles->GetActiveProfile(tsf::GUID_TFCAT_TIP_KEYBOARD, &got), com::E_FAIL);
}

TEST(SimManagers, AnAbsentManagerIsNotRegisteredAndNoneOutlivesTheHost) {
  struct Case {
    CLSID clsid;
    IID iid;
    // The pointer to the host's setter lets the same steps run for either manager.
    void (SimHost::*set_present)(bool);
  };
  for (const Case& c : {Case{tsf::CLSID_TF_CategoryMgr, tsf::IID_ITfCategoryMgr, &SimHost::set_category_mgr_present},
                        Case{tsf::CLSID_TF_InputProcessorProfiles, tsf::IID_ITfInputProcessorProfileMgr,
                             &SimHost::set_profile_mgr_present}}) {
    // Declared outside the host's block so that it can take the result of the creation tried after
    // the host is destroyed.
    ComPtr<IUnknown> made;
    {
      SimHost host;
      ASSERT_EQ(create(c.clsid, c.iid, made), com::S_OK);
      (host.*c.set_present)(false);
      EXPECT_EQ(create(c.clsid, c.iid, made), com::REGDB_E_CLASSNOTREG);
      EXPECT_EQ(made.get(), nullptr);
      (host.*c.set_present)(true);
      EXPECT_EQ(create(c.clsid, c.iid, made), com::S_OK);
      // Here the class is registered again, so the refusal comes from the non-null outer; on the
      // next line it comes from asking for an interface that neither manager has.
      EXPECT_EQ(create(c.clsid, c.iid, made, made.get()), com::CLASS_E_NOAGGREGATION);
      EXPECT_EQ(create(c.clsid, tsf::IID_ITfContext, made), com::E_NOINTERFACE);
    }
    EXPECT_EQ(create(c.clsid, c.iid, made), com::REGDB_E_CLASSNOTREG);
  }
}

}  // namespace
}  // namespace tavn::sim
