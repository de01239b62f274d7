// SPDX-License-Identifier: Apache-2.0
#include "control/document_session.h"

#include <utility>

#include "link/connect_failure_text.h"
#include "log/service_log.h"
#include "ocr/batch/decoder_exchange.h"
#include "platform/temp_folder.h"

namespace tavn::settings_control {
namespace {

// Opens a document by starting its decoder and wraps the process in a DecoderSession that renders
// and page counts then go through. Two kinds of lock are at work: this one guards the replaceable
// context, while each session's own mutex guards its process and broken flag.
std::mutex context_mutex;
std::optional<DecoderContext> replaced_context;

}  // namespace

DecoderSession::~DecoderSession() { close_decoder_session(*this); }

void close_decoder_session(DecoderSession& session) {
  std::lock_guard lock(session.mutex);
  close_decoder_process(session.process);
}

std::size_t session_page_count(DecoderSession& session) {
  std::lock_guard lock(session.mutex);
  return session.process.pages.size();
}

Result<std::vector<std::uint8_t>> render_session_page(DecoderSession& session, std::uint64_t index,
                                                      const PageRender& render) {
  // Held for the whole render, so the page jobs of one document take turns and closing the session
  // waits for a running render.
  std::lock_guard lock(session.mutex);
  if (session.broken) return fail("文件解码组件已停止");
  // The index counts from 0: with 3 pages, 0 to 2 pass.
  if (index >= session.process.pages.size()) return fail("页面索引无效");
  try {
    return render(session.process, index);
  } catch (...) {
    session.broken = true;
    // close_decoder_session would lock the mutex this thread already holds, so the process is
    // closed directly.
    close_decoder_process(session.process);
    throw;
  }
}

DecoderContext document_decoder_context() {
  std::lock_guard lock(context_mutex);
  if (replaced_context) return *replaced_context;
  return DecoderContext{{}, settings_platform::temp_folder(), {}};
}

void replace_document_decoder_context(std::optional<DecoderContext> context) {
  std::lock_guard lock(context_mutex);
  replaced_context = std::move(context);
}

JobEvent document_open_job(const DocumentOpenJob& job, const DecoderContext& context) {
  // Built before the decoder starts, so a failure also carries the path, language and sequence,
  // with a null session.
  job_event::DocumentPages pages{nullptr, job.path, job.language, job.document_sequence};
  Result<DecoderProcess> opened = spawn_ocr_decoder(context, {job.path}, job.language);
  if (!opened) {
    ServiceLogSink log;
    return JobEvent{settings_link::control_message(decoder_file_error(log, opened.error())), std::move(pages)};
  }
  pages.session = std::make_shared<DecoderSession>(std::move(*opened));
  return JobEvent{{}, std::move(pages)};
}

}  // namespace tavn::settings_control
