// SPDX-License-Identifier: Apache-2.0
// The pack installation ledger: any text as "installed.json", read from the text and from the file
// of an installed folder. A ledger that reads must come back unchanged through its writer, and the
// quick check runs over a folder that holds the listed files the ledger can name.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pack_install/install_ledger.h"
#include "support/fuzz_input.h"

namespace {

namespace fs = std::filesystem;


bool is_plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavn::fuzz::ScratchDir scratch;
  const std::string_view text = tavn::fuzz::as_text(data, size);

  const auto ledger = tavn::parse_install_ledger(text);
  scratch.clear();
  const fs::path folder = scratch.path() / "zh";
  fs::create_directory(folder);
  // Written without the installer's flushes, which would take most of the time of a run.
  std::ofstream(folder / tavn::kLedgerFileName, std::ios::binary) << text;
  CHECK(tavn::load_install_ledger(scratch.path(), "zh") == ledger);
  if (!ledger) return 0;

  const std::string written = tavn::serialize_install_ledger(*ledger);
  const auto read_back = tavn::parse_install_ledger(written);
  CHECK(read_back == ledger);
  CHECK(tavn::serialize_install_ledger(*read_back) == written);

  // The folder the ledger describes, as far as its names are files that can be made in it.
  std::ofstream(folder / tavn::kVerifiedMarkerName, std::ios::binary).flush();
  for (const tavn::InstalledFile& file : ledger->installed_files) {
    if (!is_plain_name(file.name) || file.name == tavn::kLedgerFileName || file.name == tavn::kVerifiedMarkerName ||
        file.size > 4096) {
      continue;
    }
    std::ofstream(folder / file.name, std::ios::binary) << std::string(file.size, 'x');
  }
  (void)tavn::quick_check_installed(scratch.path(), "zh", *ledger);
  for (const tavn::InstalledFile& file : ledger->installed_files) (void)tavn::is_lower_hex_sha256(file.sha256);
  return 0;
}
