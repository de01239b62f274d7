// SPDX-License-Identifier: Apache-2.0
#pragma once
// A package that passed every check: opened once in the update folder, of the release's length and
// SHA-256, and signed by the release key. Only verify_package makes one and the launchers take
// nothing else, so no caller can run a file it did not check.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"
#include "install/checked_package.h"

namespace tavn::updater {

class VerifiedPackage {
 public:
  VerifiedPackage(VerifiedPackage&&) noexcept = default;
  VerifiedPackage& operator=(VerifiedPackage&&) noexcept = default;

  PackageKind kind() const { return package_.kind; }
  const PackageFile& file() const { return package_.file; }

 private:
  friend Result<VerifiedPackage> verify_package(CheckedPackage package, std::uint64_t expected_size,
                                                std::string_view expected_sha256, ByteSpan signature,
                                                std::string_view key_pem);
  explicit VerifiedPackage(CheckedPackage package) : package_(std::move(package)) {}

  CheckedPackage package_;
};

// kSignatureCheckFailed unless the opened bytes are expected_size long (0: any length), have the
// expected SHA-256 (hex, either case) and carry the release key's signature. The digest is the one
// the package's opener read on its descriptor when there is one, so a package is read for it once.
Result<VerifiedPackage> verify_package(CheckedPackage package, std::uint64_t expected_size,
                                       std::string_view expected_sha256, ByteSpan signature,
                                       std::string_view key_pem);

}  // namespace tavn::updater
