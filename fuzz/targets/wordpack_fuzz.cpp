// SPDX-License-Identifier: Apache-2.0
// A language's word-pack manifest.json is read at every engine load, whatever wrote it; the
// catalogue and the download's headers come from the cloud. The same bytes as manifest.json either
// are damaged (and then read as empty and, at the next write, are kept aside whole) or give a
// manifest whose packs all name files inside the folder and that, written out, reads back as
// itself; as a catalogue reply they either are refused with a description or give one item per
// element of "items" with its id; as a header value they count only when plain, and a version
// reads only as a decimal number that prints back as written.
#include <algorithm>
#include <filesystem>
#include <string>

#include "ime_core/json/json.h"
#include "offline/wordpack_headers.h"
#include "offline/wordpack_manifest.h"
#include "offline/wordpack_store.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;
namespace fs = std::filesystem;

void check_manifest_text(std::string_view text) {
  const std::optional<WordPackManifest> manifest = parse_wordpack_manifest_or_none(text);
  CHECK(parse_wordpack_manifest(text) == manifest.value_or(WordPackManifest{}));
  if (!manifest) return;
  for (const auto& [key, pack] : manifest->packs) CHECK(is_file_name_component(key) && is_file_name_component(pack.id));
  const std::string written = serialize_wordpack_manifest(*manifest);
  const std::optional<WordPackManifest> again = parse_wordpack_manifest_or_none(written);
  CHECK(again.has_value());
  CHECK(*again == *manifest);
  CHECK(serialize_wordpack_manifest(*again) == written);
}

// Through the store: the file reads as the text does, and a write keeps a damaged file aside as it was.
void check_manifest_file(std::string_view text) {
  static fuzz::ScratchDir scratch;
  scratch.clear();
  const fs::path dir = scratch.path() / ".overlays" / "zh";
  fs::create_directories(dir);
  testdata::write_file(dir / "manifest.json", text);
  NullLogSink log;
  CHECK(read_wordpack_manifest(scratch.path(), "zh", log) == parse_wordpack_manifest(text));
  WordPackManifest replacement;
  replacement.hotwords = HotState{"e", 1, 2};
  CHECK(write_wordpack_manifest(scratch.path(), "zh", replacement, log).has_value());
  CHECK(read_wordpack_manifest(scratch.path(), "zh", log) == replacement);
  const bool damaged = !parse_wordpack_manifest_or_none(text).has_value();
  CHECK(fs::exists(dir / "manifest.json.bad") == damaged);
  if (damaged) CHECK(testdata::read_file(dir / "manifest.json.bad") == text);
}

void check_catalog(std::string_view text) {
  const auto items = parse_wordpack_catalog(text);
  if (!items) {
    CHECK(!items.error().empty());
    return;
  }
  const auto reply = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  CHECK(reply.has_value() && reply->is_object());
  const JsonValue* list = reply->find("items");
  CHECK(items->size() == (list != nullptr ? list->items.size() : 0));
  for (std::size_t i = 0; i < items->size(); ++i) CHECK((*items)[i].id == list->items[i].find("id")->text);
}

void check_headers(std::string_view text) {
  const std::optional<std::string_view> plain = plain_header_value(text);
  const bool all_plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7E);
  });
  CHECK(plain.has_value() == all_plain);
  if (plain) CHECK(*plain == text);

  const std::string lower = lower_ascii_letters(text);
  CHECK(lower.size() == text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    CHECK(lower[i] == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c));
  }

  const std::optional<std::int64_t> version = parse_signed_decimal(text);
  std::string_view digits = text;
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  const bool decimal = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!decimal) {
    CHECK(!version.has_value());
    return;
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() <= 18) CHECK(version.has_value());  // fits whatever the sign
  if (!version) return;
  const std::string printed = std::to_string(*version);
  const bool zero = digits == "0";
  CHECK(printed == (negative && !zero ? "-" : "") + std::string(digits));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  check_manifest_text(text);
  check_manifest_file(text);
  check_catalog(text);
  check_headers(text);
  return 0;
}
