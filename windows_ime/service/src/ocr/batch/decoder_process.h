// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document decoder as a child process of the operation that needs pages: started for the
// files' page list, asked for page images as PNG files in a folder of its own, ended with that
// folder removed. One thread uses a record; each operation starts its own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ocr/batch/input_page.h"
#include "ocr/batch/reply_line_reader.h"

namespace tavn {

class LogSink;

// A page list is asked for with more files than one image, so it may take longer.
inline constexpr std::uint64_t kInspectReplyNanos = 120'000'000'000;
inline constexpr std::uint64_t kRenderReplyNanos = 60'000'000'000;
inline constexpr std::size_t kPageImageLimit = 25'165'824;

inline constexpr std::string_view kDecoderFileErrorKey = "batch_ocr.file_error";

struct DecoderContext {
  std::filesystem::path program;      // tavn_ocr_decode; empty for the one beside the service
  std::filesystem::path temp_parent;  // of the record's folder; empty for $TMPDIR, else the system's
  DecoderClock clock;                 // monotonic nanoseconds; empty for the machine's clock
};

// tavn_ocr_decode beside the running program, or "文件处理失败：" and why its path is unknown.
Result<std::filesystem::path> decoder_beside_service();

class DecoderProcess {
 public:
  DecoderProcess() = default;
  DecoderProcess(DecoderProcess&& other) noexcept;
  DecoderProcess& operator=(DecoderProcess&& other) noexcept;
  DecoderProcess(const DecoderProcess&) = delete;
  DecoderProcess& operator=(const DecoderProcess&) = delete;
  // A record dropped without close_decoder_process is closed here, so no child outlives it.
  ~DecoderProcess();

  std::int64_t pid = -1;  // -1 once the child was ended and waited for
  UniqueFd input;
  ReplyLineReader output;
  std::filesystem::path temp_dir;
  std::vector<InputPage> pages;
  DecoderClock clock;
};

// A running decoder that holds the page list of paths (in that order), at least one page, or the
// error text; no child is left running after an error.
Result<DecoderProcess> spawn_ocr_decoder(const DecoderContext& context, const std::vector<std::filesystem::path>& paths,
                                         std::string_view language);

// The PNG bytes (1 to kPageImageLimit) of pages[index], or the error text; the record stays open.
Result<std::vector<std::uint8_t>> render_decoder_page(DecoderProcess& process, std::uint64_t index);

// Ends the child, waits for it and removes the record's folder with what it holds; failures are
// ignored. Safe to call again.
void close_decoder_process(DecoderProcess& process);

// Logs the error and answers the catalog key of the notice the caller shows for it.
std::string decoder_file_error(LogSink& log, std::string_view error);

}  // namespace tavn
