// SPDX-License-Identifier: Apache-2.0
#include "offline/offline_snapshot.h"

#include <algorithm>

#include "offline/runtime.h"
#include "settings/settings.h"

namespace tavn {
namespace {

// Turns the runtime's manifest, progress and last notice, together with the settings, into one
// snapshot for the settings program. offline_snapshot walks the language table, looks each model
// up in the manifest and then lets state_of pick one overall state. The runtime lock is held until
// it returns, so the values it reads from the runtime belong to the same moment.
const InstalledModel* installed_model(const OfflineManifest& manifest, std::string_view folder) {
  const auto component = manifest.installed.find(std::string(kOcrComponent));
  if (component == manifest.installed.end()) return nullptr;
  const auto model = component->second.find(std::string(folder));
  return model == component->second.end() ? nullptr : &model->second;
}

// The first match wins. With an account signed in, a running or paused download over an installed
// package shows as downloading, and a notice gives the error state only when nothing is installed.
OfflineState state_of(const OfflineRuntime& runtime, bool signed_in, bool any_installed) {
  if (!signed_in) return OfflineState::signed_out;
  if (runtime.progress) {
    return runtime.progress->phase == "extracting" ? OfflineState::provisioning : OfflineState::downloading;
  }
  if (any_installed) return OfflineState::ready;
  if (runtime.last_notice) return OfflineState::error;
  return OfflineState::not_downloaded;
}

}  // namespace

OfflineSnapshot unsupported_offline_snapshot(std::string message) {
  OfflineSnapshot snapshot;
  snapshot.state = OfflineState::unsupported;
  snapshot.message = std::move(message);
  return snapshot;
}

OfflineSnapshot offline_snapshot(OfflineRuntime& runtime, const Settings& settings, bool signed_in) {
  const auto guard = lock_offline_state(runtime);
  OfflineSnapshot snapshot;
  snapshot.visible = true;
  snapshot.enabled = runtime.enabled;
  bool any_installed = false;
  for (const OfflineLanguage& language : kOfflineLanguages) {
    LangStatus status;
    status.code = std::string(language.code);
    // The pointer leads into the manifest, so it is good only under the lock taken above.
    const InstalledModel* model = installed_model(runtime.manifest, language.model_folder);
    any_installed = any_installed || model != nullptr;
    if (model == nullptr) {
      status.ocr = OcrAvailability::available;
    } else {
      status.ocr = runtime.enabled ? OcrAvailability::ready : OcrAvailability::installed;
      status.estimated_bytes = model->bytes;
    }
    status.selected = std::ranges::find(settings.offline_ai_languages, language.code) !=
                      settings.offline_ai_languages.end();
    snapshot.langs.push_back(std::move(status));
  }
  snapshot.state = state_of(runtime, signed_in, any_installed);
  snapshot.download = runtime.progress;
  snapshot.dialect = runtime.manifest.dialect;
  snapshot.version = runtime.manifest.version;
  snapshot.last_source = runtime.last_source;
  // A paused job keeps its progress but has no control, so it does not count as busy.
  snapshot.busy = runtime.control != nullptr;
  snapshot.message = runtime.last_notice.value_or("");
  snapshot.error_code = runtime.last_notice ? "1" : "0";
  return snapshot;
}

}  // namespace tavn
