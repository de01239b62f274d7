// The settings window's listener reading a datagram of a later start: any bytes, read as one
// message or refused. A message read is written again into exactly the same bytes, so no two
// datagrams mean the same and nothing of one is left unread.
#include <string>
#include <variant>

#include "main/instance_datagram.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  const auto message = tavn::settings_shell::parse_instance_datagram(input);
  if (!message) return 0;
  CHECK(tavn::settings_shell::encode_instance_message(*message) == input);
  if (const auto* copy = std::get_if<tavn::settings_shell::CopyDataMessage>(&*message)) {
    CHECK(copy->bytes.size() < size);
  }
  return 0;
}
