// SPDX-License-Identifier: Apache-2.0
#include "sim/module_loader.h"

#include <utility>

#include "sim/platform/dynamic_library.h"

namespace tavn::sim {

namespace {

// Opens a text service module, resolves its four entry points and forwards calls to them until the
// module may be closed. TextServiceModule::open hands out an object only when every export was
// found, so from then on a non-null handle_ implies four usable function pointers, and the
// forwarding methods test nothing else. A move takes handle and pointers together, which leaves
// one owner. Destruction and move assignment both go through close_if_unloadable, which asks the
// module before it closes anything.
template <class Function>
bool find_export(void* handle, const char* name, Function& out) {
  void* symbol = dynamic_symbol(handle, name);
  if (symbol == nullptr) return false;
  out = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

std::expected<TextServiceModule, LoadError> TextServiceModule::open(const std::filesystem::path& path) {
  const std::expected<void*, std::string> opened = open_dynamic_library(path);
  if (!opened) return std::unexpected(LoadError{LoadFailure::CannotOpen, com::E_FAIL, opened.error()});
  void* handle = *opened;
  TextServiceModule module;
  module.path_ = path;
  module.handle_ = handle;
  // All four lookups run while the array is built; the loop then reports the first gap in this
  // order. With DllCanUnloadNow and DllRegisterServer both absent, detail names DllCanUnloadNow.
  const std::pair<const char*, bool> exports[] = {
      {"DllGetClassObject", find_export(handle, "DllGetClassObject", module.get_class_object_)},
      {"DllCanUnloadNow", find_export(handle, "DllCanUnloadNow", module.can_unload_now_)},
      {"DllRegisterServer", find_export(handle, "DllRegisterServer", module.register_server_)},
      {"DllUnregisterServer", find_export(handle, "DllUnregisterServer", module.unregister_server_)},
  };
  for (const auto& [name, found] : exports) {
    // handle_ must be null before the return: the destructor would otherwise call can_unload_now_,
    // which may be the very pointer that was not found.
    if (!found) {
      // Nothing of the module ran: it can go at once.
      close_dynamic_library(std::exchange(module.handle_, nullptr));
      return std::unexpected(LoadError{LoadFailure::MissingExport, com::E_FAIL, name});
    }
  }
  return module;
}

// handle_ starts out null, so the assignment has nothing to close before it takes over other's
// module.
TextServiceModule::TextServiceModule(TextServiceModule&& other) noexcept { *this = std::move(other); }

TextServiceModule& TextServiceModule::operator=(TextServiceModule&& other) noexcept {
  // Without this test a self-move would close the module and then keep pointers into it.
  if (this != &other) {
    (void)close_if_unloadable();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, nullptr);
    get_class_object_ = std::exchange(other.get_class_object_, nullptr);
    can_unload_now_ = std::exchange(other.can_unload_now_, nullptr);
    register_server_ = std::exchange(other.register_server_, nullptr);
    unregister_server_ = std::exchange(other.unregister_server_, nullptr);
  }
  return *this;
}

TextServiceModule::~TextServiceModule() { (void)close_if_unloadable(); }

HRESULT TextServiceModule::get_class_object(const CLSID& clsid, const IID& iid, void** out) const {
  if (handle_ == nullptr) return com::E_UNEXPECTED;
  return get_class_object_(clsid, iid, out);
}

HRESULT TextServiceModule::can_unload_now() const {
  return handle_ != nullptr ? can_unload_now_() : com::S_OK;
}

HRESULT TextServiceModule::register_server() const {
  return handle_ != nullptr ? register_server_() : com::E_UNEXPECTED;
}

HRESULT TextServiceModule::unregister_server() const {
  return handle_ != nullptr ? unregister_server_() : com::E_UNEXPECTED;
}

bool TextServiceModule::close_if_unloadable() {
  if (handle_ == nullptr) return true;
  // A refusal keeps handle_ and the pointers, so the module goes on working and a later call can
  // ask again.
  if (can_unload_now_() != com::S_OK) return false;
  close_dynamic_library(std::exchange(handle_, nullptr));
  return true;
}

}  // namespace tavn::sim
