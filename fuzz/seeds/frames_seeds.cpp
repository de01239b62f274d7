// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "ipc/framing.h"
#include "seeds/seed_registry.h"

namespace {

std::string framed(std::string_view payload) {
  return tavn::frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
}

}  // namespace

TAVN_FUZZ_SEEDS(frames) {
  const std::string hello =
      framed(R"({"t":"Hello","proto_ver":24,"session_id":"tip-1","build":"tavn_tip/1.1.99","role":"input"})");
  const std::string key = framed(R"({"t":"KeyEvent","vk":78,"scan":49,"mods":0,"key_up":false})");
  return {
      {"hello_key_bye", hello + key + framed(R"({"t":"Bye"})")},
      {"trailing_whitespace", framed("{\"t\":\"Bye\"} \t\r\n")},
      {"trailing_text", hello + framed(R"({"t":"Bye"}x)")},
      {"empty_frame", hello + std::string(4, '\0')},
      {"over_the_limit", hello + tavn::frame_length_prefix(tavn::kFrameLimit + 1) + "{}"},
      {"half_a_length", hello + std::string("\x10\0", 2)},
      {"half_a_payload", hello + tavn::frame_length_prefix(200) + R"({"t":"PollEvent")"},
      {"not_json", framed("hello") + key},
  };
}
