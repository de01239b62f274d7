// SPDX-License-Identifier: Apache-2.0
#pragma once
// The release key's word on a package: a detached Ed25519 signature over the package's bytes,
// checked against the public key the installation ships as update-signing.pem.
#include <filesystem>
#include <span>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"

namespace tavn::updater {

inline constexpr std::string_view kSigningKeyFileName = "update-signing.pem";
inline constexpr std::string_view kSignatureCheckFailed = "安装包签名校验失败";
inline constexpr std::size_t kSignatureBytes = 64;

// <install folder>/update-signing.pem.
std::filesystem::path signing_key_path();

// kSignatureCheckFailed unless signature is 64 bytes that the Ed25519 key in key_pem signed over
// package; a key of another kind is no key.
Result<void> verify_package_signature(ByteSpan package, ByteSpan signature, std::string_view key_pem);

}  // namespace tavn::updater
