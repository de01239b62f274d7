// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"
#include "settings_fixture/settings_fixture.h"

// Seeds settings JSON as objects and as one positional array, beginning with the fixture's full
// document. Others hold values out of the usual form, such as padded or repeated names, keys that
// differ only in case, unknown nested keys and wrong types. shortcut-text is a bare key
// combination, not JSON.
TAVN_FUZZ_SEEDS(settings) {
  // The two literals make one array: the first ends in a comma and the second closes the bracket.
  // Values are known by place alone, so one added or dropped moves all that follow.
  std::string positional = "[\"mvf\",false,true,false,true,false,\"microsoft\",\"gb2010\",\"on\",false,";
  positional += "[false,false],true,false,true,2047,true,false,false,false,false,32,20,16]";
  return {
      {"full", tavn::testdata::full_settings_json()},
      {"empty", "{}"},
      {"positional", positional},
      {"to-normalise",
       R"({"input_language":"latin","win_font_size":40,"panel_padding":0,"clipboard_limit":30,"zh_fuzzy_mask":4095,)"
       R"("voice_language":" ug ","voice_mic_id":"\u3000mic ","api_base_url":" http://localhost:8/ //",)"
       R"("win_english_apps":["Code.exe"," code.exe ","","PuTTY.exe"],"offline_ai_languages":["mn_cyrl"," mvf","MVF"],)"
       R"("ui_language":"ug","shortcuts":{"toggle_lang":"Ctrl+Shift+E","emoji":"Win+E","Emoji":1}})"},
      {"lenient", R"({"skin":"Paper","backdrop":{"mist":1},"tibetan_dialect":" AD ","latin_switch_key":"Off"})"},
      {"shortcuts-array", R"({"shortcuts":["Alt+Space","off","Ctrl+Alt+Delete","Ctrl+F13","无"],"recall":[false]})"},
      {"unknown-deep", R"({"later":{"a":[[[{"b":[null,1.5e300,"x"]}]]]},"status_bar_origin":[-2147483648,7]})"},
      {"repeated", R"({"incognito":true,"incognito":true})"},
      {"shortcut-text", " ctrl + SHIFT + f01 "},
      {"backup-merge", R"({"input_language":"zh","backdrop":"tide","theme":"dark","win_font_size":40,"later":[1]})"},
      {"backup-refused", R"({"win_font_size":18.5,"learning_enabled":"yes","skin":"plaid"})"},
  };
}
