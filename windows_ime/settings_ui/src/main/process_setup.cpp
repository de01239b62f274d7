// SPDX-License-Identifier: Apache-2.0
#include "main/process_setup.h"

#include "crash_report/crash_queue.h"
#include "dirs/data_folders.h"
#include "dirs/install_dirs.h"
#include "platform/tls_provider.h"

namespace tavn::settings_shell {

void set_up_settings_process() {
  const std::filesystem::path data = resolve_data_root();
  make_data_folders(data);
  direct_log_to_data_root(data);
  // The writer's queue holds kCrashQueueCapacity (128) records; the panic hook comes with it.
  start_crash_records(kSettingsProcessName);
  install_tls_provider();
}

}  // namespace tavn::settings_shell
