// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text service module opened as an application's framework opens an in-process server: dlopen
// (RTLD_NOW | RTLD_LOCAL) and the four C-linkage entry points. It is closed only once
// DllCanUnloadNow says S_OK; otherwise it stays loaded for good, as closing it could leave code
// that is still referenced unmapped.
#include <expected>
#include <filesystem>
#include <string>

#include "tip/com/class_factory.h"

namespace tavn::sim {

using com::CLSID;
using com::HRESULT;
using com::IID;

// {8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}: Tavn Type's text service.
inline constexpr CLSID kTavnTipClsid{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x00, 0x01}};

enum class LoadFailure {
  NotRegistered,      // no server path for the class in the registry
  CannotOpen,         // dlopen failed: a missing file, or not a loadable module
  MissingExport,      // one of the four entry points is not there
  NoClassObject,      // DllGetClassObject failed
  CannotCreate,       // IClassFactory::CreateInstance failed
  ActivationFailed,   // ActivateEx failed
  AlreadyActive,      // the host runs a text service already
};

struct LoadError {
  LoadFailure failure = LoadFailure::CannotOpen;
  HRESULT status = com::E_FAIL;  // the failing call's result, where there is one
  std::string detail;            // dlerror's text, the missing export's name, the path
};

class TextServiceModule {
 public:
  static std::expected<TextServiceModule, LoadError> open(const std::filesystem::path& path);

  TextServiceModule(TextServiceModule&& other) noexcept;
  TextServiceModule& operator=(TextServiceModule&& other) noexcept;
  TextServiceModule(const TextServiceModule&) = delete;
  TextServiceModule& operator=(const TextServiceModule&) = delete;
  // Closes the module when it can be unloaded, else leaves it loaded.
  ~TextServiceModule();

  HRESULT get_class_object(const CLSID& clsid, const IID& iid, void** out) const;
  HRESULT can_unload_now() const;
  HRESULT register_server() const;
  HRESULT unregister_server() const;

  // dlclose after DllCanUnloadNow gave S_OK; false (and still open) when it did not.
  bool close_if_unloadable();
  bool is_open() const { return handle_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

 private:
  using GetClassObject = HRESULT (*)(const CLSID&, const IID&, void**);
  using NoArguments = HRESULT (*)();

  TextServiceModule() = default;

  std::filesystem::path path_;
  void* handle_ = nullptr;
  GetClassObject get_class_object_ = nullptr;
  NoArguments can_unload_now_ = nullptr;
  NoArguments register_server_ = nullptr;
  NoArguments unregister_server_ = nullptr;
};

}  // namespace tavn::sim
