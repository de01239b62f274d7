// SPDX-License-Identifier: Apache-2.0
#include "shutdown/executable_check.h"

#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

namespace tavn::updater {

namespace {

// The size in bytes RegGetValueW reports of a REG_SZ, its terminating NUL included, read into a
// buffer this large at most.
constexpr std::size_t kValueBufferBytes = 65536;

// Sizes the value as UTF-16 without converting it. The count starts at 1 for the NUL, and
// continuation bytes (10xxxxxx) are skipped, so a sequence counts once, by its lead byte: "/opt"
// gives 5 units, 10 bytes.
std::size_t utf16_bytes_with_nul(std::string_view utf8) {
  std::size_t units = 1;
  for (const char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;  // a 4-byte sequence is a surrogate pair
  }
  return units * 2;
}

std::unexpected<std::string> unverifiable(RegistryView view, long status) {
  return fail(fmt::format("机器安装根目录 HKLM\\SOFTWARE\\TavnType\\InstallRoot（{}）不可验证：WIN32_ERROR({})",
                          view == RegistryView::Bits32 ? "32 位视图" : "64 位视图", status));
}

// Compares whole components, so /opt/tavn is no ancestor of /opt/tavn2/x, and starts at the
// parent, so a path is not its own ancestor.
bool has_ancestor(const std::filesystem::path& path, const std::filesystem::path& ancestor) {
  for (std::filesystem::path up = path.parent_path(); !up.empty(); up = up.parent_path()) {
    if (up == ancestor) return true;
    // The parent of "/" is "/" itself, never empty: without this the loop would not end.
    if (up == up.parent_path()) break;
  }
  return false;
}

}  // namespace

Result<std::filesystem::path> checked_install_root(ServiceStopOs& os, const std::expected<std::string, long>& value,
                                                   RegistryView view) {
  if (!value) return unverifiable(view, value.error());
  const std::size_t size = utf16_bytes_with_nul(*value);
  // An empty value is 2 bytes, the NUL alone. 32767 ASCII characters and the NUL fill the 65536
  // bytes exactly; one more is refused. Status 0 tells these from a failed lookup.
  if (size < 4 || size > kValueBufferBytes) return unverifiable(view, 0);
  // Calls taking a C string would stop at the NUL and check a shorter path than the value holds.
  if (value->find('\0') != std::string::npos) return fail("机器安装根目录不是完整路径字符串");
  const std::filesystem::path root(*value);
  if (!root.is_absolute() || !os.is_directory(root)) return fail("机器安装根目录不存在或不是绝对目录");
  auto resolved = os.real_path(root);
  if (!resolved) return fail(fmt::format("解析机器安装根目录失败：{}", resolved.error()));
  return std::move(*resolved);
}

Result<std::filesystem::path> verified_companion(ServiceStopOs& os, ProcessId pid, OsHandle process, RegistryView view) {
  auto image = os.process_image(process);
  if (!image) return fail(fmt::format("读取原服务进程 {} 路径失败：{}", pid, image.error()));
  auto service = os.real_path(*image);
  if (!service) return fail(fmt::format("解析真实服务路径失败：{}", service.error()));

  auto root = checked_install_root(os, os.read_install_root(view), view);
  if (!root) return fail(std::move(root.error()));

  // Both sides are resolved by now, so links cannot make the comparison differ from the real
  // locations.
  if (service->filename() != kServiceExecutable || !has_ancestor(*service, *root)) {
    return fail(fmt::format("管道所属进程不是机器安装根目录内的 Tavn 服务：{}", service->string()));
  }
  const std::filesystem::path folder = service->parent_path();
  if (folder.empty() || folder == *service) return fail("服务路径没有父目录");

  // Looked up beside the resolved service, then resolved itself: a link is judged by its target,
  // which must again have the right name, root and folder.
  auto companion = os.real_path(folder / kCompanionExecutable);
  if (!companion) return fail(fmt::format("已运行版本的配套更新器不可用：{}", companion.error()));
  if (!os.is_regular_file(*companion) || companion->filename() != kCompanionExecutable ||
      !has_ancestor(*companion, *root) || companion->parent_path() != folder) {
    return fail(fmt::format("配套更新器不属于相同的已安装版本目录：{}", companion->string()));
  }
  return std::move(*companion);
}

}  // namespace tavn::updater
