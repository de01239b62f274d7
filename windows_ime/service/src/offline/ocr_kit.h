// SPDX-License-Identifier: Apache-2.0
#pragma once
// The OCR kit that recognises the two Mongolian scripts on this machine: loaded from the install
// folder on first use, kept for the life of the process, one recognition at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ime_core/base/poison_lock.h"

namespace tavn {

class LogSink;
struct OfflineLayout;
struct OfflineRuntime;

// The kit's entry points as it exports them (C linkage).
extern "C" {
using KitResultCallback = void (*)(void* user, const char* text);
using BallerOcrVersionFn = int (*)(char* buffer, int size);
using BallerOcrSessionBeginFn = int (*)(const char* parameters, void** session);
using BallerOcrSessionEndFn = int (*)(void* session);
using BallerOcrPutFn = int (*)(void* session, const char* parameters, const void* image, std::size_t length,
                               KitResultCallback callback, void* user);
}

inline constexpr std::string_view kKitCommonLibrary = "libballer_common_x64.so";
inline constexpr std::string_view kKitOcrLibrary = "libballer_ocr_x64.so";
// Both kit libraries and the runtime libraries they need, in the order a missing one is named.
inline constexpr std::array<std::string_view, 5> kKitFiles = {
    kKitCommonLibrary, kKitOcrLibrary, "libonnxruntime.so", "libopencv_world453.so", "libyaml-cpp.so"};

// The largest image handed to the kit: 24 MiB.
inline constexpr std::size_t kKitMaxImageBytes = 24u * 1024 * 1024;

struct OcrKit {
  std::vector<void*> libraries;  // in load order; never closed
  BallerOcrVersionFn version = nullptr;
  BallerOcrSessionBeginFn session_begin = nullptr;
  BallerOcrSessionEndFn session_end = nullptr;
  BallerOcrPutFn put = nullptr;
  // Held for the whole of one recognition: the kit runs one session at a time.
  PoisonMutex<std::monostate> recognition_lock;
};

// The names of kKitFiles that are not regular files in the folder, in that order.
std::vector<std::string> missing_kit_files(const std::filesystem::path& folder);

// Loads the kit from the folder: "缺运行库：<names>" when files are missing, "加载 <name> 失败：<reason>"
// (also for a folder or library that others could have written), "ocr 里没有入口 <name>" for a
// missing entry point. Logs INFO "离线 SDK 已加载：OCR <version>" on success.
std::expected<std::shared_ptr<OcrKit>, std::string> load_ocr_kit(const std::filesystem::path& folder, LogSink& log);

// The path as the kit takes it: its bytes, which must be UTF-8 without NUL. The failure text is
// "路径含 NUL" or "路径含当前系统代码页无法表示的字符：<path>".
std::expected<std::string, std::string> kit_narrow_path(const std::filesystem::path& path);

// The installed package's model folder the kit of kit_tag reads ("mn": mon_o, "mw": mon_i), or
// none for another tag.
std::optional<std::filesystem::path> kit_resource_dir(const OfflineLayout& layout, std::string_view kit_tag);

// One recognition of a PNG (1 byte to 24 MiB) with the kit of kit_tag ("mn" or "mw"), the kit
// loaded into the runtime's kit slot first when it is empty. The text recognised, or the display
// text of what failed (a load failure, "SDK 锁失效", or a kit error such as
// "BallerOCRPut：没有结果（14005）").
std::expected<std::string, std::string> recognize_with_kit(OfflineRuntime& runtime, std::string_view kit_tag,
                                                           std::span<const std::uint8_t> png);

}  // namespace tavn
