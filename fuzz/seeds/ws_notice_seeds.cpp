// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

using namespace std::string_literals;

// Some seeds hold two texts with a zero byte between them, such as a notice and the device id
// "d1". The s suffix keeps the full length; a plain literal read as a C string would end at that
// byte.
TAVN_FUZZ_SEEDS(ws_notice) {
  // A digit straight after \0 would join the octal escape, so a second text starting with one
  // needs a split literal.
  return {
      {"lexicon", R"({"type":"lexicon","lang":"zh"})"s},
      {"own-clip", "{\"type\":\"clip\",\"origin_device\":\"d1\"}\0d1"s},
      {"other-clip", "{\"type\":\"clip\",\"origin_device\":\"d2\"}\0d1"s},
      {"pong", R"({"type":"pong","origin_device":""})"s},
      {"devices", R"({"type":"devices","lang":5})"s},
      {"wss-ipv6", "wss://[::1]:9443/x?token=a"s},
      {"ws-port", "ws://h:+0081/p#f"s},
      {"bad-bracket", "wss://[::1"s},
      {"https-base", "https://sync.example.com/base/\0eyJ+/=?&#"s},
      {"http-base", "http://127.0.0.1:8080\0t"s},
      {"rev", "-9223372036854775808"s},
      {"rev-plus", "+00012"s},
      {"snapshot", "\u3000 {\"v\":2,\"lang\":\"mvf\",\"words\":[]}\0mvf"s},
      {"snapshot-v3", "{\"v\":3,\"lang\":\"zh\"}\0zh"s},
  };
}
