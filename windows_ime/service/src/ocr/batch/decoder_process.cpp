// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/decoder_process.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "log/log_sink.h"
#include "ocr/batch/decoder_exchange.h"

namespace tavn {
namespace {

constexpr std::string_view kFileFailed = "文件处理失败：";

std::string file_failed(std::string_view reason) { return std::string(kFileFailed) + std::string(reason); }

std::filesystem::path temp_parent_of(const DecoderContext& context) {
  if (!context.temp_parent.empty()) return context.temp_parent;
  std::error_code ignored;
  std::filesystem::path parent = std::filesystem::temp_directory_path(ignored);
  return parent.empty() ? std::filesystem::path("/tmp") : parent;
}

// The process id and the wall-clock time keep the folders of operations running at once apart.
std::string temp_dir_name() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  return "tavn-batch-ocr-" + std::to_string(current_process_id()) + "-" + std::to_string(nanos < 0 ? 0 : nanos);
}

void remove_tree(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The file the decoder wrote, never through a link planted at its name, and no more of it than
// one byte past the cap.
Result<std::vector<std::uint8_t>> read_page_file(const std::filesystem::path& path) {
  FileOpen how;
  how.follow_links = false;
  how.non_blocking = true;  // a FIFO at the name must not hold the read up
  auto file = open_file(path, how);
  if (!file) return fail(file_failed(os_error_text(file.error())));
  std::vector<std::uint8_t> bytes(kPageImageLimit + 1);
  auto got = read_full(file->get(), bytes);
  if (!got) return fail(file_failed(got.error()));
  bytes.resize(*got);
  return bytes;
}

}  // namespace

Result<std::filesystem::path> decoder_beside_service() {
  auto executable = current_executable_path_or_errno();
  if (!executable) return fail(file_failed(os_error_text(executable.error())));
  return executable->parent_path() / "tavn_ocr_decode";
}

DecoderProcess::DecoderProcess(DecoderProcess&& other) noexcept
    : pid(std::exchange(other.pid, -1)),
      input(std::move(other.input)),
      output(std::move(other.output)),
      temp_dir(std::exchange(other.temp_dir, {})),
      pages(std::move(other.pages)),
      clock(std::move(other.clock)) {}

DecoderProcess& DecoderProcess::operator=(DecoderProcess&& other) noexcept {
  if (this != &other) {
    close_decoder_process(*this);
    pid = std::exchange(other.pid, -1);
    input = std::move(other.input);
    output = std::move(other.output);
    temp_dir = std::exchange(other.temp_dir, {});
    pages = std::move(other.pages);
    clock = std::move(other.clock);
  }
  return *this;
}

DecoderProcess::~DecoderProcess() { close_decoder_process(*this); }

Result<DecoderProcess> spawn_ocr_decoder(const DecoderContext& context, const std::vector<std::filesystem::path>& paths,
                                         std::string_view language) {
  std::filesystem::path program = context.program;
  if (program.empty()) {
    auto beside = decoder_beside_service();
    if (!beside) return std::unexpected(beside.error());
    program = std::move(*beside);
  }
  if (paths.empty()) return fail("请选择图片或 PDF");
  // A write to a child that has gone must come back as EPIPE, not end the service.
  ignore_broken_pipe_signal();

  const std::filesystem::path dir = temp_parent_of(context) / temp_dir_name();
  // One folder, 0700, made by this call: an existing name is refused, never reused.
  if (auto made = create_dir(dir, 0700); !made) return fail(file_failed(made.error()));

  ChildSpawn how;
  how.name = "tavn_ocr_decode";
  how.discard_errors = true;
  auto child = spawn_child_process(program, {"--stdio"}, how);
  if (!child) {
    remove_tree(dir);
    return fail("无法启动文件解码组件：" + child.error());
  }

  DecoderProcess process;
  process.pid = child->pid;
  process.input = std::move(child->input);
  process.output = ReplyLineReader(std::move(child->output));
  process.temp_dir = dir;
  process.clock = context.clock;

  auto listed = decoder_exchange(process, InspectRequest{paths, std::string(language)});
  if (!listed) {
    close_decoder_process(process);
    return std::unexpected(listed.error());
  }
  if (!*listed) {
    close_decoder_process(process);
    return fail("文件解码组件未返回页面清单");
  }
  if ((*listed)->empty()) {
    close_decoder_process(process);
    return fail("所选文件没有可识别的页面");
  }
  process.pages = std::move(**listed);
  return process;
}

Result<std::vector<std::uint8_t>> render_decoder_page(DecoderProcess& process, std::uint64_t index) {
  if (index >= process.pages.size()) return fail("页面索引无效");
  const std::filesystem::path output = process.temp_dir / (std::to_string(index) + ".png");
  auto rendered = decoder_exchange(process, RenderRequest{index, output});
  if (!rendered) return std::unexpected(rendered.error());

  auto bytes = read_page_file(output);
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  if (!bytes) return std::unexpected(bytes.error());
  if (bytes->empty() || bytes->size() > kPageImageLimit) return fail("识字图片需在 24 MB 以内");
  return bytes;
}

void close_decoder_process(DecoderProcess& process) {
  end_decoder_child(process);
  remove_tree(std::exchange(process.temp_dir, {}));
  process.input.reset();
  process.output.close();
  process.pages.clear();
}

std::string decoder_file_error(LogSink& log, std::string_view error) {
  log.write(LogLevel::Warn, "批量识字文件处理：" + std::string(error));
  return std::string(kDecoderFileErrorKey);
}

}  // namespace tavn
