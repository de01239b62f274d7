// SPDX-License-Identifier: Apache-2.0
#include "control/document_page_job.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "control/document_texts.h"
#include "control/preview_image.h"
#include "control/recognize_image.h"
#include "control/translate_jobs.h"
#include "control/translation_chunks.h"
#include "ime_core/base/utf8.h"
#include "link/connect_failure_text.h"
#include "log/service_log.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;

// Runs a page through rendering, preview, recognition and translation, and leaves early wherever a
// step fails or nothing remains to be done. The events start from page_event, which copies the
// languages, document sequence, generation and page index of the job, so a failure can be matched
// to its request just like a success. document_page_job wraps the whole run and turns exceptions
// into failed_render_event.
ev::PageRecognized page_event(const DocumentPageJob& job) {
  ev::PageRecognized event;
  event.source = job.source;
  event.target = job.target;
  event.document_sequence = job.document_sequence;
  event.generation = job.generation;
  event.page_index = job.page_index;
  return event;
}

// The page from its text: empty when blank, itself in its own language, else translated chunk
// by chunk; the first failed chunk keeps the text untranslated and is the message.
ev::DocumentPage translated_page(const ControlRoute& route, const DocumentPageJob& job, std::string text,
                                 std::string& message) {
  if (trim_unicode_white_space(text).empty()) return ev::DocumentPage{};
  if (job.source == job.target) return unchanged_page_result(std::move(text));
  std::string translation;
  std::string label;
  for (const std::string& chunk : translation_chunks(text)) {
    auto done = translate_text(route, job.api_base, chunk, job.source, job.target);
    if (!done) {
      // One failed chunk discards the translations of the chunks before it. Because the
      // translation stays empty while the text is kept, page_needs_work is true for this page
      // again, and a later job given it translates without recognising anew.
      message = std::move(done.error());
      return ev::DocumentPage{std::move(text), {}, {}};
    }
    if (!translation.empty()) translation += '\n';
    translation += done->text;
    // The label of the last chunk stands for the whole page.
    label = std::move(done->label);
  }
  return ev::DocumentPage{std::move(text), std::move(translation), std::move(label)};
}

// The job's event when nothing threw.
JobEvent page_job_event(const ControlRoute& route, const DocumentPageJob& job, const PageRender& render) {
  Result<std::vector<std::uint8_t>> png =
      job.session ? render_session_page(*job.session, job.page_index, render) : fail("文件解码组件未启动");
  if (!png) return failed_render_event(job, png.error());
  ev::PageRecognized event = page_event(job);
  event.preview = decode_preview_image(*png);
  // A finished or blank page ends here with its preview only: page stays none and processed false.
  if (!page_needs_work(job.page)) return JobEvent{{}, std::move(event)};
  event.processed = true;

  std::string text;
  if (job.page) {
    text = job.page->text;
  } else {
    auto recognised = recognize_png(job.api_base, *png, job.document_language);
    // The event still carries the preview and processed true, but no page.
    if (!recognised) return JobEvent{std::move(recognised.error()), std::move(event)};
    text = std::move(recognised->text);
  }
  std::string message;
  event.page = translated_page(route, job, std::move(text), message);
  return JobEvent{std::move(message), std::move(event)};
}

}  // namespace

bool page_needs_work(const std::optional<ev::DocumentPage>& page) {
  if (!page) return true;
  // Text "abc" without a translation needs work; text of spaces only does not, since there is
  // nothing to translate.
  return page->translation.empty() && !trim_unicode_white_space(page->text).empty();
}

JobEvent failed_page_event(const DocumentPageJob& job, std::string message) {
  ev::PageRecognized event = page_event(job);
  event.processed = page_needs_work(job.page);
  // A page that was already complete loses only its picture, so its failure shows no toast;
  // failed_render_event has logged the cause by then.
  if (!event.processed) message.clear();
  return JobEvent{std::move(message), std::move(event)};
}

JobEvent failed_render_event(const DocumentPageJob& job, std::string_view cause) {
  ServiceLogSink log;
  return failed_page_event(job, settings_link::control_message(decoder_file_error(log, cause)));
}

JobEvent document_page_job(const ControlRoute& route, const DocumentPageJob& job, const PageRender& render) {
  // A job that throws ends as a failed render: the cause is logged, the user sees the file error.
  try {
    // When render throws, render_session_page has already marked the session broken and released
    // its lock before the exception arrives here.
    return page_job_event(route, job, render);
  } catch (const std::exception& error) {
    return failed_render_event(job, error.what());
  } catch (...) {
    return failed_render_event(job, "页面任务异常");
  }
}

}  // namespace tavn::settings_control
