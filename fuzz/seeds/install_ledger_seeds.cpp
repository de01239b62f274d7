// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "ime_core/sha256/sha256.h"
#include "pack_install/install_ledger.h"
#include "seeds/seed_registry.h"

namespace {

// Builds install ledger texts by serializing Ledger values whose file sizes and SHA-256 digests
// are computed from short contents held in memory. The last seed is spliced by hand, since the
// serializer is given no field for an unknown key.
std::string digest_of(std::string_view bytes) {
  tavn::Sha256 hasher;
  hasher.update(bytes);
  return tavn::hex_lower(hasher.finish());
}

tavn::InstalledFile file_of(std::string name, std::string_view content) {
  return {std::move(name), content.size(), digest_of(content)};
}

}  // namespace

TAVN_FUZZ_SEEDS(install_ledger) {
  using tavn::Ledger;
  using tavn::serialize_install_ledger;
  const Ledger zh{"2026.1", digest_of("pack"), 3,
                  {file_of("zh.imlx", "IMLX lexicon"), file_of("zh_input_preview.bin", "preview"),
                   file_of("zh_core.aux", "VKCX aux")}};
  const Ledger latin{"1", digest_of("latin pack"), 1, {file_of("latin.imlx", "IMLX")}};
  const Ledger odd{"v\"1\\\n\x01\xe4\xb8\xad", std::nullopt, 0, {}};
  // The number after the pack digest equals the file count in the ledgers above, but here it is 7
  // beside a single file, whose size is the largest unsigned 64-bit value.
  const Ledger miscounted{"2", std::string(64, 'A'), 7, {{"../zh.imlx", 18446744073709551615u, "00"}}};
  std::string reordered = serialize_install_ledger(latin);
  // The new prefix brings its own opening brace, so substr(1) drops the serialized one; the prefix
  // ends in a comma and relies on a member following it.
  reordered = R"({"later":[1,{"x":null}],)" + reordered.substr(1);
  return {
      {"zh", serialize_install_ledger(zh)},
      {"latin", serialize_install_ledger(latin)},
      {"odd-texts", serialize_install_ledger(odd)},
      {"miscounted", serialize_install_ledger(miscounted)},
      {"unknown-key", reordered},
  };
}
