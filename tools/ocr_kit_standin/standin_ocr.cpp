// SPDX-License-Identifier: Apache-2.0
// A stand-in for the OCR kit's recognition library, deterministic for tests. Without a script it
// checks the session text as the kit would (language, res_dir holding ocr_<tag>_* files, file
// prefix, mode), decodes the PNG and answers one JSON result
//   {"content":[{"txt":"<tag> <w>x<h> <first 8 hex of SHA-256 of the RGBA pixels>","x":0,"y":0}]}.
// A standin-kit.json beside the library, read at every call, may script:
//   "begin": code, "null_session": true, "put": code, "results": [text or null, ...],
//   "version": text, "put_delay_ms": n.
// Each library notes its loading in standin-kit-loads.txt. After every call it writes standin-kit-counts.json beside the library: the calls of each entry
// point and the most Put calls that ran at once.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/json/json.h"
#include "ime_core/sha256/sha256.h"
#include "standin_folder.h"

// Counts each call on entry, reads the script, then answers with what the script orders or,
// failing that, with what the arguments earn. Begin allocates a Session holding the language tag,
// Put uses that tag in its answer, and End frees it. The counts are shared between threads and
// guarded by counts_mutex, while a Script is read afresh into a local, so a test can change the
// behaviour between calls. Building with STANDIN_WITHOUT_PUT leaves out BallerOCRPut and its
// helpers.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int BallerCommonReady();  // from the first library, found when it was opened global

namespace {

namespace fs = std::filesystem;
using Callback = void (*)(void* user, const char* text);

// Covers null arguments and session text of the wrong shape; Put also starts from it and keeps it
// until its arguments pass.
constexpr int kInvalidParameter = 12001;
constexpr int kNoResourceFile = 12007;
constexpr int kInvalidLanguage = 12028;
constexpr int kProcessingFailed = 12042;

// The address of a function in this library leads the lookup to this library's file rather than to
// the program that opened it.
fs::path own_folder() { return standin::folder_of(reinterpret_cast<void*>(&own_folder)); }

// Runs while the library is being opened, so the load is recorded even when no entry point is
// called afterwards.
__attribute__((constructor)) void loaded() { standin::record_load(reinterpret_cast<void*>(&loaded), "ocr"); }

struct Script {
  int begin = 0;
  bool null_session = false;
  int put = 0;
  // Unset makes Put decode the image; an empty array counts as set, so Put then succeeds without
  // calling back.
  std::optional<std::vector<std::optional<std::string>>> results;
  std::string version = "1.0.0-standin";
  int put_delay_ms = 0;
};

int number_or(const tavn::JsonValue* value, int fallback) {
  if (value == nullptr) return fallback;
  const std::optional<std::int64_t> number = value->as_i64();
  return number ? static_cast<int>(*number) : fallback;
}

// A missing file, unparsable text or a root that is not an object gives the defaults, so such a
// script acts like no script. Keys are taken one by one, so a script may name just those it needs.
Script read_script() {
  Script script;
  std::ifstream in(own_folder() / "standin-kit.json", std::ios::binary);
  if (!in) return script;
  std::stringstream text;
  text << in.rdbuf();
  const auto document = tavn::parse_json(text.str());
  if (!document || !document->is_object()) return script;
  script.begin = number_or(document->find("begin"), 0);
  script.put = number_or(document->find("put"), 0);
  script.put_delay_ms = number_or(document->find("put_delay_ms"), 0);
  if (const tavn::JsonValue* null_session = document->find("null_session")) script.null_session = null_session->boolean;
  if (const tavn::JsonValue* version = document->find("version"); version != nullptr && version->is_string()) {
    script.version = version->text;
  }
  if (const tavn::JsonValue* results = document->find("results"); results != nullptr && results->is_array()) {
    script.results.emplace();
    for (const tavn::JsonValue& result : results->items) {
      // A null or other non-string item is kept as nullopt, so the callbacks still match the array
      // in number and order.
      script.results->push_back(result.is_string() ? std::optional(result.text) : std::nullopt);
    }
  }
  return script;
}

struct Counts {
  int version = 0;
  int begin = 0;
  int put = 0;
  int end = 0;
  // Put calls entered but not yet finished. It serves to find the peak and is not written to the
  // file.
  int running_puts = 0;
  int most_puts_at_once = 0;
};

std::mutex counts_mutex;
Counts counts;

// Under counts_mutex. Written beside the file and renamed over it, so that a test reading it while
// a call runs never sees it half written; each loaded copy stages under a name of its own.
void write_counts() {
  const std::filesystem::path file = own_folder() / "standin-kit-counts.json";
  std::filesystem::path staged = file;
  staged += ".new" + std::to_string(reinterpret_cast<std::uintptr_t>(&counts));
  {
    // The enclosing block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out << "{\"version\":" << counts.version << ",\"begin\":" << counts.begin << ",\"put\":" << counts.put
        << ",\"end\":" << counts.end << ",\"most_puts_at_once\":" << counts.most_puts_at_once << "}";
  }
  std::error_code ignored;
  // A failed rename leaves the previous file in place; the totals stay in memory, so the next
  // successful write catches up.
  std::filesystem::rename(staged, file, ignored);
}

// Changes and writes under one lock, so overlapping calls cannot put older totals back in the
// file. The change must not call count itself, as the mutex is not recursive.
template <class Change>
void count(Change change) {
  std::lock_guard guard(counts_mutex);
  change(counts);
  write_counts();
}

struct Session {
  std::string tag;
};

// Matches on the start of the name alone. A missing or unreadable folder sets the error code
// instead of throwing, and the answer is then false.
bool has_resource_file(const fs::path& folder, const std::string& prefix) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

// "language=<tag>,res_dir=<dir>,res_file_prefix=ocr_<tag>_,mode=multi_row"
int check_session_text(const std::string& text, std::string& tag) {
  constexpr std::string_view kLanguage = "language=";
  constexpr std::string_view kDir = ",res_dir=";
  if (!text.starts_with(kLanguage)) return kInvalidParameter;
  const std::size_t dir_at = text.find(kDir);
  if (dir_at == std::string::npos) return kInvalidParameter;
  // With "language=mn,res_dir=/r,..." dir_at is 11 and the tag is the 2 characters from position
  // 9.
  tag = text.substr(kLanguage.size(), dir_at - kLanguage.size());
  // Tested before the tail, which is built from the tag, so an unknown language gets its own code
  // even if the rest is malformed.
  if (tag != "mn" && tag != "mw") return kInvalidLanguage;
  const std::string prefix = "ocr_" + tag + "_";
  const std::string tail = ",res_file_prefix=" + prefix + ",mode=multi_row";
  // Matching the tail from the end lets the folder itself contain commas. The size test keeps the
  // subtraction below from wrapping.
  if (!text.ends_with(tail) || text.size() < dir_at + kDir.size() + tail.size()) return kInvalidParameter;
  const std::string dir = text.substr(dir_at + kDir.size(), text.size() - tail.size() - dir_at - kDir.size());
  return has_resource_file(dir, prefix) ? 0 : kNoResourceFile;
}

#ifndef STANDIN_WITHOUT_PUT
std::optional<std::string> png_answer(const std::string& tag, const void* image, std::size_t length) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, image, length)) return std::nullopt;
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: a 2x3 image in RGBA needs 2
  // * 3 * 4 = 24 bytes.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  tavn::Sha256 hash;
  hash.update(tavn::ByteSpan(pixels));
  const tavn::Sha256Digest digest = hash.finish();
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
  return "{\"content\":[{\"txt\":\"" + tag + " " + std::to_string(png.width) + "x" + std::to_string(png.height) +
         " " + hex + "\",\"x\":0,\"y\":0}]}";
}

// A scripted code wins over scripted results, and those win over decoding. The texts handed to the
// callback live in the script or in a local string, so the receiver must copy what it wants to
// keep.
int answer(const Script& script, const Session& session, const void* image, std::size_t length, Callback callback,
           void* user) {
  if (script.put != 0) return script.put;
  if (script.results) {
    for (const std::optional<std::string>& result : *script.results) callback(user, result ? result->c_str() : nullptr);
    return 0;
  }
  const std::optional<std::string> text = png_answer(session.tag, image, length);
  if (!text) return kProcessingFailed;
  callback(user, text->c_str());
  return 0;
}
#endif

}  // namespace

STANDIN_EXPORT int BallerOCRVersion(char* buffer, int size) {
  count([](Counts& c) { ++c.version; });
  if (buffer == nullptr || size <= 0 || BallerCommonReady() != 1) return kInvalidParameter;
  const std::string version = read_script().version;
  std::memcpy(buffer, version.data(), std::min<std::size_t>(version.size(), static_cast<std::size_t>(size)));
  return 0;
}

// The script is consulted before the text is checked, so a scripted code comes back even for text
// that would be refused. The caller owns the session and must give it to BallerOCRSessionEnd once.
STANDIN_EXPORT int BallerOCRSessionBegin(const char* parameters, void** session) {
  count([](Counts& c) { ++c.begin; });
  if (parameters == nullptr || session == nullptr) return kInvalidParameter;
  const Script script = read_script();
  if (script.begin != 0) return script.begin;
  // Reports success but leaves *session as the caller set it.
  if (script.null_session) return 0;
  std::string tag;
  if (const int checked = check_session_text(parameters, tag); checked != 0) return checked;
  *session = new Session{tag};
  return 0;
}

// Ending a null session is harmless, since deleting null does nothing, and it is still counted.
STANDIN_EXPORT int BallerOCRSessionEnd(void* session) {
  count([](Counts& c) { ++c.end; });
  delete static_cast<Session*>(session);
  return 0;
}

#ifndef STANDIN_WITHOUT_PUT
STANDIN_EXPORT int BallerOCRPut(void* session, const char* parameters, const void* image, std::size_t length,
                                Callback callback, void* user) {
  count([](Counts& c) {
    ++c.put;
    // The running count goes up before the comparison, so this call is included: two overlapping
    // calls take it to 1, then 2, and the peak becomes 2.
    c.most_puts_at_once = std::max(c.most_puts_at_once, ++c.running_puts);
  });
  const Script script = read_script();
  // The wait falls between the two counts, which lets a test hold several calls open at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(script.put_delay_ms));
  int result = kInvalidParameter;
  if (session != nullptr && parameters != nullptr && std::string_view(parameters) == "input_mode=once" &&
      callback != nullptr) {
    result = answer(script, *static_cast<Session*>(session), image, length, callback, user);
  }
  // Reached for refused arguments too, so the running count goes back down; the put total is left
  // alone.
  count([](Counts& c) { --c.running_puts; });
  return result;
}
#endif
