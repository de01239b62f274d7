// SPDX-License-Identifier: Apache-2.0
// A reference taken by an address inside a module keeps that module loaded after its loader
// closed it, until the reference is freed; a class's plain procedure is such an address.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/window_system/module_references.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Loads a small shared module, uses its exported function as a window class's procedure, and
// compares the count of references held with whether the module is still loaded. This probe asks
// with RTLD_NOLOAD, which gives a handle only for a module that is already loaded. That handle
// counts as a load of its own, so it is closed at once; otherwise the probe would keep alive what
// it measures. The second test passes addresses that must yield no reference.
bool module_loaded() {
  void* handle = dlopen(TAVN_REFERENCED_MODULE, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) (void)dlclose(handle);
  return handle != nullptr;
}

TEST(ModuleReferences, TheClassProceduresModuleStaysLoadedUntilItsLastReferenceIsFreed) {
  void* loaded = dlopen(TAVN_REFERENCED_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(loaded, nullptr) << dlerror();
  const auto procedure = reinterpret_cast<PlainWindowProc>(dlsym(loaded, "tavn_referenced_module_procedure"));
  ASSERT_NE(procedure, nullptr);
  WindowClass plain;
  plain.name = "ReferencedModuleClass";
  plain.plain_procedure = procedure;
  ASSERT_TRUE(register_class(std::move(plain)));
  CreateWindowParams params;
  params.class_name = "ReferencedModuleClass";
  params.parent = kHwndMessage;
  params.instance = 0x5150;
  const auto window = create_window_ex(params);
  ASSERT_TRUE(window);
  // The module's own procedure answers kWmUser with 77, so this shows that the call reached code
  // inside the module.
  EXPECT_EQ(send_message(*window, kWmUser, 0, 0), 77);
  EXPECT_EQ(get_window_long(*window, WindowLong::Instance), 0x5150);
  EXPECT_EQ(class_procedure_address(*window), reinterpret_cast<const void*>(procedure));

  // The count is compared with this baseline, so the test does not depend on it starting at zero.
  const std::size_t held_before = module_references_held();
  const auto first = module_from_address(class_procedure_address(*window));
  const auto second = module_from_address(class_procedure_address(*window));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(module_references_held(), held_before + 2);
  // Window and class go before the loader's handle is closed, so that afterwards the two
  // references alone decide whether the module stays.
  ASSERT_TRUE(destroy_window(*window));
  ASSERT_TRUE(unregister_class("ReferencedModuleClass"));
  ASSERT_EQ(dlclose(loaded), 0);

  EXPECT_TRUE(module_loaded());
  EXPECT_TRUE(free_library(*first));
  EXPECT_TRUE(module_loaded());
  EXPECT_TRUE(free_library(*second));
  EXPECT_FALSE(module_loaded());
  EXPECT_EQ(module_references_held(), held_before);
  // Each reference is given back once.
  EXPECT_FALSE(free_library(*second));
  EXPECT_EQ(get_last_error(), kErrorInvalidHandle);
}

TEST(ModuleReferences, AnAddressNoSharedObjectHoldsGivesNone) {
  int on_stack = 0;
  const auto closure_class = [] {
    WindowClass closure;
    closure.name = "ClosureClass";
    closure.procedure = [](WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{1}; };
    (void)register_class(std::move(closure));
    CreateWindowParams params;
    params.class_name = "ClosureClass";
    params.parent = kHwndMessage;
    return create_window_ex(params);
  }();
  ASSERT_TRUE(closure_class);
  const struct {
    const char* name;
    const void* address;
  } cases[] = {
      {"the stack", &on_stack},
      {"the program's own code", reinterpret_cast<const void*>(&module_loaded)},
      {"a closure's class", class_procedure_address(*closure_class)},
      {"null", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the error left by the case before would satisfy the check below.
    set_last_error(0);
    EXPECT_FALSE(module_from_address(c.address));
    EXPECT_EQ(get_last_error(), kErrorModNotFound);
  }
  EXPECT_TRUE(destroy_window(*closure_class));
  EXPECT_TRUE(unregister_class("ClosureClass"));
}

}  // namespace
}  // namespace tavn
