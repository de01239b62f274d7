// SPDX-License-Identifier: Apache-2.0
#pragma once
// The update server's release manifest (the body of "/ime/version.json"): one release entry per
// channel key, and which of them this machine may use.
#include <optional>
#include <string_view>

#include "ime_core/base/result.h"
#include "net/release_info.h"

namespace tavn {

inline constexpr std::string_view kManifestPath = "/ime/version.json";

// The usable entry under channel, or none when the manifest has no object, no entry or null
// there, or an entry that is not usable. A body that is not JSON is "版本清单解析失败：" with
// the reader's message; an entry that does not decode is the channel key, " 段字段不符：" and
// the message.
Result<std::optional<ReleaseInfo>> manifest_release(std::string_view body, std::string_view channel);

}  // namespace tavn
