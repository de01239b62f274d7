// SPDX-License-Identifier: Apache-2.0
#include "window/feedback_mail.h"

#include "model/filled_text.h"
#include "net/api_url.h"
#include "product/version.h"

#ifndef TAVN_FEEDBACK_ADDRESS
// Composes the feedback mail and the runtime summary from the settings, the text tables and the
// login flag. The subject and body are made first, and both the clipboard form and the mailto link
// are derived from them, so the two carry the same content. The summary forms the end of the body
// and can also be had alone. A build that defines the address itself replaces this default.
#define TAVN_FEEDBACK_ADDRESS "feedback@tavntype.invalid"
#endif

namespace tavn::settings_window {
namespace {

using settings_model::fill_in_order;
using settings_model::ui_text_format;

// The seven placeholders are filled by position, so the values in runtime_info_text must keep the
// order of these labels.
constexpr std::string_view kRuntimeTemplate =
    "单机模式：{}\n学习：{}\n跨设备：剪贴板 {} / 常用语 {} / 词库 {}\n剪贴板历史：{}\n登录态：{}";
constexpr std::string_view kBodyPrompt = "请在这里描述你遇到的问题或建议（补充复现步骤会让定位快很多）：";
constexpr std::string_view kBodyRule = "──────── 以下为自动附带的环境信息，请保留 ────────";

std::string_view switch_text(bool on) { return on ? "开" : "关"; }

std::string feedback_body(const Settings& settings, const UiTables& texts, bool logged_in) {
  std::string body(kBodyPrompt);
  // The first break ends the prompt line; the other three leave empty lines to write in.
  body += "\n\n\n\n";
  body += kBodyRule;
  body += "\n版本：";
  body += kProductVersion;
  body += "\n系统：";
  body += feedback_system_text();
  body += "\n界面语言：";
  body += ui_language_name(settings.ui_language);
  body += "\n";
  body += runtime_info_text(settings, texts, logged_in);
  return body;
}

}  // namespace

std::string_view feedback_address() { return TAVN_FEEDBACK_ADDRESS; }

std::string_view feedback_system_text() { return kBuildOsVersion; }

std::string_view ui_language_name(UiLanguage language) {
  switch (language) {
    case UiLanguage::System: return "System";
    case UiLanguage::Zh: return "Zh";
    case UiLanguage::En: return "En";
    case UiLanguage::Bo: return "Bo";
    case UiLanguage::MnCyrl: return "MnCyrl";
    case UiLanguage::Ug: return "Ug";
    case UiLanguage::KkArab: return "KkArab";
  }
  // Reached only by a value that matches no case above.
  return "System";
}

std::string runtime_info_text(const Settings& settings, const UiTables& texts, bool logged_in) {
  // Unlike the switch words, the login state comes from the given tables and follows their
  // language.
  const std::string login = localized_text(texts, logged_in ? "account.logged_in" : "account.logged_out");
  return fill_in_order(kRuntimeTemplate,
                       {switch_text(settings.offline_mode), switch_text(settings.learning_enabled),
                        switch_text(settings.sync_clipboard), switch_text(settings.sync_phrases),
                        switch_text(settings.sync_lexicon), switch_text(settings.clipboard_enabled), login});
}

// Encoding the subject and body keeps a character such as "&" from ending a field early: "a&b"
// becomes "a%26b". The address goes in raw, so it must already be valid in a link.
std::string build_feedback_mailto(std::string_view address, std::string_view subject, std::string_view body) {
  std::string link = "mailto:";
  link += address;
  link += "?subject=";
  link += percent_encode_unreserved(subject);
  link += "&body=";
  link += percent_encode_unreserved(body);
  return link;
}

FeedbackMail build_feedback_mail(const Settings& settings, const UiTables& texts, bool logged_in) {
  FeedbackMail mail;
  mail.subject = ui_text_format(texts, "msg.feedback.subject", {kProductVersion});
  mail.body = feedback_body(settings, texts, logged_in);
  mail.clipboard_form = ui_text_format(texts, "msg.feedback.clip_template", {feedback_address(), mail.subject, mail.body});
  mail.link = build_feedback_mailto(feedback_address(), mail.subject, mail.body);
  return mail;
}

}  // namespace tavn::settings_window
