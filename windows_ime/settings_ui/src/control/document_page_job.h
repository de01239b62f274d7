// SPDX-License-Identifier: Apache-2.0
#pragma once
// The job of one page of an open document: its image rendered by the document's decoder, its
// preview made, its text recognised when the page has none yet, and that text translated chunk by
// chunk. It posts one PageRecognized.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "control/control_route.h"
#include "control/document_session.h"
#include "control/job_event.h"

namespace tavn::settings_control {

struct DocumentPageJob {
  std::string api_base;
  std::string document_language;
  std::string source;
  std::string target;
  std::optional<job_event::DocumentPage> page;  // none while the page was never processed
  std::shared_ptr<DecoderSession> session;
  std::uint64_t document_sequence = 0;
  std::uint64_t generation = 0;
  std::uint32_t page_index = 0;
};

// Whether the page job has anything to do beyond showing the page's image.
bool page_needs_work(const std::optional<job_event::DocumentPage>& page);

// The event of a job whose render failed or whose body threw: no page, the text as message
// (batch_ocr.file_error for a failed render of a page that needed nothing is no message), and
// processed exactly when the page needed work.
JobEvent failed_page_event(const DocumentPageJob& job, std::string message);

// failed_page_event for a render that failed or a job that threw: the cause goes to the log, the
// message is batch_ocr.file_error.
JobEvent failed_render_event(const DocumentPageJob& job, std::string_view cause);

JobEvent document_page_job(const ControlRoute& route, const DocumentPageJob& job,
                           const PageRender& render = render_decoder_page);

}  // namespace tavn::settings_control
