// SPDX-License-Identifier: Apache-2.0
// The shared object as the framework sees it: its exports, its class object and when it may go.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "tip/com/com_ptr.h"
#include "tip/tsf/text_input_processor.h"
#include "tip/tsf/tsf_guids.h"
#include "tip_ids.h"
#include "tip_module.h"

namespace tavn::tip {
namespace {


// A stand-in outer object: aggregation is refused before anything asks it for anything.
struct OuterUnknown final : com::IUnknown {
  com::HRESULT QueryInterface(const com::IID&, void**) override { return com::E_NOINTERFACE; }
  // Fixed counts suit an object on the test's stack: no Release may delete it.
  com::ULONG AddRef() override { return 2; }
  com::ULONG Release() override { return 1; }
};

// The returned pointer owns a reference, and a live factory itself keeps the module loaded.
// Callers must let it go before expecting can_unload_now to return S_OK. A failed request is
// reported here and leaves the pointer for the caller to check.
com::ComPtr<com::IClassFactory> factory_of(const sim::TextServiceModule& module) {
  com::ComPtr<com::IClassFactory> factory;
  EXPECT_EQ(module.get_class_object(kTextServiceClsid, com::IID_IClassFactory, reinterpret_cast<void**>(factory.put())),
            com::S_OK);
  return factory;
}

TEST(ModuleExports, TheSharedObjectExportsTheFourEntryPointsAndNothingElse) {
  // The deleter closes the pipe on every way out of the test, and is not called when popen
  // returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> listing(::popen("nm -D --defined-only " TAVN_TIP_MODULE, "r"), ::pclose);
  ASSERT_NE(listing, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, listing.get()) != nullptr) {
    std::istringstream fields(line);
    std::string address, kind, name;
    // A defined symbol's line has three fields, such as an address, T and DllCanUnloadNow. Lines
    // with fewer are passed over, and the set makes nm's order irrelevant.
    if (fields >> address >> kind >> name) names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                          "DllUnregisterServer"}));
}

TEST(ModuleExports, OnlyTheTextServicesClassIsServedAndANullOutIsRefused) {
  auto module = testing::open_built_module();
  ASSERT_TRUE(module.has_value());
  // Starts out non-null, so the check below proves that the failing call cleared it.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(module->get_class_object(tsf::CLSID_TF_CategoryMgr, com::IID_IClassFactory, &out),
            com::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(module->get_class_object(kTextServiceClsid, com::IID_IClassFactory, nullptr), com::E_INVALIDARG);
  // Set again because the first call left it null, which would make the next check pass by itself.
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(module->get_class_object(kTextServiceClsid, tsf::IID_ITfContext, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The refused requests left no class object alive.
  EXPECT_EQ(module->can_unload_now(), com::S_OK);
}

TEST(ModuleExports, ServerLocksKeepTheModuleUntilTheLastUnlockAndAnExtraUnlockStillCountsAsUnlocked) {
  auto module = testing::open_built_module();
  ASSERT_TRUE(module.has_value());
  com::ComPtr<com::IClassFactory> factory = factory_of(*module);
  ASSERT_TRUE(factory);
  EXPECT_EQ(module->can_unload_now(), com::S_FALSE);  // the factory itself is alive
  EXPECT_EQ(factory->LockServer(com::TRUE), com::S_OK);
  EXPECT_EQ(factory->LockServer(com::TRUE), com::S_OK);
  factory.reset();
  // This temporary factory is gone at the end of the statement, so the next check sees only the
  // locks: two taken, one released, one left.
  EXPECT_EQ(factory_of(*module)->LockServer(com::FALSE), com::S_OK);
  EXPECT_EQ(module->can_unload_now(), com::S_FALSE);
  EXPECT_EQ(factory_of(*module)->LockServer(com::FALSE), com::S_OK);
  EXPECT_EQ(module->can_unload_now(), com::S_OK);
  // Takes the lock count below zero, to -1, which must not read as locked.
  EXPECT_EQ(factory_of(*module)->LockServer(com::FALSE), com::S_OK);
  EXPECT_EQ(module->can_unload_now(), com::S_OK);
  // The count belongs to the module, not to a factory, so it would otherwise stay uneven after
  // this test.
  EXPECT_EQ(factory_of(*module)->LockServer(com::TRUE), com::S_OK);  // back to 0
  EXPECT_EQ(module->can_unload_now(), com::S_OK);
}

TEST(ModuleExports, CreateInstanceRefusesAggregationAndUnknownInterfacesLeavingNoObjectBehind) {
  auto module = testing::open_built_module();
  ASSERT_TRUE(module.has_value());
  com::ComPtr<com::IClassFactory> factory = factory_of(*module);
  ASSERT_TRUE(factory);
  OuterUnknown outer;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(&outer, tsf::IID_ITfTextInputProcessorEx, &out), com::CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(nullptr, tsf::IID_ITfContext, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, tsf::IID_ITfTextInputProcessorEx, nullptr), com::E_INVALIDARG);
  // The factory counts as a live object too, so it must go before the check can say anything about
  // leftover services.
  factory.reset();
  EXPECT_EQ(module->can_unload_now(), com::S_OK);  // no text service survived the failed creations

  factory = factory_of(*module);
  com::ComPtr<tsf::ITfTextInputProcessorEx> service;
  EXPECT_EQ(factory->CreateInstance(nullptr, tsf::IID_ITfTextInputProcessorEx, reinterpret_cast<void**>(service.put())),
            com::S_OK);
  // With the factory gone, the service alone has to keep the module loaded; releasing it then
  // allows the unload.
  factory.reset();
  EXPECT_EQ(module->can_unload_now(), com::S_FALSE);
  service.reset();
  EXPECT_EQ(module->can_unload_now(), com::S_OK);
}

}  // namespace
}  // namespace tavn::tip
