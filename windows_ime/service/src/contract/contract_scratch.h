// SPDX-License-Identifier: Apache-2.0
#pragma once
// The throw-away data folder of one contract verification run: a new folder of this process alone
// under the temporary directory, removed with everything in it when the run ends, passed or failed.
#include <filesystem>

#include "ime_core/base/result.h"

namespace tavn {

class ContractScratch {
 public:
  // <parent>/tavn-contract-<process id>-<nanoseconds since 1970>, made as one new folder, 0700;
  // a name already taken is an error.
  static Result<ContractScratch> create(const std::filesystem::path& parent);

  ContractScratch(ContractScratch&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  ContractScratch& operator=(ContractScratch&&) = delete;
  ContractScratch(const ContractScratch&) = delete;
  ~ContractScratch() { remove(); }

  const std::filesystem::path& path() const { return path_; }
  // Removes the tree now, errors ignored; later calls do nothing.
  void remove();

 private:
  explicit ContractScratch(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace tavn
