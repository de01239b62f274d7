#pragma once
// The detached signature the release server publishes beside each installer: "<downloadUrl>.sig",
// 64 bytes.
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn::updater {

// The signature's bytes; kSignatureCheckFailed when it cannot be had (no file, a failed request,
// anything but 64 bytes), since a package nobody can vouch for is never run.
Result<std::vector<std::uint8_t>> fetch_package_signature(std::string_view download_url);

}  // namespace tavn::updater
