// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "quirks/quirks.h"
#include "seeds/seed_registry.h"

// Seeds quirk rules as JSON objects and as positional arrays, beginning with the built-in text,
// then wildcard names, a null rule and a repeated key. The last seed is a bare Windows path.
TAVN_FUZZ_SEEDS(quirks) {
  return {
      {"builtin", std::string(tavn::kBuiltinQuirksJson)},
      {"empty", "{}"},
      {"positional", R"([3, {"Code.exe": [true, false, true], "*Setup*.exe": {"no_learning": true}}])"},
      {"patterns", R"({"version": 2, "apps": {"*": [true], "*.exe": [false, true], "a*": {}, "*z": {"other": [1]}}})"},
      {"null-rule", R"({"apps": {"putty.exe": null}})"},
      {"repeated", R"({"apps": {"a.exe": {"passthrough": true, "passthrough": false}}})"},
      {"path", "C:\\Program Files\\PuTTY\\PUTTY.EXE"},
  };
}
