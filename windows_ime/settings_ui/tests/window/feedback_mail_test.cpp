// SPDX-License-Identifier: Apache-2.0
// The feedback mail's texts: the runtime information, the body, the link's encoding and the
// clipboard form that both the copy button and the mail's fallback use.
#include <gtest/gtest.h>

#include <string>

#include "window/feedback_mail.h"
#include "net/api_url.h"

namespace tavn::settings_window {
namespace {

// Checks the feedback mail's text builders by plain calls, with Settings values and string tables
// as their only input. The runtime information is compared literally first, then reused as the
// tail of the expected body. The body and subject in turn feed the expected clipboard form and
// mail link, so a change in an early piece shows up in the later ones too.
TEST(FeedbackMailTest, TheRuntimeInformationShowsEachSwitchInItsPlace) {
  Settings settings;
  settings.offline_mode = true;
  settings.learning_enabled = settings.sync_clipboard = settings.sync_phrases = settings.sync_lexicon =
      settings.clipboard_enabled = false;
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(runtime_info_text(settings, zh, false),
            "单机模式：开\n学习：关\n跨设备：剪贴板 关 / 常用语 关 / 词库 关\n剪贴板历史：关\n登录态：" +
                localized_text(zh, "account.logged_out"));
  settings.offline_mode = false;
  // Only the phrases switch is turned on, so a value printed in the wrong one of the three slots
  // would show.
  settings.sync_phrases = true;
  EXPECT_EQ(runtime_info_text(settings, zh, true),
            "单机模式：关\n学习：关\n跨设备：剪贴板 关 / 常用语 开 / 词库 关\n剪贴板历史：关\n登录态：" +
                localized_text(zh, "account.logged_in"));
}

TEST(FeedbackMailTest, TheBodyCarriesVersionSystemAndLanguageName) {
  Settings settings;
  settings.ui_language = UiLanguage::System;
  // English tables do not translate the body: its request line, rule and labels are expected in
  // Chinese, while the subject and the login state are looked up in the tables.
  const UiTables en = ui_string_tables(UiLanguage::En);
  const FeedbackMail mail = build_feedback_mail(settings, en, false);
  const std::string rule = "──────── 以下为自动附带的环境信息，请保留 ────────";
  EXPECT_EQ(mail.body, "请在这里描述你遇到的问题或建议（补充复现步骤会让定位快很多）：\n\n\n\n" + rule +
                           "\n版本：1.1.99\n系统：linux x86_64\n界面语言：System\n" +
                           runtime_info_text(settings, en, false));
  EXPECT_EQ(mail.subject, fill_placeholders(localized_text(en, "msg.feedback.subject"), {"1.1.99"}));
  // The template's placeholders are filled by position: address, subject, body.
  EXPECT_EQ(mail.clipboard_form,
            fill_placeholders(localized_text(en, "msg.feedback.clip_template"),
                              {"feedback@tavntype.invalid", mail.subject, mail.body}));
  // The link takes the raw subject and body; the encoding happens inside build_feedback_mailto.
  EXPECT_EQ(mail.link, build_feedback_mailto(feedback_address(), mail.subject, mail.body));
}

TEST(FeedbackMailTest, EveryInterfaceLanguageHasItsName) {
  struct Case { UiLanguage language; std::string_view name; };
  for (const Case& c : {Case{UiLanguage::System, "System"}, Case{UiLanguage::Zh, "Zh"}, Case{UiLanguage::En, "En"},
                        Case{UiLanguage::Bo, "Bo"}, Case{UiLanguage::MnCyrl, "MnCyrl"}, Case{UiLanguage::Ug, "Ug"},
                        Case{UiLanguage::KkArab, "KkArab"}}) {
    EXPECT_EQ(ui_language_name(c.language), c.name);
  }
}

TEST(FeedbackMailTest, TheMailLinkEncodesSubjectAndBodyButNotTheAddress) {
  // The blank becomes %20 and the line break %0A, while "~" stays. Unencoded, the body's "&y=z"
  // would read as a further field of the link. The address keeps its "+" and "@".
  EXPECT_EQ(build_feedback_mailto("a+b@x.test", "v 1~", "中\nx&y=z"),
            "mailto:a+b@x.test?subject=v%201~&body=%E4%B8%AD%0Ax%26y%3Dz");
}

}  // namespace
}  // namespace tavn::settings_window
