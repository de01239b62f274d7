// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's single-instance lock file, opened (not taken) so that it can be tested and, once
// the service has ended, kept: a service started meanwhile then finds it taken and exits at once.
#include <optional>

#include "ime_core/base/result.h"
#include "platform/service_stop_os.h"

namespace tavn::updater {

// nullopt when there is no lock file (no service has ever started for this user).
Result<std::optional<OsHandle>> hold_service_mutex(ServiceStopOs& os);

}  // namespace tavn::updater
