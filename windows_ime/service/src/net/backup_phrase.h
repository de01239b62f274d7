// SPDX-License-Identifier: Apache-2.0
#pragma once
// A phrase as a cloud backup holds it: no last use, which stays with the device.
#include <cstdint>
#include <string>

namespace tavn {

struct BackupPhrase {
  std::string id;
  std::string text;
  std::string shortcut;
  std::int64_t sort_order = 0;
  bool pinned = false;

  friend bool operator==(const BackupPhrase&, const BackupPhrase&) = default;
};

}  // namespace tavn
