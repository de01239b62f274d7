// SPDX-License-Identifier: Apache-2.0
// The settings window's listeners reading a datagram: any bytes, read as one message of a later
// start or refused. A message read is written again into exactly the same bytes, so no two
// datagrams mean the same and nothing of one is left unread. The same bytes from this user reach
// the window as the service's notice only when they are the notice itself, and never mean both.
#include <string>
#include <variant>

#include "main/instance_datagram.h"
#include "platform/settings_notice.h"
#include "platform/settings_notice_listener.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  const auto message = tavn::settings_shell::parse_instance_datagram(input);
  const std::uint32_t us = tavn::settings_platform::current_user_id();
  const bool notice = tavn::settings_platform::judge_notice_datagram({std::string(input), us, false}, us) ==
                      tavn::settings_platform::NoticeVerdict::accepted;
  CHECK(notice == (input == tavn::kSettingsNoticeDatagram));
  CHECK(!(notice && message));
  if (!message) return 0;
  CHECK(tavn::settings_shell::encode_instance_message(*message) == input);
  if (const auto* copy = std::get_if<tavn::settings_shell::CopyDataMessage>(&*message)) {
    CHECK(copy->bytes.size() < size);
  }
  return 0;
}
