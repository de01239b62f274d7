#include "ui/settings_launch.h"

#include "dirs/install_dirs.h"
#include "ime_core/platform/os_text.h"
#include "platform/process_launch.h"
#include "ui/ui_log.h"

namespace tavn {

std::filesystem::path settings_program_path() { return install_dir() / "tavn_settings"; }

void start_settings_page(const std::vector<std::string>& arguments) {
  const std::filesystem::path program = settings_program_path();
  if (const auto started = launch_detached(program, arguments); !started) {
    ui_log().write(LogLevel::Warn, "打开设置中心失败 " + program.string() + "：" + os_text(started.error()));
  }
}

}  // namespace tavn
