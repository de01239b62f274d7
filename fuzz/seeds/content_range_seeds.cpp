// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(content_range) {
  return {
      {"part", "100\n1000\nbytes 100-199/1000\n100"},
      {"capital-unit", "100\n0\nBYTES 100-199/1000\n+100"},
      {"unknown-total", "100\n1000\nbytes 100-199/*\n"},
      {"wrong-start", "100\n1000\nbytes 0-199/1000\n200"},
      {"total-short", "100\n0\nbytes 100-199/150\n100"},
      {"end-at-top", "100\n0\nbytes 100-18446744073709551615/*\n"},
      {"over-64-bits", "100\n0\nbytes 100-18446744073709551616/*\n18446744073709551616"},
      {"length-letters", "100\n1000\nbytes 100-199/1000\n12a"},
      {"length-tab", "100\n1000\nbytes 100-199/1000\n\t100"},
      {"no-spaces", "1\n0\nbytes1-2/3\n2"},
      {"end-before-start", "100\n0\nbytes 100-99/*\n"},
      {"part-of-nothing", "0\n1000\nbytes 0-999/1000\n1000"},
      {"empty-parts", "\n\n\n"},
  };
}
