// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

using namespace std::string_literals;

// One reply line each, as the decoder writes them and as a damaged decoder might.
TAVN_FUZZ_SEEDS(decode_reply) {
  const std::string page =
      R"({"global_index":0,"source_index":0,"page_index":0,"page_count":2,"label":"a.pdf 1/2","binding_hash":"9f",)"
      R"("file_key":"k"})";
  return {
      {"pages", "{\"pages\":[" + page + "]}\n"},
      {"error", R"({"error":"文件已损坏"})"},
      {"both", "{\"pages\":[" + page + "],\"error\":\"x\",\"extra\":[1,{}]}\r\n"},
      {"empty", "{}"},
      {"null", R"({"pages":null,"error":null})"},
      {"wide", R"({"pages":[{"global_index":18446744073709551616,"source_index":0,"page_index":4294967296,)"
               R"("page_count":1,"label":"","binding_hash":""}]})"},
      {"duplicate", R"({"pages":[],"pages":[]})"},
      {"trailing", R"({"pages":[]} {})"},
      {"nul", "{\"error\":\"a\\u0000b\"}\0"s},
  };
}
