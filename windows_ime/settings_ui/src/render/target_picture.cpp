// SPDX-License-Identifier: Apache-2.0
#include "render/target_picture.h"

#include <chrono>
#include <utility>

#include "control/control_route.h"
#include "link/connect_failure_text.h"
#include "link/control_requests.h"
#include "log/log_sink.h"
#include "window/job_starter.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"
#include "window/window_state.h"
#include "render/sample_window.h"

namespace tavn::settings_render {
namespace {

using settings_window::SettingsWindowState;

// The pictures are drawn without a service: every request fails as with none running, and a job
// the target starts never runs.
class NoJobs final : public settings_window::JobStarter {
 public:
  void start(std::function<void()>) override {}
};

// Scope guard that installs the idle job starter and the failing control route for as long as it
// lives. Both are set through free functions and so are shared beyond this object. The destructor
// resets them to nullptr and nullopt, not to what was installed before, so two guards must not
// overlap.
class WithoutService {
 public:
  WithoutService() {
    settings_window::replace_job_starter(&jobs_);
    settings_control::replace_job_route(settings_control::ControlRoute{"", &link_});
  }
  ~WithoutService() {
    // Both pointers are withdrawn in the destructor's body, before the members they point to are
    // destroyed.
    settings_control::replace_job_route(std::nullopt);
    settings_window::replace_job_starter(nullptr);
  }
  // A copy's destructor would clear the replacements while the first guard is still in use.
  WithoutService(const WithoutService&) = delete;
  WithoutService& operator=(const WithoutService&) = delete;

 private:
  NoJobs jobs_;
  // Declared before link_, which is given its address, so that it is built first and destroyed
  // last.
  NullLogSink log_;
  settings_link::ControlLink link_{
      [](const std::filesystem::path&, ControlAction, std::chrono::milliseconds) -> settings_link::ControlOutcome {
        return std::unexpected(settings_link::ControlFailure{settings_link::ControlFailureKind::failed,
                                                             settings_link::control_message("msg.ctl.service_down")});
      },
      &log_};
};

}  // namespace

std::expected<Pixmap, std::string> target_picture(const RenderContext& context, const settings_model::PageData& data,
                                                  std::string_view page, std::string_view target,
                                                  const PictureSize& size) {
  const WithoutService without_service;
  SettingsWindowState state = sample_window(context, data, size);
  (void)show_page(state, page);
  settings_window::open_settings_target(state, target);
  if (!settings_window::render_frame(state) || !state.frame_pixmap) return std::unexpected(std::string(kPictureFailedText));
  Pixmap picture = std::move(*state.frame_pixmap);
  draw_field_texts(state, picture);
  return picture;
}

}  // namespace tavn::settings_render
