#include "main/settings_main.h"

#include <cstdio>
#include <optional>

#include "dirs/runtime_dir.h"
#include "link/control_requests.h"
#include "link/service_connection.h"
#include "log/service_log.h"
#include "main/command_line.h"
#include "main/instance_marker.h"
#include "main/process_setup.h"
#include "main/second_instance.h"
#include "main/service_warmup.h"
#include "main/single_instance.h"

namespace tavn::settings_shell {
namespace {

constexpr std::string_view kPageOption = "--page";
constexpr std::string_view kWritingToolPage = "ai";

// The writing tool opens in the service; no lock is taken and no window shown.
int open_writing_tool_road() {
  const auto opened = settings_link::open_writing_tool(settings_link::control_pipe_path());
  if (opened) return 0;
  report_error(opened.error());
  return 1;
}

// Until the settings window runs here, the first instance brings the service up and ends.
int first_instance_road(InstanceClaim claim) {
  run_service_warmup();
  claim.lock.reset();
  return 0;
}

}  // namespace

int settings_main(const std::vector<std::string>& args, const RenderPages& render) {
  if (has_option(args, kRenderOption)) return run_render_command(args, render, stdout, stderr);
  set_up_settings_process();

  std::optional<std::string> page_request;
  if (const auto value = option_value(args, kPageOption)) page_request = std::string(*value);
  if (page_request == kWritingToolPage) return open_writing_tool_road();

  InstanceClaim claim = claim_single_instance(runtime_dir(), kInstanceMarker);
  if (claim.role == InstanceRole::second) {
    return forward_to_running_instance(page_request, program_second_instance_steps());
  }
  return first_instance_road(std::move(claim));
}

}  // namespace tavn::settings_shell
