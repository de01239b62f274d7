// SPDX-License-Identifier: Apache-2.0
#include "flow/updater_main.h"

#include <string>
#include <vector>

#include "crash_report/crash_queue.h"
#include "flow/updater_flow.h"
#include "platform/process_exit.h"

namespace tavn::updater {

int updater_main(int argc, char** argv) {
  claim_exit_code_channel();
  start_crash_records("updater");
  // The arguments stay as the OS handed them over: nothing is split again.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int code = run_updater(arguments);
  if (code == kExitRestartRequired || code == kExitCancelled) end_process_now(code);
  report_exit_code(code);
  return code;
}

}  // namespace tavn::updater
