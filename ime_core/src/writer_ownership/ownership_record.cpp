// SPDX-License-Identifier: Apache-2.0
// The ownership record's text, both ways, and the digests it holds.
#include <cstring>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "ime_core/user_model/model_reader.h"
#include "ime_core/user_model/model_writer.h"
#include "ime_core/writer_ownership/writer_ownership.h"

namespace tavn {
namespace {

// Turns an ownership record into JSON text and back, and computes the SHA-256 digests such a
// record holds. Writing builds the text by hand in a fixed key order, while reading accepts the
// keys in any order but refuses missing, extra or wrongly typed members. The reader gives nothing
// at the first mismatch, never a partly filled record. It decodes the installation before the
// phase, because the writer names in the checkpoints must carry that same installation id.
void append_hex(std::string& out, const Sha256Digest& digest) {
  out += '"';
  out += hex_lower(digest);
  out += '"';
}

void append_checkpoint(std::string& out, const WriterCheckpoint& checkpoint) {
  out += R"({"writer":)";
  append_json_string_literal(out, checkpoint.writer);
  out += R"(,"image":)";
  // An absent image is written as null and read back as an empty optional, so having no file
  // survives the round trip and stays distinct from a digest.
  if (checkpoint.image) {
    append_hex(out, *checkpoint.image);
  } else {
    out += "null";
  }
  out += '}';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper-case digits too: the record is written lower-case only
}

std::optional<Sha256Digest> lower_hex_digest(std::string_view text) {
  // The length is checked first, so the highest index read below is 63.
  if (text.size() != 64) return std::nullopt;
  Sha256Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    int high = hex_value(text[2 * i]);
    int low = hex_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte: `a3` gives high 10 and low 3, and 10 << 4 | 3 is 163.
    digest[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return digest;
}

std::optional<Sha256Digest> hex_member(const JsonValue& value) {
  if (!value.is_string()) return std::nullopt;
  return lower_hex_digest(value.text);
}

// The object's members, when it has exactly these keys (in any order, each once).
bool has_exactly(const JsonValue& value, std::initializer_list<std::string_view> keys) {
  // Equal counts plus a successful lookup of each distinct key leave no room for an extra or
  // repeated member.
  if (!value.is_object() || value.members.size() != keys.size()) return false;
  for (std::string_view key : keys) {
    if (value.find(key) == nullptr) return false;
  }
  return true;
}

std::optional<WriterCheckpoint> read_checkpoint(const JsonValue* value, std::string_view writer_prefix) {
  // A null pointer is refused here, so callers can pass the result of a lookup straight in. The
  // key check also guarantees that the two lookups below find something.
  if (value == nullptr || !has_exactly(*value, {"writer", "image"})) return std::nullopt;
  const JsonValue& writer = *value->find("writer");
  const JsonValue& image = *value->find("image");
  if (!writer.is_string() || !writer.text.starts_with(writer_prefix)) return std::nullopt;
  // Exactly 64 lower-case hex digits must follow the prefix. The decoded value is dropped, because
  // only the form matters and the writer is kept as text.
  if (!lower_hex_digest(std::string_view(writer.text).substr(writer_prefix.size()))) return std::nullopt;
  WriterCheckpoint checkpoint{writer.text, std::nullopt};
  // Null leaves the image empty, but a malformed image rejects the whole checkpoint; otherwise it
  // would pass for a missing file.
  if (!image.is_null()) {
    checkpoint.image = hex_member(image);
    if (!checkpoint.image) return std::nullopt;
  }
  return checkpoint;
}

}  // namespace

std::string ownership_record_json(const OwnershipRecord& record) {
  std::string out;
  out.reserve(512);
  out += R"({"v":1,"installation":)";
  append_hex(out, record.installation);
  out += R"(,"scope":)";
  append_hex(out, record.scope);
  out += R"(,"phase":)";
  if (const auto* clean = std::get_if<CleanPhase>(&record.phase)) {
    out += R"({"kind":"clean","checkpoint":)";
    append_checkpoint(out, clean->checkpoint);
  } else {
    const auto& pending = std::get<PendingPhase>(record.phase);
    out += R"({"kind":"pending","before":)";
    append_checkpoint(out, pending.before);
    out += R"(,"after":)";
    append_checkpoint(out, pending.after);
  }
  // One brace closes the phase and the other the record; the checkpoints have already closed their
  // own.
  out += "}}";
  return out;
}

std::optional<OwnershipRecord> parse_ownership_record(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return std::nullopt;
  std::optional<JsonValue> root = parse_model_json_value(bytes);
  if (!root || !has_exactly(*root, {"v", "installation", "scope", "phase"})) return std::nullopt;
  const JsonValue& version = *root->find("v");
  // Any other version gives no record, which acquisition settles as case 2 with a new writer.
  if (!version.is_number() || version.as_f64() != 1.0) return std::nullopt;
  auto installation = hex_member(*root->find("installation"));
  auto scope = hex_member(*root->find("scope"));
  if (!installation || !scope) return std::nullopt;
  // Built from the record's own installation, so a checkpoint that names another installation's
  // writer makes the record unreadable.
  const std::string writer_prefix = "w1:" + hex_lower(*installation) + ":";

  const JsonValue& phase = *root->find("phase");
  const JsonValue* kind = phase.find("kind");
  if (kind == nullptr || !kind->is_string()) return std::nullopt;
  // The empty clean phase only fills the variant; both successful branches replace it before
  // returning.
  OwnershipRecord record{*installation, *scope, CleanPhase{}};
  // A known kind with the wrong keys matches neither branch and ends at the last return, like an
  // unknown kind.
  if (kind->text == "clean" && has_exactly(phase, {"kind", "checkpoint"})) {
    auto checkpoint = read_checkpoint(phase.find("checkpoint"), writer_prefix);
    if (!checkpoint) return std::nullopt;
    record.phase = CleanPhase{std::move(*checkpoint)};
    return record;
  }
  if (kind->text == "pending" && has_exactly(phase, {"kind", "before", "after"})) {
    auto before = read_checkpoint(phase.find("before"), writer_prefix);
    auto after = read_checkpoint(phase.find("after"), writer_prefix);
    if (!before || !after) return std::nullopt;
    record.phase = PendingPhase{std::move(*before), std::move(*after)};
    return record;
  }
  return std::nullopt;
}

ImageDigest image_digest(const std::optional<std::string>& bytes) {
  // A missing file has no digest, while an empty file has the digest of zero bytes, so the two
  // never compare equal.
  if (!bytes) return std::nullopt;
  return sha256_bytes(as_bytes(*bytes));
}

Sha256Digest scope_digest(const std::filesystem::path& destination, std::string_view language) {
  const std::string& path = destination.native();
  std::uint8_t length[8];
  std::uint64_t size = path.size();
  // The path length is hashed first as eight bytes, lowest first, on every machine: 300 becomes
  // 44, 1 and six zeros. Without it, path `/a/b` with language `zh` would hash the same as `/a/bz`
  // with `h`.
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(size >> (8 * i));
  Sha256 hasher;
  hasher.update(ByteSpan(length, sizeof length));
  hasher.update(std::string_view(path));
  hasher.update(language);
  return hasher.finish();
}

}  // namespace tavn
