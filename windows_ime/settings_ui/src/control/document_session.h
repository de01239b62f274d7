// SPDX-License-Identifier: Apache-2.0
#pragma once
// The decoder child of an opened document, shared by the window and the page jobs, and the job
// that opens a document: tavn_ocr_decode beside the settings program started with "--stdio" in a
// session folder of its own, asked for the document's page list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "control/job_event.h"
#include "ime_core/base/result.h"
#include "ocr/batch/decoder_process.h"

namespace tavn::settings_control {

// Held by reference count; the child and its pipes are used only under mutex. A holder that threw
// while using them leaves the session broken: its child is ended, and every later render fails.
struct DecoderSession {
  explicit DecoderSession(DecoderProcess opened) : process(std::move(opened)) {}
  // The last holder lets go: the child ends and the session folder goes.
  ~DecoderSession();
  DecoderSession(const DecoderSession&) = delete;
  DecoderSession& operator=(const DecoderSession&) = delete;

  std::mutex mutex;
  DecoderProcess process;
  bool broken = false;
};

// Ends the child (one that has ended already counts as ended), waits for it and removes the
// session folder with what it holds; errors are ignored. Safe to call again.
void close_decoder_session(DecoderSession& session);

// The page count of the session's page list.
std::size_t session_page_count(DecoderSession& session);

using PageRender = std::function<Result<std::vector<std::uint8_t>>(DecoderProcess& process, std::uint64_t index)>;

// The page's PNG (1 to 25,165,824 bytes) through render under the session's lock, or the error
// text: a broken session, an index past the page list, a failed exchange or file. When render
// throws, the session is broken and its child ended before the exception goes on.
Result<std::vector<std::uint8_t>> render_session_page(DecoderSession& session, std::uint64_t index,
                                                      const PageRender& render = render_decoder_page);

// How documents are opened: the decoder beside the running program in $TMPDIR (else /tmp), unless
// a test put its own in place (nothing: that again).
DecoderContext document_decoder_context();
void replace_document_decoder_context(std::optional<DecoderContext> context);

struct DocumentOpenJob {
  std::filesystem::path path;
  std::string language;  // the effective source when the document was opened
  std::uint64_t document_sequence = 0;
};

// DocumentPages holding the session of the started decoder; without one, and with the message
// batch_ocr.file_error (the cause written to the log), when anything failed. No child or folder
// outlives a failure.
JobEvent document_open_job(const DocumentOpenJob& job, const DecoderContext& context);

}  // namespace tavn::settings_control
