// SPDX-License-Identifier: Apache-2.0
#include "server_registration.h"

#include <string>

#include "platform/file_attributes.h"
#include "platform/registry_keys.h"
#include "platform/window_system/system_errors.h"
#include "tip_ids.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

std::string class_key_path() { return "CLSID\\" + std::string(kTextServiceClsidText); }

// Deletes name below parent with everything under it, depth first. A subkey that cannot go ends
// the deletion with its error: asking for the same first subkey again would never end.
long delete_key_tree(const RegistryKey& parent, std::string_view name) {
  const auto key = reg_open_subkey(parent, name);
  if (!key) return key.error();
  while (true) {
    const auto subkey = reg_enum_subkey(*key, 0);
    if (!subkey) {
      if (subkey.error() != kRegistryNoMoreItems) return subkey.error();
      break;
    }
    if (const long status = delete_key_tree(*key, *subkey); status != kRegistryOk) return status;
  }
  return reg_delete_key(parent, name);
}

}  // namespace

std::u16string_view module_folder(std::u16string_view module_path) {
  const std::size_t separator = module_path.find_last_of(u"\\/");
  if (separator == std::u16string_view::npos || separator + 1 == module_path.size()) return {};
  return module_path.substr(0, separator + 1);
}

com::HRESULT register_server(std::u16string_view module_path) {
  const std::u16string_view folder = module_folder(module_path);
  if (folder.empty()) return com::E_FAIL;
  std::u16string server(folder);
  server += kServerFileName;
  const std::string server_path = toUtf8(server);
  if (path_kind(server_path) == PathKind::Missing) return kHresultFileNotFound;

  const auto class_key = reg_create_key(RegistryRoot::ClassesRoot, class_key_path());
  if (!class_key) return hresult_from_win32(static_cast<std::uint32_t>(class_key.error()));
  (void)reg_set_string(*class_key, "", kClassDescription);
  const auto server_key = reg_create_subkey(*class_key, "InprocServer32");
  if (!server_key) return hresult_from_win32(static_cast<std::uint32_t>(server_key.error()));
  (void)reg_set_string(*server_key, "", server_path);
  (void)reg_set_string(*server_key, "ThreadingModel", kThreadingModel);
  return com::S_OK;
}

com::HRESULT unregister_server() {
  // The registration went to the per-user half of the classes root, and only that is undone.
  const auto classes = reg_open_key(RegistryRoot::CurrentUser, R"(Software\Classes\CLSID)");
  long status = classes ? delete_key_tree(*classes, kTextServiceClsidText) : classes.error();
  if (status == kRegistryOk || status == kRegistryFileNotFound) return com::S_OK;
  return hresult_from_win32(static_cast<std::uint32_t>(status));
}

}  // namespace tavn::tip
