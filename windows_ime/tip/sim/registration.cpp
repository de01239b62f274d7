// SPDX-License-Identifier: Apache-2.0
#include "sim/registration.h"

#include <string>

#include "platform/registry_keys.h"
#include "tip/com/guid.h"

namespace tavn::sim {

// Turns a class id into the path of its registered server in two registry reads. An unopenable key
// and a missing or empty value give the same prepared error. The path is returned as stored,
// without checking that the file exists.
std::expected<std::filesystem::path, LoadError> registered_server_path(const CLSID& clsid) {
  const std::string key_path = "CLSID\\" + com::guid_utf8(clsid) + "\\InprocServer32";
  const LoadError not_registered{LoadFailure::NotRegistered, com::REGDB_E_CLASSNOTREG, "HKCR\\" + key_path};
  const auto key = reg_open_key(RegistryRoot::ClassesRoot, key_path);
  if (!key) return std::unexpected(not_registered);
  const auto server = reg_read_string(*key, "");
  if (!server || server->empty()) return std::unexpected(not_registered);
  return std::filesystem::path(*server);
}

}  // namespace tavn::sim
