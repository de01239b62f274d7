// SPDX-License-Identifier: Apache-2.0
// What reaches the settings window from outside, from any bytes: a WM_COPYDATA record of a later
// start, the service's notice datagram and the developer run's script. The hand-over takes only
// an edit-phrase target, judged here again by its own rule, and takes it whole; a record with
// another tag or without data is never taken. Only this user's exact notice counts. The script
// parser never fails without naming the first line it could not read, by its number and text,
// and every line before it reads on its own.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_notice.h"
#include "platform/settings_notice_listener.h"
#include "platform/window_system/window_types.h"
#include "support/edit_phrase_rule.h"
#include "support/fuzz_input.h"
#include "window/forwarded_target.h"
#include "window/ui_script.h"
#include "window/window_messages.h"

namespace {

using namespace tavn;

using fuzz_support::edit_phrase_rule;

void check_hand_over(std::string_view input) {
  const auto size = static_cast<std::uint32_t>(input.size());
  const CopyDataStruct record{settings_window::kPhraseHandOver, size, input.data()};
  const auto accepted = settings_window::accept_forwarded_target(&record);
  CHECK(accepted.has_value() == edit_phrase_rule(input));
  if (accepted) CHECK(*accepted == input);
  const CopyDataStruct other_tag{settings_window::kPhraseHandOver ^ 1U, size, input.data()};
  CHECK(!settings_window::accept_forwarded_target(&other_tag));
  const CopyDataStruct no_data{settings_window::kPhraseHandOver, size, nullptr};
  CHECK(!settings_window::accept_forwarded_target(&no_data));
}

void check_notice(std::string_view input) {
  using settings_platform::NoticeVerdict;
  const std::uint32_t us = settings_platform::current_user_id();
  const NoticeVerdict ours = settings_platform::judge_notice_datagram({std::string(input), us, false}, us);
  CHECK((ours == NoticeVerdict::accepted) == (input == kSettingsNoticeDatagram));
  const NoticeVerdict foreign = settings_platform::judge_notice_datagram({std::string(input), us + 1, false}, us);
  CHECK(foreign == NoticeVerdict::foreign_sender);
  const NoticeVerdict cut = settings_platform::judge_notice_datagram({std::string(input), us, true}, us);
  CHECK(cut != NoticeVerdict::accepted);
}

// The lines as the script counts them, without their line breaks.
std::vector<std::string_view> script_lines(std::string_view script) {
  std::vector<std::string_view> lines;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
  }
  return lines;
}

bool skipped(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

void check_script(std::string_view input) {
  const auto parsed = settings_window::parse_ui_script(input);
  const std::vector<std::string_view> lines = script_lines(input);
  std::size_t commands = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (skipped(lines[i])) continue;
    // The added carriage return is the one the parser strips, so it reads the line as in the script.
    const bool alone = settings_window::parse_ui_script(std::string(lines[i]) + "\r").has_value();
    if (!alone) {
      CHECK(!parsed);
      CHECK(parsed.error() == settings_window::ui_script_error(i + 1, lines[i]));
      return;
    }
    ++commands;
  }
  CHECK(parsed);
  CHECK(parsed->size() == commands);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  check_hand_over(input);
  check_notice(input);
  check_script(input);
  return 0;
}
