// SPDX-License-Identifier: Apache-2.0
#include "decode/reply_text.h"

#include <string>

#include "ime_core/json/json_write.h"

namespace tavn::decode {
namespace {

// Builds the reply text by appending to one string, with the keys in a fixed order and the text
// values passed through append_json_string. decode_reply_json adds each listed page through
// append_page, then the error if there is one; error_reply makes the reply that failures are sent
// as.
void append_page(std::string& out, const InputPage& page) {
  out += "{\"global_index\":" + std::to_string(page.global_index);
  out += ",\"source_index\":" + std::to_string(page.source_index);
  out += ",\"page_index\":" + std::to_string(page.page_index);
  out += ",\"page_count\":" + std::to_string(page.page_count);
  out += ",\"label\":";
  append_json_string(out, page.label);
  out += ",\"binding_hash\":";
  append_json_string(out, page.binding_hash);
  out += ",\"file_key\":";
  append_json_string(out, page.file_key);
  out += '}';
}

}  // namespace

std::string decode_reply_json(const DecodeReply& reply) {
  std::string out = "{";
  // Tests presence, not length: a present but empty list is still written as "pages":[].
  if (reply.pages) {
    out += "\"pages\":[";
    for (std::size_t i = 0; i < reply.pages->size(); ++i) {
      if (i > 0) out += ',';
      append_page(out, (*reply.pages)[i]);
    }
    out += ']';
  }
  if (reply.error) {
    // The comma is needed only when both parts are present.
    if (reply.pages) out += ',';
    out += "\"error\":";
    append_json_string(out, *reply.error);
  }
  out += '}';
  return out;
}

DecodeReply error_reply(std::string text) {
  DecodeReply reply;
  reply.error = std::move(text);
  return reply;
}

}  // namespace tavn::decode
