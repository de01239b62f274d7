// SPDX-License-Identifier: Apache-2.0
// tavn_ocr_decode: turns the documents a user picked for batch OCR into a page list and page PNG
// files, answering one JSON line per request line on its standard input. Arguments are ignored.
#include <filesystem>
#include <expected>

#include "decode/request_loop.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

int ocr_decode_main() {
  // A parent that stops reading must show as a failed write, not end the program unreported.
  tavn::ignore_broken_pipe_signal();
  std::expected<std::filesystem::path, int> executable = tavn::current_executable_path_or_errno();
  if (!executable) {
    tavn::decode::write_fatal_line(kStandardOutput, "文件处理失败：" + tavn::os_error_text(executable.error()));
    return 1;
  }
  const std::filesystem::path fonts_dir = executable->parent_path() / "assets" / "fonts";
  return tavn::decode::run_decode_loop(kStandardInput, kStandardOutput, fonts_dir);
}

}  // namespace

int main() { return ocr_decode_main(); }
