// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

// Hive documents as the text service's registration and the installer write them and as a person
// may have edited them; "\x1F" starts the key path, value name and string of the edit the target
// makes.
TAVN_FUZZ_SEEDS(registry) {
  // The documents are mostly raw literals, where a doubled backslash reaches the JSON reader and
  // stands for one. The edit after \x1F is an ordinary literal, so its path holds single
  // backslashes already. In implicit the literal is split after \x1F because the A that follows is
  // a hex digit and would join the escape. In values, max is the largest unsigned 32-bit number
  // and over is one more. bad-utf8 has a lead byte with no continuation in the key name and an
  // encoded surrogate in the edit. Documents with no \x1F carry no edit fields.
  return {
      {"registration",
       R"({"Software\\Classes\\CLSID\\{5D3A1B7E-0C42-4F6A-9A1E-3B7C2D8E9F10}": {"": "Tavn Type"},)"
       R"("Software\\Classes\\CLSID\\{5D3A1B7E-0C42-4F6A-9A1E-3B7C2D8E9F10}\\InprocServer32":)"
       R"({"": "/usr/lib/tavn/TavnTip.dll", "ThreadingModel": "Apartment"},)"
       R"("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": {"AppsUseLightTheme": 1}})"
       "\x1FSoftware\\Classes\\CLSID\x1FName\x1F\xE8\x92\x99\xE5\x8F\xA4\xE6\x96\x87"},
      {"values", R"({"K": {"max": 4294967295, "over": 4294967296, "minus": -1, "half": 1.5, "e": 1e3,)"
                 R"("text": "\u4f60\u597d\n", "flag": true, "none": null, "list": [1, [2], {"x": "y"}]}})"},
      {"implicit", R"({"A\\B\\C": {}, "A\\B b": {}, "A\\\\": {"": 0}, "\\lead": {}, "trail\\": {}, "": {"root": 2}})"
                   "\x1F" "A\\B\x1F\x1Fvalue"},
      {"repeats", R"({"K": {"v": 1, "v": "two"}, "K": {"w": 3}, "L": {}})" "\x1FL\x1F\xFF\x1Fx"},
      {"blank", " \n\t\x1F\x1F\x1F"},
      {"not-a-hive", R"({"K": {"v": 1}, "J": [1]})"},
      {"root-array", R"([{"K": {}}])"},
      {"deep", R"({"K": {"v": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]}})"},
      {"install-root-views",
       R"({"SOFTWARE\\TavnType": {"InstallRoot": "/opt/TavnType", "Version": "1.1.99"},)"
       R"("SOFTWARE\\WOW6432Node\\TavnType": {"InstallRoot": "/opt/TavnType x86"}})"
       "\x1FSOFTWARE\\TavnType\x1FInstallRoot\x1F/usr/local/TavnType"},
      {"install-root-kinds",
       R"({"SOFTWARE\\TavnType": {"InstallRoot": 1630}, "SOFTWARE\\WOW6432Node\\TavnType": {"InstallRoot": null},)"
       R"("SOFTWARE\\TavnType\\Sub": {"InstallRoot": "/below"}})"},
      {"install-root-odd-texts",
       R"({"SOFTWARE\\TavnType": {"InstallRoot": "", "InstallRoot": "/second"},)"
       R"("SOFTWARE\\WOW6432Node\\TavnType": {"InstallRoot": "/opt/\u0000/TavnType"}, "software\\tavntype": {"InstallRoot": "/case"}})"
       "\x1F\x1F\x1F/opt/\xE8\x92\x99"},
      {"install-root-implicit-key", R"({"SOFTWARE\\WOW6432Node\\TavnType\\1.1.99": {}, "SOFTWARE": {"InstallRoot": "/x"}})"},
      {"bad-utf8", "{\"K\xC3\": {}}\x1F\xED\xA0\x80"},
  };
}
