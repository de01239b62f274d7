// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

// Replies as the service writes them, and the leniencies and limits of the text service's reader:
// signs, long and huge numbers, surrogate escapes, raw bytes, repeated keys, trailing bytes, depth.
TAVN_FUZZ_SEEDS(tip_json) {
  using namespace std::string_literals;
  return {
      {"hello-ack", R"({"type":"HelloAck","ok":true,"proto_ver":1,"build":"1.0.0","session":"{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}"})"},
      {"key-response",
       R"({"type":"KeyResponse","handled":true,"commit":"\u4f60\u597d","preedit":"ni'hao","caret":6,)"
       R"("delete_before":0,"caret_back":0,"cands":[{"text":"\u4f60\u597d","comment":""},{"text":"\ud83d\ude00"}],)"
       R"("revision":18446744073709551615,"hwnd":140737488355327,"page":0,"page_count":3})"},
      {"numbers", R"({"a":1.5e3,"b":+5,"c":-0,"d":007,"e":18446744073709551616,"f":1e400,"g":-1e-400,)"
                  R"("h":--5,"i":.,"j":1.2.3,"k":4.9e-324,"l":-2147483649,"m":4294967296})"},
      {"escapes", "{\"s\":\"\\ud800\\u0041\\udc00\\ud800\\ud800\\udc00\\u0000\\\"\\/\\\\\\b\\f\\n\\r\\t\","
                  "\"raw\":\"tab\there \x01\xFF\xC3\",\"\xC3\xA9\":1,\"Z\":2,\"\":3}"},
      {"repeated", R"({"a":1,"a":"two","a":{"a":[true,false,null]}} trailing {)"},
      {"deep", std::string(31, '[') + "1" + std::string(31, ']')},
      {"too-deep", std::string(33, '[') + std::string(33, ']')},
      {"trailing-comma", R"({"a":[1,2,],"b":1,})"},
      {"blanks", " \t\r\n{ \"a\" : [ 1 , 2 ] }\f"},
      {"nul-key", "{\"a\\u0000b\":1,\"a\":\"\0\"}"s},
  };
}
