// SPDX-License-Identifier: Apache-2.0
#pragma once
// One call of the accessible-property service inside an apartment join of its own, undone before
// it returns; a thread already joined in another mode is used as it is.
#include <expected>

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/com_apartment.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

// call gets the service and answers an expected whose error converts to HResult.
template <class Call>
std::expected<void, HResult> call_acc_prop_service(Call call) {
  const HResult joined = co_initialize_apartment();
  if (joined < 0 && joined != kRpcEChangedMode) return std::unexpected(joined);
  // S_FALSE is a join too; a thread in another mode was joined by someone else.
  const bool leave = joined >= 0;
  std::expected<void, HResult> result;
  if (auto service = create_acc_prop_services(); !service) {
    result = std::unexpected(service.error());
  } else if (auto done = call(*service); !done) {
    result = std::unexpected(static_cast<HResult>(done.error()));
  }
  if (leave) co_uninitialize();
  return result;
}

}  // namespace tavn
