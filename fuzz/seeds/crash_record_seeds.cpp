// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "crash_report/crash_record.h"
#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(crash_record) {
  const tavn::CrashRecordFields fields{"0123456789abcdef0123456789abcdef", "service", "panic",
                                       "panic at src/a.cpp:3", "  0: f\n  1: g\n", 1'797'678'382};
  return {
      {"record", tavn::crash_record_json(fields)},
      {"spaced", " {\"summary\" : \"s\", \"detail\": \"\\u0001\", \"x\": {\"b\": [1.50, null], \"a\": true}}\n"},
      {"repeated-key", R"({"summary":"a","summary":"b"})"},
      {"repeated-summary-of-another-kind", R"({"summary":"a","summary":1})"},
      {"repeated-nested-key", R"({"summary":"a","detail":{"x":1,"x":2}})"},
      {"no-summary", R"({"detail":"x"})"},
      {"array", "[]"},
      {"number-summary", R"({"summary":7})"},
  };
}
