// SPDX-License-Identifier: Apache-2.0
// The simulated UI element manager: what it keeps, what it refuses, and how an application that
// draws candidate lists answers a text service.
#include <gtest/gtest.h>

#include <set>

#include "sim/host.h"

namespace tavn::sim {
namespace {

// An element that is no candidate list: only ITfUIElement.
class PlainElement final : public ComObject<tsf::ITfUIElement> {
 public:
  // The constructor is private, so elements are made on the heap and owned through a counted
  // pointer from the start.
  static ComPtr<PlainElement> create() { return ComPtr<PlainElement>::adopt(new PlainElement()); }
  // Offers no candidate list interface, which is how the manager can tell this element from a
  // list.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfUIElement) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfUIElement*>(this), out);
  }
  // Nulls the string before refusing, so a caller that frees it regardless has nothing to free.
  HRESULT GetDescription(com::BSTR* description) override {
    *description = nullptr;
    return com::E_NOTIMPL;
  }
  HRESULT GetGUID(GUID*) override { return com::E_NOTIMPL; }
  HRESULT Show(BOOL) override { return com::S_OK; }
  HRESULT IsShown(BOOL* shown) override {
    *shown = com::FALSE;
    return com::S_OK;
  }

 private:
  PlainElement() = default;
};

// Asks the thread manager anew each time, so the result follows whether the manager is set present
// at that moment; test it before use.
ComPtr<tsf::ITfUIElementMgr> manager_of(SimHost& host) {
  return ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<tsf::ITfUIElementMgr>(tsf::IID_ITfUIElementMgr);
}

TEST(SimUiElements, RefusesNullArgumentsAndIdsNotBegun) {
  SimHost host;
  const ComPtr<tsf::ITfUIElementMgr> manager = manager_of(host);
  ASSERT_TRUE(manager);
  const ComPtr<PlainElement> element = PlainElement::create();
  // Both outputs are valid, so each refused begin below has exactly one null argument to blame.
  BOOL show = com::TRUE;
  DWORD id = 0;
  EXPECT_EQ(manager->BeginUIElement(nullptr, &show, &id), com::E_INVALIDARG);
  EXPECT_EQ(manager->BeginUIElement(element.get(), nullptr, &id), com::E_INVALIDARG);
  EXPECT_EQ(manager->BeginUIElement(element.get(), &show, nullptr), com::E_INVALIDARG);
  // Refused begins are not counted.
  EXPECT_EQ(host.ui_elements().begin_count(), 0);
  tsf::ITfUIElement* out = nullptr;
  EXPECT_EQ(manager->GetUIElement(1, nullptr), com::E_INVALIDARG);
  // Nothing has been begun, so 1 is as unknown as 0 and the invalid id.
  for (const DWORD unknown : {0U, 1U, kInvalidUiElementId}) {
    EXPECT_EQ(manager->UpdateUIElement(unknown), com::E_INVALIDARG) << unknown;
    EXPECT_EQ(manager->EndUIElement(unknown), com::E_INVALIDARG) << unknown;
    EXPECT_EQ(manager->GetUIElement(unknown, &out), com::E_INVALIDARG) << unknown;
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(manager->EnumUIElements(nullptr), com::E_INVALIDARG);
  tsf::IEnumTfUIElements* enumerator = nullptr;
  // Enumeration is not offered, but a null argument is still reported first.
  EXPECT_EQ(manager->EnumUIElements(&enumerator), com::E_NOTIMPL);
  // Neither count can be negative, so a sum of 0 means that no refused update or end was counted.
  EXPECT_EQ(host.ui_elements().update_count() + host.ui_elements().end_count(), 0);
}

TEST(SimUiElements, KeepsEachBegunElementUnderItsOwnIdUntilItEnds) {
  SimHost host;
  const ComPtr<tsf::ITfUIElementMgr> manager = manager_of(host);
  // A plain element is shown by its text service even when the application draws candidate lists.
  host.ui_elements().set_host_draws_candidates(true);
  const ComPtr<PlainElement> first = PlainElement::create();
  const ComPtr<PlainElement> second = PlainElement::create();
  // A baseline to compare with, so the checks below speak of references gained and lost, not of
  // fixed numbers.
  const ULONG references = first->reference_count();
  std::set<DWORD> ids;
  for (PlainElement* element : {first.get(), second.get()}) {
    BOOL show = com::TRUE;
    // Starts as the invalid id, so the check below fails if the call succeeds without writing one.
    DWORD id = kInvalidUiElementId;
    ASSERT_EQ(manager->BeginUIElement(element, &show, &id), com::S_OK);
    EXPECT_EQ(show, com::TRUE);
    EXPECT_NE(id, kInvalidUiElementId);
    ids.insert(id);
  }
  ASSERT_EQ(ids.size(), 2U);
  EXPECT_EQ(first->reference_count(), references + 1) << "the manager holds it";
  EXPECT_EQ(host.ui_elements().current(), std::nullopt) << "no candidate list among them";
  // The set is sorted, so this is the smaller id. It stands for the first element because ids rise
  // in the order of the begins, which the pointer comparison below confirms.
  const DWORD first_id = *ids.begin();
  tsf::ITfUIElement* got = nullptr;
  ASSERT_EQ(manager->GetUIElement(first_id, &got), com::S_OK);
  EXPECT_EQ(got, static_cast<tsf::ITfUIElement*>(first.get()));
  // GetUIElement hands out a reference of its own. Without this release the count after the end
  // would be one above the baseline.
  got->Release();
  EXPECT_EQ(manager->UpdateUIElement(first_id), com::S_OK);
  EXPECT_EQ(manager->EndUIElement(first_id), com::S_OK);
  EXPECT_EQ(first->reference_count(), references);
  EXPECT_EQ(manager->EndUIElement(first_id), com::E_INVALIDARG) << "ended once";
  EXPECT_EQ(host.ui_elements().begin_count(), 2);
  EXPECT_EQ(host.ui_elements().update_count(), 1);
  EXPECT_EQ(host.ui_elements().end_count(), 1);
  // Two begun and one ended leaves one, the second element.
  EXPECT_EQ(host.ui_elements().begun_count(), 1U);

  // A failure scripted for the next begin keeps nothing, once.
  host.ui_elements().fail_next_begin(com::E_OUTOFMEMORY);
  BOOL show = com::TRUE;
  DWORD id = 0;
  EXPECT_EQ(manager->BeginUIElement(first.get(), &show, &id), com::E_OUTOFMEMORY);
  EXPECT_EQ(id, kInvalidUiElementId);
  // The failed begin may not hold on to the element.
  EXPECT_EQ(first->reference_count(), references);
  // The failure is used up, and the ended element can be begun again. The manager now holds both
  // elements, so the release below has two to let go of.
  EXPECT_EQ(manager->BeginUIElement(first.get(), &show, &id), com::S_OK);

  // The thread's framework going lets go of them all.
  host.ui_elements().release_all();
  EXPECT_EQ(first->reference_count(), references);
  EXPECT_EQ(second->reference_count(), references);
}

TEST(SimUiElements, AnAbsentManagerIsNoInterfaceOfTheThreadManager) {
  SimHost host;
  host.ui_elements().set_present(false);
  // Non-null at first, so the refused query has to clear it.
  void* out = &host;
  EXPECT_EQ(host.thread_mgr()->QueryInterface(tsf::IID_ITfUIElementMgr, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // Presence can be switched back on, and a new query finds the manager again.
  host.ui_elements().set_present(true);
  EXPECT_TRUE(manager_of(host));
}

}  // namespace
}  // namespace tavn::sim
