// SPDX-License-Identifier: Apache-2.0
#pragma once
// The feedback mail and the runtime information the about page offers: built fresh from the
// window's settings and account on every click, nothing stored.
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_window {

// The maker's feedback address, a build setting (TAVN_FEEDBACK_ADDRESS).
std::string_view feedback_address();

// The build's OS and machine, "linux x86_64".
std::string_view feedback_system_text();

// The ui_language value's name: "System", "Zh", "En", "Bo", "MnCyrl", "Ug", "KkArab".
std::string_view ui_language_name(UiLanguage language);

// The switches and the login state; the fixed texts are Chinese and not translated.
std::string runtime_info_text(const Settings& settings, const UiTables& texts, bool logged_in);

struct FeedbackMail {
  std::string subject;
  std::string body;
  std::string clipboard_form;  // address, subject and body in the catalog's frame
  std::string link;            // the mailto: link
};

FeedbackMail build_feedback_mail(const Settings& settings, const UiTables& texts, bool logged_in);

// "mailto:" + address + "?subject=" + encoded subject + "&body=" + encoded body; the address as it is.
std::string build_feedback_mailto(std::string_view address, std::string_view subject, std::string_view body);

}  // namespace tavn::settings_window
