// SPDX-License-Identifier: Apache-2.0
#include "install/verified_package.h"

#include <algorithm>
#include <string>

#include "ime_core/sha256/sha256.h"
#include "install/package_signature.h"

namespace tavn::updater {

namespace {

bool same_hex(std::string_view lower, std::string_view either) {
  return std::ranges::equal(lower, either, [](char a, char b) { return a == (b >= 'A' && b <= 'F' ? b - 'A' + 'a' : b); });
}

// Of the very bytes whose signature is checked and that will run: a digest read earlier, before the
// signature's fetch, would let a same-length rewrite in between pass.
std::string package_sha256(const PackageFile& file) {
  const Sha256Digest digest = sha256_bytes(file.bytes());
  return hex_lower(ByteSpan(digest.data(), digest.size()));
}

}  // namespace

Result<VerifiedPackage> verify_package(CheckedPackage package, std::uint64_t expected_size,
                                       std::string_view expected_sha256, ByteSpan signature,
                                       std::string_view key_pem) {
  if (expected_size != 0 && package.file.bytes().size() != expected_size) {
    return fail(std::string(kSignatureCheckFailed));
  }
  if (!same_hex(package_sha256(package.file), expected_sha256)) {
    return fail(std::string(kSignatureCheckFailed));
  }
  if (auto signed_by_release = verify_package_signature(package.file.bytes(), signature, key_pem); !signed_by_release) {
    return std::unexpected(std::move(signed_by_release.error()));
  }
  return VerifiedPackage(std::move(package));
}

}  // namespace tavn::updater
