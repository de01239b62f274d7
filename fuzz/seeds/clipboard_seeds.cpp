#include <string>

#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(clipboard) {
  return {
      {"objects", R"([{"text":"a","at":5,"pinned":true,"src":"phone"},{"text":"b\n\u4e2d","other":[1]}])"},
      {"arrays", R"([["a"],["b",7],["c",8,true],["d",9,false,"pc"]])"},
      {"empty", "[]"},
      {"cached-config", R"({"api_base":"https://x/","config":{"schema":1,"config_version":7}})"},
      {"cached-positional", R"(["b",[2,9]])"},
  };
}
