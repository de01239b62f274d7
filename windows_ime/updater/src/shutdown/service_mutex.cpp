// SPDX-License-Identifier: Apache-2.0
#include "shutdown/service_mutex.h"

#include <fmt/format.h>

namespace tavn::updater {

// An absent lock file is a success holding nullopt, apart from a failed open. The caller closes
// the handle.
Result<std::optional<OsHandle>> hold_service_mutex(ServiceStopOs& os) {
  auto opened = os.open_service_lock();
  if (!opened) return fail(fmt::format("无法保留服务的现有单实例对象，安装停止：{}", opened.error()));
  return *opened;
}

}  // namespace tavn::updater
