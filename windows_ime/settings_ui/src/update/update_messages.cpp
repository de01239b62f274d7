#include "update/update_messages.h"

#include "product/version.h"

namespace tavn::settings_update {

std::string up_to_date_message(const UiTables& texts) {
  const std::string text = localized_text(texts, "msg.update.uptodate");
  if (text.find("{}") == std::string::npos) return text + " " + std::string(kProductVersion);
  return fill_placeholders(text, {std::string(kProductVersion)});
}

std::string available_message(const UiTables& texts, std::string_view release_version) {
  return fill_placeholders(localized_text(texts, "msg.update.available"),
                           {std::string(release_version), std::string(kProductVersion)});
}

}  // namespace tavn::settings_update
