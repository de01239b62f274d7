// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(account) {
  return {
      {"record", "v1\neyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoxMiwiZXhwIjoxOTAwMDAwMDAwfQ.c2ln\n138****0000\nfalse"},
      {"signed-out", "v1\na.b.c\n\ntrue\nmore"},
      {"two-lines", "v1\ntoken"},
      {"token", "h.eyJ1c2VyX2lkIjoxOH0.s"},
      {"token-exp", "h.eyJleHAiOjEuNSwidXNlcl9pZCI6MTIuMH0.s"},
      {"crlf", "v1\r\ntok\r\n"},
  };
}
