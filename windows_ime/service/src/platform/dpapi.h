// SPDX-License-Identifier: Apache-2.0
#pragma once
// Encryption of a file's content for the current user only (the account file), standing in for
// the per-user protection of the Windows data API: AES-256-GCM under a random 256-bit key kept in
// a 0600 file of the user, made on first use. A blob is a version byte, a random 96-bit nonce, the
// ciphertext and the 16-byte tag.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"

namespace tavn {

// The key file: $XDG_CONFIG_HOME/TavnType/dpapi.key, else ~/.config/TavnType/dpapi.key, else
// ./.config/TavnType/dpapi.key.
std::filesystem::path dpapi_key_path();

// The blob of plain, or "CryptProtectData 失败：<message> (os error <n>)". Makes the key file (and
// its folders, 0700) when there is none.
Result<std::vector<std::uint8_t>> dpapi_protect(ByteSpan plain);

// The plain bytes of a blob made by dpapi_protect under the same key, or
// "CryptUnprotectData 失败：<message> (os error <n>)": a blob that is cut short, of another version
// or another key, or changed anywhere; a key file that is missing, or is not a regular 0600 file of
// this user.
Result<std::vector<std::uint8_t>> dpapi_unprotect(ByteSpan blob);

// The same under a named key file.
Result<std::vector<std::uint8_t>> dpapi_protect_with_key_file(const std::filesystem::path& key_file, ByteSpan plain);
Result<std::vector<std::uint8_t>> dpapi_unprotect_with_key_file(const std::filesystem::path& key_file, ByteSpan blob);

}  // namespace tavn
