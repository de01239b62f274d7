// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a release check found, as the updater reports it: the state of the release against this
// build and the one-line report "/check" prints.
#include <string>
#include <string_view>

#include "net/release_info.h"

namespace tavn::updater {

enum class UpdateState { UpToDate, Available, Required };

// Up to date at this build's code or below; required when even the oldest supported code is newer.
UpdateState update_state(const ReleaseInfo& release);

std::string_view update_state_name(UpdateState state);

// {"localCode":…,"localName":…,"notes":…,"remoteCode":…,"remoteName":…,"state":…}, compact.
std::string check_report_json(const ReleaseInfo& release);

}  // namespace tavn::updater
