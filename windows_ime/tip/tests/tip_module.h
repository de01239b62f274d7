#pragma once
// The built TavnTip.so, loaded as a host loads it, with its four exports.
#include <dlfcn.h>

#include <string>

#include "tip/com/class_factory.h"

namespace tavn::tip::testing {

class LoadedTipModule {
 public:
  using GetClassObject = com::HRESULT (*)(const com::CLSID&, const com::IID&, void**);
  using NoArguments = com::HRESULT (*)();

  explicit LoadedTipModule(const std::string& path = TAVN_TIP_MODULE) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) return;
    get_class_object = reinterpret_cast<GetClassObject>(::dlsym(handle_, "DllGetClassObject"));
    can_unload_now = reinterpret_cast<NoArguments>(::dlsym(handle_, "DllCanUnloadNow"));
    register_server = reinterpret_cast<NoArguments>(::dlsym(handle_, "DllRegisterServer"));
    unregister_server = reinterpret_cast<NoArguments>(::dlsym(handle_, "DllUnregisterServer"));
  }
  ~LoadedTipModule() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  LoadedTipModule(const LoadedTipModule&) = delete;
  LoadedTipModule& operator=(const LoadedTipModule&) = delete;

  bool loaded() const {
    return handle_ != nullptr && get_class_object && can_unload_now && register_server && unregister_server;
  }

  GetClassObject get_class_object = nullptr;
  NoArguments can_unload_now = nullptr;
  NoArguments register_server = nullptr;
  NoArguments unregister_server = nullptr;

 private:
  void* handle_ = nullptr;
};

}  // namespace tavn::tip::testing
