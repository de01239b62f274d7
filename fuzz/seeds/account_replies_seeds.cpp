// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

using namespace std::string_literals;

// The first four are tavn-fake-api's canned account bodies (tools/loopback_server/fake_api_example).
TAVN_FUZZ_SEEDS(account_replies) {
  return {
      {"sms-send", R"({"ok":true,"ttlSeconds":300,"resendAfter":60})"s},
      {"sms-verify",
       R"({"token":"eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjo0MiwiZXhwIjo0MTAyNDQ0ODAwfQ.ZmFrZS1zaWduYXR1cmU",)"
       R"("user":{"id":42,"phoneMasked":"138****8000"}})"s},
      {"profile", R"({"user":{"id":42,"phoneMasked":"138****8000"}})"s},
      {"logout", R"({"ok":true})"s},
      {"odd-timings", R"({"ttlSeconds":-5,"resendAfter":2.5})"s},
      {"text-timings", R"({"ttlSeconds":"60","resendAfter":18446744073709551616})"s},
      {"wide-timings", R"({"ttlSeconds":4294967297,"resendAfter":0})"s},
      {"no-user", R"({"token":"a.b.c"})"s},
      {"user-not-object", R"({"token":"a.b.c","user":[1]})"s},
      {"token-lines", R"({"token":"a\nb","user":{"phoneMasked":"1\n2"}})"s},
      {"blank-token", R"({"token":" \t","user":{}})"s},
  };
}
