// SPDX-License-Identifier: Apache-2.0
// Any bytes as one reply line of the document decoder: it reads as a reply or as a fault with
// words, the same both times; bytes that are not UTF-8 never read as a reply; a reply read keeps
// reading as itself with blanks and a CR LF around it, and its texts are UTF-8.
#include <string>

#include "ime_core/base/utf8.h"
#include "ocr/batch/decoder_reply.h"
#include "support/fuzz_input.h"

namespace {

bool same(const tavn::DecoderReply& a, const tavn::DecoderReply& b) { return a.pages == b.pages && a.error == b.error; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view line = fuzz::as_text(data, size);
  const auto reply = read_decoder_reply(line);
  const auto again = read_decoder_reply(line);
  CHECK(reply.has_value() == again.has_value());
  if (!reply) {
    CHECK(!reply.error().empty());
    CHECK(reply.error() == again.error());
    return 0;
  }
  CHECK(is_valid_utf8(line));
  CHECK(same(*reply, *again));
  const auto padded = read_decoder_reply(" \t" + std::string(line) + "\r\n");
  CHECK(padded.has_value());
  CHECK(same(*reply, *padded));
  if (reply->error) CHECK(is_valid_utf8(*reply->error));
  if (reply->pages) {
    for (const InputPage& page : *reply->pages) {
      CHECK(is_valid_utf8(page.label) && is_valid_utf8(page.binding_hash) && is_valid_utf8(page.file_key));
    }
  }
  return 0;
}
