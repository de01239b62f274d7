// The message set's readers: any bytes as a request frame and as a reply frame, and as the action
// of a Control request. What a reader accepts must be written back to a text that reads back to
// the same bytes again; a reply read back is the same reply.
#include <string>

#include "ipc/message_codecs.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);

  if (const auto request = tavn::decode_request(text)) {
    std::string once;
    CHECK(tavn::serialize_request(*request, once).has_value());
    const auto again = tavn::decode_request(once);
    CHECK(again.has_value());
    std::string twice;
    CHECK(tavn::serialize_request(*again, twice).has_value());
    CHECK(once == twice);
  }

  if (const auto response = tavn::decode_response(text)) {
    std::string once;
    tavn::encode_response(*response, once);
    const auto again = tavn::decode_response(once);
    CHECK(again.has_value());
    CHECK(*again == *response);
    std::string twice;
    tavn::encode_response(*again, twice);
    CHECK(once == twice);
  }

  tavn::JsonParseOptions options;
  options.max_depth = 127;
  if (const auto value = tavn::parse_json(text, options)) {
    if (const auto action = tavn::decode_control_action(*value)) {
      std::string once;
      CHECK(tavn::serialize_control_action(*action, once).has_value());
      const auto again = tavn::parse_json(once);
      CHECK(again.has_value());
      const auto action_again = tavn::decode_control_action(*again);
      CHECK(action_again.has_value());
      CHECK(*action_again == *action);
    }
  }
  return 0;
}
