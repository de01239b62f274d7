// SPDX-License-Identifier: Apache-2.0
// The job file's writer. It has its own escaper: the file's bytes are fixed by this module alone,
// whatever becomes of the service's other JSON writers.
#include <string>

#include "ime_core/base/utf8.h"
#include "ocr/batch/job_file.h"

namespace tavn {
namespace {

// Builds a job's JSON by appending to one string, members in the order of the calls and no
// whitespace between them. Each level writes its own brackets and commas and leaves the values to
// the writers above it. A text that is not well-formed UTF-8 makes its writer return false, and
// that result climbs through input, page and job until job_file_text gives nullopt. What had been
// appended by then is dropped with the string, so no caller of job_file_text sees half a job.
constexpr char kHexDigits[] = "0123456789abcdef";

// A JSON text in quotes; false when text is not well-formed UTF-8.
bool append_job_string(std::string& out, std::string_view text) {
  // Checked before the opening quote, so a refused text adds nothing of its own. It also lets the
  // loop below copy multi-byte characters one byte at a time without looking at them again.
  if (!is_valid_utf8(text)) return false;
  out += '"';
  for (const char c : text) {
    // char may be signed: without the cast a byte such as 0xE1 would be negative, pass the test
    // against 0x20 and be taken for a control character.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHexDigits[byte >> 4];
          out += kHexDigits[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return true;
}

// The key goes in unescaped, so it must hold no quote, backslash or control character; the keys
// passed here are plain literals. On false the key and its colon are already in out, so the caller
// has to give up the whole text.
bool append_key_string(std::string& out, std::string_view key, std::string_view text) {
  out += '"';
  out += key;
  out += "\":";
  return append_job_string(out, text);
}

void append_key_number(std::string& out, std::string_view key, std::uint64_t number) {
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(number);
}

bool append_paths(std::string& out, std::string_view key, const std::vector<std::filesystem::path>& paths) {
  out += '"';
  out += key;
  out += "\":[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) out += ',';
    // A POSIX file name may hold bytes that are not UTF-8, and one such path is enough to fail the
    // whole job. An empty list writes just the brackets.
    if (!append_job_string(out, paths[i].native())) return false;
  }
  out += ']';
  return true;
}

bool append_input(std::string& out, const InputPage& input) {
  out += "\"input\":{";
  append_key_number(out, "global_index", input.global_index);
  out += ',';
  append_key_number(out, "source_index", input.source_index);
  out += ',';
  append_key_number(out, "page_index", input.page_index);
  out += ',';
  append_key_number(out, "page_count", input.page_count);
  out += ',';
  if (!append_key_string(out, "label", input.label)) return false;
  out += ',';
  if (!append_key_string(out, "binding_hash", input.binding_hash)) return false;
  out += ',';
  if (!append_key_string(out, "file_key", input.file_key)) return false;
  out += '}';
  return true;
}

bool append_page(std::string& out, const Page& page) {
  out += '{';
  if (!append_input(out, page.input)) return false;
  out += ',';
  if (!append_paths(out, "source_paths", page.source_paths)) return false;
  out += ',';
  if (!append_key_string(out, "request_id", page.request_id)) return false;
  out += ',';
  append_key_string(out, "state", page_state_name(page.state));
  out += ',';
  if (!append_key_string(out, "text", page.text)) return false;
  out += ",\"completed_at\":";
  // An unset time is written as null and not left out, so it stays distinct from a time of 0.
  out += page.completed_at ? std::to_string(*page.completed_at) : std::string("null");
  out += ',';
  if (!append_key_string(out, "error", page.error)) return false;
  out += ",\"included\":";
  out += page.included ? "true" : "false";
  out += '}';
  return true;
}

}  // namespace

std::optional<std::string> job_file_text(const Job& job) {
  std::string out = "{";
  append_key_number(out, "account_id", job.account_id);
  out += ',';
  if (!append_key_string(out, "api_base", job.api_base)) return std::nullopt;
  out += ',';
  if (!append_key_string(out, "language", job.language)) return std::nullopt;
  out += ',';
  if (!append_paths(out, "paths", job.paths)) return std::nullopt;
  out += ",\"pages\":[";
  for (std::size_t i = 0; i < job.pages.size(); ++i) {
    if (i > 0) out += ',';
    if (!append_page(out, job.pages[i])) return std::nullopt;
  }
  out += "]}";
  return out;
}

}  // namespace tavn
