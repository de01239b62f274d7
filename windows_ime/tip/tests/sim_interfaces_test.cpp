// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/input_scopes.h"
#include "sim/ranges.h"
#include "tip/tsf/ui_element.h"

namespace tavn::sim {
namespace {

// What each object of the host answers QueryInterface for; every other interface of the
// declarations is refused.
TEST(SimInterfaces, EveryObjectAnswersExactlyItsOwnInterfacesAndRefusesANullOut) {
  // The host and the owning pointers after it live to the end of the test; the table below only
  // borrows from them.
  SimHost host;
  const ComPtr<SimContext> context = host.focus_new_document(u"text");
  ComPtr<IUnknown> category_mgr;
  ComPtr<IUnknown> profile_mgr;
  ASSERT_EQ(com::CoCreateInstance(tsf::CLSID_TF_CategoryMgr, nullptr, com::CLSCTX_INPROC_SERVER, com::IID_IUnknown,
                                  reinterpret_cast<void**>(category_mgr.put())),
            com::S_OK);
  ASSERT_EQ(com::CoCreateInstance(tsf::CLSID_TF_InputProcessorProfiles, nullptr, com::CLSCTX_INPROC_SERVER,
                                  com::IID_IUnknown, reinterpret_cast<void**>(profile_mgr.put())),
            com::S_OK);
  const ComPtr<IUnknown> range = ComPtr<IUnknown>::adopt(static_cast<tsf::ITfRange*>(
      SimRange::create(*context, Anchors{}).detach()));
  // The creator passed in always fails, which does not matter here: the test asks the factory for
  // interfaces and never for an instance.
  const ComPtr<ClassFactory> factory = ClassFactory::create([](const IID&, void**) { return com::E_FAIL; });
  // These two are created directly, so the context needs no declared scopes for them to exist.
  const ComPtr<SimInputScopeProperty> property = SimInputScopeProperty::create(*context);
  const ComPtr<SimInputScope> input_scope = SimInputScope::create({}, context->input_scopes().behaviour());

  // Only what is listed here is asked for, so an interface added to an object is checked only if
  // it stands both here and in that object's row. Five entries, such as ITfEditSession and
  // ITfUIElement, are in no row and must be refused by every object.
  const IID every[] = {com::IID_IUnknown, tsf::IID_ITfThreadMgr, tsf::IID_ITfSource, tsf::IID_ITfCompartmentMgr,
                       tsf::IID_ITfKeystrokeMgr, tsf::IID_ITfCompartment, tsf::IID_ITfDocumentMgr,
                       tsf::IID_ITfContext, tsf::IID_ITfRange, tsf::IID_ITfCategoryMgr,
                       tsf::IID_ITfInputProcessorProfileMgr, com::IID_IClassFactory, tsf::IID_ITfEditSession,
                       tsf::IID_ITfThreadMgrEventSink, tsf::IID_ITfContextView, tsf::IID_ITfReadOnlyProperty,
                       tsf::IID_ITfInputScope, tsf::IID_ITfTextLayoutSink, tsf::IID_ITfUIElementMgr,
                       tsf::IID_ITfUIElement, tsf::IID_ITfCandidateListUIElement};
  struct Case {
    std::string name;
    // Borrowed, with no reference taken. Where the row casts to one interface first, the cast
    // names the base through which IUnknown is reached, since a class with several interfaces has
    // one IUnknown in each.
    IUnknown* object;
    std::vector<IID> answered;
  };
  // Of the 21 interfaces asked for, the compartment, for example, has to answer its 3 and refuse
  // the other 18.
  const Case cases[] = {
      {"thread manager", static_cast<tsf::ITfThreadMgr*>(host.thread_mgr()),
       {com::IID_IUnknown, tsf::IID_ITfThreadMgr, tsf::IID_ITfSource, tsf::IID_ITfCompartmentMgr,
        tsf::IID_ITfKeystrokeMgr, tsf::IID_ITfUIElementMgr}},
      {"compartment", static_cast<tsf::ITfCompartment*>(&host.open_close_compartment()),
       {com::IID_IUnknown, tsf::IID_ITfCompartment, tsf::IID_ITfSource}},
      {"document manager", context->document(), {com::IID_IUnknown, tsf::IID_ITfDocumentMgr}},
      {"context", static_cast<tsf::ITfContext*>(context.get()),
       {com::IID_IUnknown, tsf::IID_ITfContext, tsf::IID_ITfSource}},
      {"view", static_cast<tsf::ITfContextView*>(&context->view()), {com::IID_IUnknown, tsf::IID_ITfContextView}},
      {"input scope property", static_cast<tsf::ITfReadOnlyProperty*>(property.get()),
       {com::IID_IUnknown, tsf::IID_ITfReadOnlyProperty}},
      {"input scope", static_cast<tsf::ITfInputScope*>(input_scope.get()), {com::IID_IUnknown, tsf::IID_ITfInputScope}},
      {"range", range.get(), {com::IID_IUnknown, tsf::IID_ITfRange}},
      {"category manager", category_mgr.get(), {com::IID_IUnknown, tsf::IID_ITfCategoryMgr}},
      {"profile manager", profile_mgr.get(), {com::IID_IUnknown, tsf::IID_ITfInputProcessorProfileMgr}},
      {"class factory", static_cast<com::IClassFactory*>(factory.get()), {com::IID_IUnknown, com::IID_IClassFactory}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* identity = nullptr;
    ASSERT_EQ(c.object->QueryInterface(com::IID_IUnknown, &identity), com::S_OK);
    // The reference is returned at once and the pointer kept only to compare with; the owner above
    // keeps the object alive.
    static_cast<IUnknown*>(identity)->Release();
    for (const IID& iid : every) {
      const bool answers = std::find(c.answered.begin(), c.answered.end(), iid) != c.answered.end();
      // Starts as some pointer that is not null, so a refusal that leaves it untouched is noticed.
      void* out = &identity;
      const HRESULT status = c.object->QueryInterface(iid, &out);
      EXPECT_EQ(status, answers ? com::S_OK : com::E_NOINTERFACE) << com::guid_utf8(iid);
      if (!answers) {
        EXPECT_EQ(out, nullptr);
        continue;
      }
      // Every interface leads back to the same identity.
      auto* answered = static_cast<IUnknown*>(out);
      // Pointers to different interfaces of one object may differ, so they are not compared
      // themselves: COM identity is defined by what a query for IUnknown returns.
      void* back = nullptr;
      ASSERT_EQ(answered->QueryInterface(com::IID_IUnknown, &back), com::S_OK);
      EXPECT_EQ(back, identity);
      static_cast<IUnknown*>(back)->Release();
      // Both successful queries added a reference. Each is given back, so the counts are the same
      // after every turn.
      answered->Release();
    }
    // The null out is tried with IUnknown, which every object answers, so the refusal can only be
    // about the pointer.
    EXPECT_EQ(c.object->QueryInterface(com::IID_IUnknown, nullptr), com::E_INVALIDARG);
  }
}

}  // namespace
}  // namespace tavn::sim
