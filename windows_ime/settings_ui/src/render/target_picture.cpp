#include "render/target_picture.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "control/control_route.h"
#include "dirs/install_dirs.h"
#include "link/connect_failure_text.h"
#include "link/control_requests.h"
#include "log/log_sink.h"
#include "paint/shape_parts.h"
#include "window/activation.h"
#include "window/job_starter.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"
#include "window/text_field_windows.h"
#include "window/window_state.h"

namespace tavn::settings_render {
namespace {

using settings_window::SettingsWindowState;

// The pictures are drawn without a service: every request fails as with none running, and a job
// the target starts never runs.
class NoJobs final : public settings_window::JobStarter {
 public:
  void start(std::function<void()>) override {}
};

class WithoutService {
 public:
  WithoutService() {
    settings_window::replace_job_starter(&jobs_);
    settings_control::replace_job_route(settings_control::ControlRoute{"", &link_});
  }
  ~WithoutService() {
    settings_control::replace_job_route(std::nullopt);
    settings_window::replace_job_starter(nullptr);
  }
  WithoutService(const WithoutService&) = delete;
  WithoutService& operator=(const WithoutService&) = delete;

 private:
  NoJobs jobs_;
  NullLogSink log_;
  settings_link::ControlLink link_{
      [](const std::filesystem::path&, ControlAction, std::chrono::milliseconds) -> settings_link::ControlOutcome {
        return std::unexpected(settings_link::ControlFailure{settings_link::ControlFailureKind::failed,
                                                             settings_link::control_message("msg.ctl.service_down")});
      },
      &log_};
};

SettingsWindowState sample_window(const RenderContext& context, const settings_model::PageData& data,
                                  const PictureSize& size) {
  const FontStore& fonts = context.fonts;
  SettingsWindowState state(FontStore(fonts.installation_fonts_dir(), fonts.system_fonts_dir(), fonts.log()));
  state.settings = context.settings;
  // The window's data folder: the phrase editor's target reads its phrases.tsv.
  state.data_dir = resolve_data_root();
  // The sample decides whether the welcome page is there, as it does for the other pictures.
  state.settings.onboarding_done = !data.show_welcome;
  state.palette = context.colours;
  state.scale = size.scale;
  state.client_width = size.width;
  state.client_height = size.height;
  state.page_data = data;
  state.offline_feature = data.offline_feature_offered;
  state.option_choices.emplace("ux.opt.tr_dst", 1);
  settings_window::refresh_page(state);
  return state;
}

void show_page(SettingsWindowState& state, std::string_view page) {
  const auto found = std::ranges::find(state.page_models, page, &settings_model::SettingsPage::id);
  if (found == state.page_models.end()) return;
  state.current_page = static_cast<std::size_t>(found - state.page_models.begin());
  settings_window::refresh_page(state);
}

// What the native fields over the frame would hold, where the page draws their hints when empty.
void draw_field_texts(SettingsWindowState& state, Pixmap& frame) {
  for (const settings_layout::HitItem& item : state.layout.items) {
    if (item.kind != settings_layout::HitKind::FieldHit) continue;
    const settings_model::PageRow* row = settings_window::current_page_row(state, item.row);
    if (row == nullptr) continue;
    const settings_model::RowValue value = settings_window::window_row_value(state, row->id);
    const std::string* text = value.as_text();
    if (text == nullptr || text->empty()) continue;
    const settings_paint::TextPlacement placed =
        settings_paint::value_text_placement(state.text_system, item.rect, *text, 13.0F,
                                             settings_window::is_multiline_row(*row), state.layout.rtl, state.scale);
    settings_paint::draw_placed(frame, state.text_system, placed, state.palette.text);
  }
}

}  // namespace

std::expected<Pixmap, std::string> target_picture(const RenderContext& context, const settings_model::PageData& data,
                                                  std::string_view page, std::string_view target,
                                                  const PictureSize& size) {
  const WithoutService without_service;
  SettingsWindowState state = sample_window(context, data, size);
  show_page(state, page);
  settings_window::open_settings_target(state, target);
  if (!settings_window::render_frame(state) || !state.frame_pixmap) return std::unexpected(std::string(kPictureFailedText));
  Pixmap picture = std::move(*state.frame_pixmap);
  draw_field_texts(state, picture);
  return picture;
}

}  // namespace tavn::settings_render
