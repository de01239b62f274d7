#include "ocr/ocr_actions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "ipc/unbuilt_actions.h"
#include "ocr/cloud_translate.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"
#include "voice/hud_record.h"

namespace tavn {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 8> kBatchExtensions = {"pdf", "png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff"};

bool ascii_iequal(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

bool accepted_batch_file(const fs::path& path) {
  const std::string extension = path.extension().string();
  if (extension.size() < 2) return false;
  const std::string_view bare = std::string_view(extension).substr(1);
  if (std::ranges::none_of(kBatchExtensions, [&](std::string_view known) { return ascii_iequal(bare, known); })) {
    return false;
  }
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

response::ControlResult translate_action(SettingsStore& store, std::string_view text, std::string_view source,
                                         std::string_view target) {
  const ApiClient client =
      join_api_url(current_settings(store)->api_base_url, signed_in_account(store), api_agent(store));
  std::expected<Translation, ApiError> translated = cloud_translate(client, text, source, target);
  response::ControlResult answer;
  if (!translated) {
    answer.message = net_error_text(translated.error());
    return answer;
  }
  answer.ok = true;
  answer.text = std::move(translated->text);
  answer.source = std::move(translated->source);
  return answer;
}

// Recognition is not built yet.

response::ControlResult screenshot_ocr_action(SettingsStore&, std::string_view, std::string_view, std::string_view,
                                              std::uint64_t) {
  return not_yet_available_result();
}

response::ControlResult ocr_file_action(SettingsStore&, std::string_view, std::string_view,
                                        const std::optional<std::string>&) {
  return not_yet_available_result();
}

// No batch OCR window exists in this build.
bool open_batch_ocr_window(SettingsStore&) { return false; }

bool import_batch_ocr_files(std::span<const fs::path> paths) {
  return std::ranges::any_of(paths, [](const fs::path& path) { return !accepted_batch_file(path); });
}

bool open_batch_ocr(SettingsStore&, std::uint64_t, std::span<const fs::path>) { return false; }

bool toolbar_click(UiHandle& ui, InputTool tool, bool, std::uint64_t host_window) {
  if (!ui.event_hub) return false;
  std::optional<std::uint64_t> session;
  {
    auto state = ui.state.lock();
    if (!state) return false;
    session = (*state)->focused_connection;
  }
  const std::optional<HudVoiceRecord> voice = current_hud_record(ui);
  // Only the session whose event channel drains the queue would see the event.
  if (!session || ui.event_hub->current_event_session() != session) return false;
  std::string id = "ocr";
  if (tool == InputTool::voice) {
    const bool own_capture = voice && voice->session == *session;
    // While its recording is being recognised a click means nothing.
    if (own_capture && voice->state == HudVoiceState::Finishing) return false;
    id = own_capture && voice->state == HudVoiceState::Recording ? "voice_click_stop" : "voice_click_start";
  }
  return ui.event_hub->push_session_event(*session, server_event::InvokeInputTool{std::move(id), host_window});
}

}  // namespace tavn
