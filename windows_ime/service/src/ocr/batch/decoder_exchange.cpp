// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/decoder_exchange.h"

#include "ime_core/base/bytes.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json_write.h"
#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"
#include "ocr/batch/decoder_reply.h"
#include "platform/monotonic_clock.h"

namespace tavn {
namespace {

constexpr std::string_view kReplyInvalid = "文件解码响应无效：";
constexpr std::string_view kFileFailed = "文件处理失败：";
constexpr std::string_view kDecoderEnded = "文件解码进程已结束";

std::string prefixed(std::string_view prefix, std::string_view reason) {
  std::string text(prefix);
  text += reason;
  return text;
}

Result<void> append_path(std::string& out, const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (!is_valid_utf8(text)) return fail("path is not valid Unicode: " + utf8_lossy(as_bytes(text)));
  append_json_string(out, text);
  return {};
}

std::string inspect_json(const InspectRequest& request, Result<void>& written) {
  std::string out = "{\"command\":\"inspect\",\"paths\":[";
  for (std::size_t i = 0; i < request.paths.size() && written; ++i) {
    if (i > 0) out += ',';
    written = append_path(out, request.paths[i]);
  }
  out += "],\"language\":";
  append_json_string(out, request.language);
  out += '}';
  return out;
}

std::string render_json(const RenderRequest& request, Result<void>& written) {
  std::string out = "{\"command\":\"render\",\"index\":" + std::to_string(request.index) + ",\"output\":";
  written = append_path(out, request.output);
  out += '}';
  return out;
}

std::uint64_t reply_wait(const DecoderRequest& request) {
  return std::holds_alternative<InspectRequest>(request) ? kInspectReplyNanos : kRenderReplyNanos;
}

}  // namespace

Result<std::string> decoder_request_json(const DecoderRequest& request) {
  Result<void> written;
  std::string json = std::visit(
      [&](const auto& named) {
        if constexpr (std::is_same_v<std::decay_t<decltype(named)>, InspectRequest>) {
          return inspect_json(named, written);
        } else {
          return render_json(named, written);
        }
      },
      request);
  if (!written) return std::unexpected(written.error());
  return json;
}

void end_decoder_child(DecoderProcess& process) {
  if (process.pid < 0) return;
  (void)kill_child_process(process.pid);
  (void)wait_child_process(process.pid);
  // The id may name another process from now on: never signal it again.
  process.pid = -1;
}

Result<std::optional<std::vector<InputPage>>> decoder_exchange(DecoderProcess& process, const DecoderRequest& request) {
  auto json = decoder_request_json(request);
  if (!json) return fail(prefixed(kReplyInvalid, json.error()));
  // The two writes fail with different texts, so they go to the pipe one after the other.
  if (auto sent = write_all_or_errno(process.input.get(), as_bytes(*json)); !sent) {
    return fail(prefixed(kReplyInvalid, os_error_text(sent.error())));
  }
  if (auto sent = write_all_or_errno(process.input.get(), as_bytes("\n")); !sent) {
    return fail(prefixed(kFileFailed, os_error_text(sent.error())));
  }

  const DecoderClock clock = process.clock ? process.clock : DecoderClock(monotonic_nanoseconds);
  const std::uint64_t deadline = clock() + reply_wait(request);
  auto line = process.output.next_line(clock, deadline);
  if (!line) {
    switch (line.error().kind) {
      case ReplyLineFault::Kind::ReadFailed: return fail(prefixed(kFileFailed, os_error_text(line.error().os_error)));
      case ReplyLineFault::Kind::TimedOut:
        // A child that neither answers nor ends would keep batch OCR busy for ever.
        end_decoder_child(process);
        return fail(std::string(kDecoderEnded));
      case ReplyLineFault::Kind::TooLong:
        end_decoder_child(process);
        return fail(prefixed(kReplyInvalid, "reply line too long"));
    }
  }
  if (line->empty()) return fail(std::string(kDecoderEnded));
  if (!is_valid_utf8(*line)) return fail(prefixed(kFileFailed, "stream did not contain valid UTF-8"));
  auto reply = read_decoder_reply(*line);
  if (!reply) return fail(prefixed(kReplyInvalid, reply.error()));
  if (reply->error) return fail(std::move(*reply->error));
  return std::move(reply->pages);
}

}  // namespace tavn
