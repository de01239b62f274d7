#include "ocr/session_capture.h"

#include <utility>

#include "ime_core/base/utf8.h"
#include "shared_state/popup.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

class HeadlessScreenOcr final : public ScreenOcr {
 public:
  ScreenOcrResult capture_and_recognize(const OcrRequestContext&, std::string_view, std::uint64_t,
                                        const std::function<bool()>&) override {
    return {ScreenOcrResult::Kind::Failed, "msg.tr.capture_failed"};
  }
};

bool post_cancel(const OcrSessionTarget& target, std::uint64_t capture) {
  return target.hub && target.hub->post_session_event(target.connection_id, server_event::TranslationPanelCancel{capture});
}

}  // namespace

std::shared_ptr<ScreenOcr> headless_screen_ocr() {
  static const std::shared_ptr<ScreenOcr> ocr = std::make_shared<HeadlessScreenOcr>();
  return ocr;
}

void ocr_session_capture(ScreenOcr& ocr, const OcrRequestContext& context, std::string_view language_code,
                         std::uint64_t capture, const OcrSessionTarget& target) {
  auto still_wanted = [&target, capture] {
    return target.hub && target.hub->register_event_target(target.connection_id, capture);
  };
  if (!still_wanted()) {
    (void)post_cancel(target, capture);  // dropped by the hub; nobody waits for it
    return;
  }
  ScreenOcrResult result = ocr.capture_and_recognize(context, language_code, target.host_window, still_wanted);
  std::string_view notice_key;
  switch (result.kind) {
    case ScreenOcrResult::Kind::Abandoned: return;
    case ScreenOcrResult::Kind::Cancelled: (void)post_cancel(target, capture); return;
    case ScreenOcrResult::Kind::Text:
      if (!trim_unicode_white_space(result.text).empty()) {
        (void)target.hub->post_session_event(target.connection_id,
                                             server_event::TranslationPanelCommit{capture, std::move(result.text)});
        return;
      }
      notice_key = "msg.ocr_empty";
      break;
    case ScreenOcrResult::Kind::Failed: notice_key = result.text; break;
  }
  // The notice only while the session still waited for this capture.
  if (post_cancel(target, capture) && target.ui) {
    show_timed_notice(target.ui, localized_text(ui_string_tables(target.ui_language), notice_key));
  }
}

}  // namespace tavn
