// SPDX-License-Identifier: Apache-2.0
// Loading the OCR kit: the files it needs, their ownership, the libraries and the entry points.
#include <array>
#include <utility>

#include "ime_core/base/fixed_text.h"
#include "ime_core/base/utf8.h"
#include "log/log_sink.h"
#include "offline/ocr_kit.h"
#include "platform/kit_library.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kVersionBufferBytes = 128;

std::string load_failure(std::string_view name, std::string_view reason) {
  return "加载 " + std::string(name) + " 失败：" + std::string(reason);
}

// The folder decides what may be put beside the libraries, so it is checked with them; nothing
// is opened unless all three pass.
std::optional<std::string> unsafe_kit_files(const fs::path& folder) {
  constexpr std::string_view kUnsafe = "文件权限不安全";
  if (!kit_path_is_safe(folder, KitPathKind::Folder)) return load_failure(kKitCommonLibrary, kUnsafe);
  for (const std::string_view name : {kKitCommonLibrary, kKitOcrLibrary}) {
    if (!kit_path_is_safe(folder / name, KitPathKind::Library)) return load_failure(name, kUnsafe);
  }
  return std::nullopt;
}

template <class Fn>
bool resolve(void* library, const char* name, Fn& entry) {
  entry = reinterpret_cast<Fn>(kit_library_symbol(library, name));
  return entry != nullptr;
}

std::optional<std::string> resolve_entries(void* library, OcrKit& kit) {
  const auto missing = [](std::string_view name) { return "ocr 里没有入口 " + std::string(name); };
  if (!resolve(library, "BallerOCRVersion", kit.version)) return missing("BallerOCRVersion");
  if (!resolve(library, "BallerOCRSessionBegin", kit.session_begin)) return missing("BallerOCRSessionBegin");
  if (!resolve(library, "BallerOCRSessionEnd", kit.session_end)) return missing("BallerOCRSessionEnd");
  if (!resolve(library, "BallerOCRPut", kit.put)) return missing("BallerOCRPut");
  return std::nullopt;
}

std::string kit_version(const OcrKit& kit) {
  std::array<char, kVersionBufferBytes> buffer{};
  kit.version(buffer.data(), static_cast<int>(buffer.size()));
  const std::string text = fixed_text_field(as_bytes(std::string_view(buffer.data(), buffer.size())), buffer.size());
  return std::string(trim_unicode_white_space(text));
}

}  // namespace

std::vector<std::string> missing_kit_files(const fs::path& folder) {
  std::vector<std::string> missing;
  for (const std::string_view name : kKitFiles) {
    std::error_code error;
    if (!fs::is_regular_file(folder / name, error)) missing.emplace_back(name);
  }
  return missing;
}

std::expected<std::shared_ptr<OcrKit>, std::string> load_ocr_kit(const fs::path& folder, LogSink& log) {
  if (const std::vector<std::string> missing = missing_kit_files(folder); !missing.empty()) {
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return std::unexpected("缺运行库：" + names);
  }
  if (std::optional<std::string> unsafe = unsafe_kit_files(folder)) return std::unexpected(std::move(*unsafe));
  auto kit = std::make_shared<OcrKit>();
  // The second library binds to symbols of the first, which is opened global for that.
  for (const auto& [name, global] : {std::pair{kKitCommonLibrary, true}, std::pair{kKitOcrLibrary, false}}) {
    auto opened = open_kit_library(folder / name, global);
    if (!opened) return std::unexpected(load_failure(name, opened.error()));
    kit->libraries.push_back(*opened);
  }
  if (std::optional<std::string> missing = resolve_entries(kit->libraries.back(), *kit)) {
    return std::unexpected(std::move(*missing));
  }
  log.write(LogLevel::Info, "离线 SDK 已加载：OCR " + kit_version(*kit));
  return kit;
}

}  // namespace tavn
