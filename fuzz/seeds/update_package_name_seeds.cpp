// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

// Release records of the package-name table and installer result lines; "\x1F" separates the
// version name, the address, the digest, the version code's part (its length) and the line.
TAVN_FUZZ_SEEDS(update_package_name) {
  // 64 hex digits, and the digest rows near the end of the table are cut from it: substr(1) leaves
  // 63, adding "a" makes 65, and "g" + substr(1) keeps 64 but puts a non-hex character first.
  // Changing its length shifts all three cases.
  const std::string digest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  // The same 64 digits in capitals, so the "exe" row differs from the lower-case digest in letter
  // case alone.
  const std::string upper = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
  // Only the length of code carries meaning: "x" stands for 1, "xx" for 2 and "" for 0.
  const auto record = [&](const std::string& name, const std::string& url, const std::string& sha,
                          const std::string& code, const std::string& line) {
    // All four separators are written even around empty fields, so a field keeps its place:
    // "empty-name" starts with 0x1F and, its line being empty too, ends with one.
    return name + "\x1F" + url + "\x1F" + sha + "\x1F" + code + "\x1F" + line;
  };
  // The result lines probe integer limits: 4294967295 is 2^32 - 1 and the next row is one more,
  // -2147483649 is one below the 32-bit signed minimum, and 3221225477 and -1073741819 are the
  // same 32 bits read unsigned and signed.
  return {
      {"msi-query-fragment", record("2.3.1", "https://h/p/App.MSI?a=1#f", digest, "x", "0\n")},
      {"exe", record("2_3-rc.1", "https://h/p/setup.exe", upper, "xx", "3010\n")},
      {"trailing-dot", record("2.3.", "https://h/p/TavnType.msi", digest, "x", "1602")},
      {"no-extension", record("2.3.1", "https://h/p/latest", digest, "x", "1641\r\n")},
      {"zip", record("2.3.1", "https://h/p/TavnType.zip", digest, "x", "1223")},
      {"exe-in-query", record("2.3.1", "https://h/get?f=a.exe", digest, "x", "1603")},
      {"plain-http", record("2.3.1", "http://h/p/a.msi", digest, "x", "3221225477")},
      {"seven-bytes", record("2.3.1", "https:/", digest, "x", "-1073741819")},
      {"short-digest", record("2.3.1", "https://h/a.msi", digest.substr(1), "x", "4294967295")},
      {"long-digest", record("2.3.1", "https://h/a.msi", digest + "a", "x", "4294967296")},
      {"digest-with-g", record("2.3.1", "https://h/a.msi", "g" + digest.substr(1), "x", "-2147483649")},
      {"version-code-zero", record("2.3.1", "https://h/a.msi", digest, "", "soon")},
      {"empty-name", record("", "https://h/a.msi", digest, "x", "")},
      {"leading-dot", record(".2", "https://h/a.msi", digest, "x", "+5")},
      {"leading-hyphen", record("-2", "https://h/a.msi", digest, "x", " 5")},
      {"two-dots", record("2..3", "https://h/a.msi", digest, "x", "5 ")},
      {"space", record("2 3", "https://h/a.msi", digest, "x", "00000000003010")},
      {"slash", record("2/3", "https://h/a.msi", digest, "x", "-0")},
      {"parent", record("..", "https://h/a.exe", digest, "x", "\n\n")},
  };
}
