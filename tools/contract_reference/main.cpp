// SPDX-License-Identifier: Apache-2.0
// tavn-contract-reference: writes a reference file of the contract verification from this build.
//   tavn-contract-reference CONTRACT REPORT OUT    from the passed report.json of a run
//   tavn-contract-reference --record CONTRACT OUT  replays the contract itself (a first reference),
//                                                  on the packs of TAVN_PACK_DIR
// CONTRACT is a contract.json or a query-contract.json; OUT gets the matching reference.
#include <cstdio>
#include <string>
#include <string_view>

#include "contract/contract_scratch.h"
#include "contract_reference/contract_reference.h"
#include "data_files/read_json_file.h"
#include "dirs/install_dirs.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tavn-contract-reference CONTRACT REPORT OUT | tavn-contract-reference --record CONTRACT OUT\n";

int fail_with(const std::string& message) {
  std::fputs((message + "\n").c_str(), stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavn;
  if (argc != 4) {
    std::fputs(std::string(kUsage).c_str(), stderr);
    return 2;
  }
  const bool record = std::string_view(argv[1]) == "--record";
  const std::filesystem::path contract_path = record ? argv[2] : argv[1];
  const std::filesystem::path out = argv[3];

  Result<JsonValue> report = fail("");
  if (record) {
    auto contract = read_json_file(contract_path);
    if (!contract) return fail_with(contract.error());
    std::error_code no_temp;
    const auto temp = std::filesystem::temp_directory_path(no_temp);
    if (no_temp) return fail_with(no_temp.message());
    auto scratch = ContractScratch::create(temp);
    if (!scratch) return fail_with(scratch.error());
    report = record_contract_results(*contract, scratch->path(), pack_source_dir());
  } else {
    auto read = read_json_file(argv[2]);
    if (!read) return fail_with(read.error());
    report = std::move(*read);
  }
  if (!report) return fail_with(report.error());
  auto reference = contract_reference_from_report(contract_path, *report);
  if (!reference) return fail_with(reference.error());
  if (auto written = write_contract_reference(out, *reference); !written) return fail_with(written.error());
  return 0;
}
