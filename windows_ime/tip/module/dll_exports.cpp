// SPDX-License-Identifier: Apache-2.0
// The module's entry points: what the loader runs when it maps the module, and the four exports
// the framework and the installer look up by name.
#include "class_factory.h"
#include "module_counts.h"
#include "module_path.h"
#include "platform/registry.h"
#include "platform/module_file.h"
#include "server_registration.h"

namespace {

// Where the module lies is learned from an address inside it, kept as it is mapped.
[[gnu::constructor]] void module_attach() { tavn::tip::set_module_address(reinterpret_cast<const void*>(&module_attach)); }

// The registry's memo and cache would outlive an unloaded module unreachable. Nothing of the
// module runs once it is being unloaded.
[[gnu::destructor]] void module_detach() { tavn::release_registry_memory(); }

}  // namespace

#define TAVN_EXPORT extern "C" [[gnu::visibility("default")]]

TAVN_EXPORT tavn::com::HRESULT DllGetClassObject(const tavn::com::CLSID& clsid, const tavn::com::IID& iid, void** out) {
  return tavn::tip::get_class_object(clsid, iid, out);
}

TAVN_EXPORT tavn::com::HRESULT DllCanUnloadNow() { return tavn::tip::can_unload_now(); }

TAVN_EXPORT tavn::com::HRESULT DllRegisterServer() { return tavn::tip::register_server(tavn::tip::moduleFilePath()); }

TAVN_EXPORT tavn::com::HRESULT DllUnregisterServer() { return tavn::tip::unregister_server(); }
