// SPDX-License-Identifier: Apache-2.0
#pragma once
// A package written into an update folder and put through the real checks with a run-time release
// key: the launchers take nothing else.
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "ime_core/base/bytes.h"
#include "install/verified_package.h"
#include "net/sha256_hex.h"
#include "signing_key.h"
#include "temp_dir/temp_dir.h"

namespace tavn::updater::testing {

inline VerifiedPackage verified_package_at(const std::filesystem::path& update, const std::string& name,
                                           const std::string& bytes, mode_t mode = 0600) {
  std::filesystem::create_directories(update);
  testdata::write_file(update / name, bytes);
  ::chmod((update / name).c_str(), mode);
  auto opened = open_checked_package(update / name, update);
  if (!opened) throw std::runtime_error(opened.error());
  const SigningKey key;
  const std::string signature = key.sign(bytes);
  auto verified = verify_package(std::move(*opened), bytes.size(), sha256_hex(bytes), as_bytes(signature),
                                 key.public_pem());
  if (!verified) throw std::runtime_error(verified.error());
  return std::move(*verified);
}

}  // namespace tavn::updater::testing
