// SPDX-License-Identifier: Apache-2.0
#pragma once
// The detached signature the release server publishes beside each installer: the package address's
// path with ".sig" appended, 64 bytes.
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn::updater {

// Where the signature of the package at download_url lies: ".sig" after the path, the query kept
// after it, the fragment (never sent to a server) dropped. "https://h/p/App.MSI?a=1#f" gives
// "https://h/p/App.MSI.sig?a=1".
std::string package_signature_url(std::string_view download_url);

// The signature's bytes; kSignatureCheckFailed when it cannot be had (no file, a failed request,
// anything but 64 bytes), since a package nobody can vouch for is never run.
Result<std::vector<std::uint8_t>> fetch_package_signature(std::string_view download_url);

}  // namespace tavn::updater
