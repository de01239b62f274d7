// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's links to the desktop: secure web links, the feedback mail and the data
// folder, each opened by the desktop's opener. Only those three kinds ever reach the opener.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "text_catalog/ui_strings.h"

namespace tavn::settings_window {

// (error flag, text): an error shows the text; a success's text is empty.
struct LinkOutcome {
  bool error = false;
  std::string text;
  friend bool operator==(const LinkOutcome&, const LinkOutcome&) = default;
};

// Starts the opener on the target; true when it reported success.
using LinkOpener = std::function<bool(const std::string& target)>;
// Replaces the opener and answers the one it replaces; the default runs xdg-open.
LinkOpener set_link_opener(LinkOpener opener);

// The folder as a file:// URL, every byte outside the unreserved set and "/" percent-encoded.
std::string folder_file_url(const std::filesystem::path& folder);

// Opens a "https://" link or a "mailto:" link; any other target gives "msg.ctl.https_only" and is
// not opened (the data folder's file URL is built and opened by open_data_folder alone). An opener failure gives "msg.ctl.open_failed" filled with
// the target.
LinkOutcome shell_open(const UiTables& texts, std::string_view target);

// A link whose first eight bytes are exactly "https://"; any other gives "msg.ctl.https_only".
LinkOutcome open_web_link(const UiTables& texts, std::string_view link);

// The data root through the opener: "msg.ctl.open_failed" filled with the folder path on failure.
LinkOutcome open_data_folder(const UiTables& texts, const std::filesystem::path& data_root);

}  // namespace tavn::settings_window
