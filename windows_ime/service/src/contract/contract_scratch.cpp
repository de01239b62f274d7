// SPDX-License-Identifier: Apache-2.0
#include "contract/contract_scratch.h"

#include <chrono>
#include <string>
#include <system_error>

#include "ime_core/platform/file_system.h"
#include "ime_core/platform/process.h"

namespace tavn {

Result<ContractScratch> ContractScratch::create(const std::filesystem::path& parent) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (nanoseconds < 0) return fail("second time provided was later than self");
  std::filesystem::path path =
      parent / ("tavn-contract-" + std::to_string(current_process_id()) + "-" + std::to_string(nanoseconds));
  if (auto made = create_dir(path, 0700); !made) return fail(std::move(made.error()));
  return ContractScratch(std::move(path));
}

void ContractScratch::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace tavn
