// SPDX-License-Identifier: Apache-2.0
#include "offline/ocr_kit.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dirs/install_dirs.h"
#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/menksoft.h"
#include "offline/kit_error.h"
#include "offline/kit_results.h"
#include "offline/runtime.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// The kit tags and the package languages whose model folders they read.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kKitTagLanguages = {
    {{"mn", "mn_cyrl"}, {"mw", "mvf"}}};

// The kit of the runtime's slot, loaded into it first when it is empty. The slot's lock is held
// only for this, never during a recognition.
std::expected<std::shared_ptr<OcrKit>, std::string> slot_kit(OfflineRuntime& runtime) {
  auto guard = runtime.kit_lock.lock();
  if (!guard) return std::unexpected(std::string("SDK 锁失效"));
  if (!runtime.kit) {
    auto loaded = load_ocr_kit(install_dir(), runtime.settings->log);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    runtime.kit = std::move(*loaded);
  }
  return runtime.kit;
}


std::expected<std::string, KitError> session_parameters(const OfflineLayout& layout, std::string_view kit_tag) {
  const std::string tag(kit_tag);
  const std::optional<fs::path> resources = kit_resource_dir(layout, kit_tag);
  if (!resources) return std::unexpected(KitError{12028, "语种 " + tag});
  auto narrow = kit_narrow_path(*resources);
  if (!narrow) return std::unexpected(KitError{12006, std::move(narrow.error())});
  std::string parameters = "language=" + tag + ",res_dir=" + utf8_lossy(as_bytes(*narrow)) +
                           ",res_file_prefix=ocr_" + tag + "_,mode=multi_row";
  if (parameters.find('\0') != std::string::npos) return std::unexpected(KitError{12001, "会话参数含 NUL"});
  return parameters;
}

// One session, under the kit's recognition lock.
std::expected<std::string, KitError> run_session(OcrKit& kit, const OfflineLayout& layout, std::string_view kit_tag,
                                                 std::span<const std::uint8_t> png) {
  auto held = kit.recognition_lock.lock();
  if (!held) return std::unexpected(KitError{90001, "OCR lock"});
  auto parameters = session_parameters(layout, kit_tag);
  if (!parameters) return std::unexpected(std::move(parameters.error()));
  void* session = nullptr;
  const int begun = kit.session_begin(parameters->c_str(), &session);
  if (begun != 0 || session == nullptr) {
    return std::unexpected(KitError{begun, "BallerOCRSessionBegin(" + std::string(kit_tag) + ")"});
  }
  std::vector<std::string> results;
  const int put = kit.put(session, "input_mode=once", png.data(), png.size(), &kit_result_callback, &results);
  kit.session_end(session);
  if (put != 0) return std::unexpected(KitError{put, "BallerOCRPut"});
  std::string text = kit_results_text(results);
  return menksoft_to_unicode_text(text);
}

}  // namespace

std::expected<std::string, std::string> kit_narrow_path(const fs::path& path) {
  const std::string& bytes = path.native();
  if (!is_valid_utf8(bytes)) {
    return std::unexpected("路径含当前系统代码页无法表示的字符：" + utf8_lossy(as_bytes(bytes)));
  }
  if (bytes.find('\0') != std::string::npos) return std::unexpected(std::string("路径含 NUL"));
  return bytes;
}

std::optional<fs::path> kit_resource_dir(const OfflineLayout& layout, std::string_view kit_tag) {
  for (const auto& [tag, code] : kKitTagLanguages) {
    if (tag != kit_tag) continue;
    for (const OfflineLanguage& language : kOfflineLanguages) {
      if (language.code == code) return layout.pkg / "data" / "ocr-data" / language.model_folder;
    }
  }
  return std::nullopt;
}

std::expected<std::string, std::string> recognize_with_kit(OfflineRuntime& runtime, std::string_view kit_tag,
                                                           std::span<const std::uint8_t> png) {
  auto kit = slot_kit(runtime);
  if (!kit) return std::unexpected(std::move(kit.error()));
  if (png.empty() || png.size() > kKitMaxImageBytes) return std::unexpected(kit_error_text({12001, "图片为空或过大"}));
  auto text = run_session(**kit, runtime.layout, kit_tag, png);
  if (!text) return std::unexpected(kit_error_text(text.error()));
  return std::move(*text);
}

}  // namespace tavn
