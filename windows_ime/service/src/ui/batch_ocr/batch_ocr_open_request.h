// SPDX-License-Identifier: Apache-2.0
#pragma once
// One request to show the batch OCR window, moved to the window's thread through its queue.
#include <filesystem>
#include <optional>
#include <vector>

#include "account/account_token.h"

namespace tavn {

struct BatchOcrOpenRequest {
  std::optional<AccountIdentity> account;   // the account to import for; none: only show the window
  std::vector<std::filesystem::path> files;  // documents and images to add to the job
};

}  // namespace tavn
