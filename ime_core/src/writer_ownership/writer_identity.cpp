// SPDX-License-Identifier: Apache-2.0
// Identities of writers: the installation's, kept in a file under its own lock, and the per-lease
// writer identity under which a model's signed actor row is written.
#include <fmt/format.h>

#include <chrono>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/writer_ownership/writer_ownership.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Keeps a random id for the installation in a small text file and builds from it the identities
// that single leases write under. Loading and opening share one path: resolve the file, take the
// lock beside it, read it, and create the id if there is no file. They differ only for a malformed
// file, which loading reports and opening replaces. A writer identity joins the installation id
// with a second random id, drawn again while the model already lists the result.
constexpr std::string_view kInvalidIdentity = "invalid local installation identity";

bool is_identity_text(std::string_view text) {
  // One trailing newline is accepted because create_identity writes one; a second newline or a
  // carriage return makes the length wrong.
  if (text.size() == 65 && text.back() == '\n') text.remove_suffix(1);
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Nothing is checked here, so the text must have passed is_identity_text. The newline it may carry
// is never reached, since 32 bytes use indexes 0 to 63.
InstallationId identity_bytes(std::string_view hex) {
  InstallationId id{};
  // In the accepted alphabet the digits sort before the letters, so one comparison separates them:
  // `7` gives 7 and `c` gives 12.
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (std::size_t i = 0; i < id.size(); ++i) {
    id[i] = static_cast<std::uint8_t>(value(hex[2 * i]) << 4 | value(hex[2 * i + 1]));
  }
  return id;
}

ModelResult<InstallationId> draw_random_id(const RandomSource& random) {
  InstallationId id{};
  // The id starts as zeros, so a failed draw has to end as an error and must not be used as an id.
  if (auto filled = random(id); !filled) {
    return std::unexpected(ModelError{ModelErrorKind::Platform, fmt::format("OS Error: {}", filled.error())});
  }
  return id;
}

RandomSource system_random() { return [](std::span<std::uint8_t> out) { return fill_random_bytes(out); }; }

// The caller must hold the identity's lock. The id is returned only once it has been written, so
// nobody works under an id that the next start would not find.
ModelResult<InstallationIdentity> create_identity(const fs::path& path) {
  auto id = draw_random_id(system_random());
  if (!id) return std::unexpected(id.error());
  std::string text = hex_lower(*id);
  text += '\n';
  if (auto written = write_writer_witness(path, text); !written) return std::unexpected(written.error());
  return InstallationIdentity{path, *id};
}

// The identity at the resolved path, read or created under its lock. With a log, a malformed file
// is moved aside (still under the lock, so two starts never replace each other's new identity).
ModelResult<InstallationIdentity> identity_under_lock(const fs::path& path, const ModelLogSink* repair_log) {
  auto resolved = resolve_model_destination(path);
  if (!resolved) return std::unexpected(resolved.error());
  // Locking before the first read matters when two processes both start without a file: the second
  // waits, then reads the id the first one made.
  auto lock = lock_writer_file(model_dir_join(*resolved, ".lock"));
  if (!lock) return std::unexpected(lock.error());
  auto bytes = read_model_file(*resolved);
  if (!bytes) return std::unexpected(bytes.error());
  if (!*bytes) return create_identity(*resolved);

  auto text = require_utf8(**bytes);
  // Holds the UTF-8 fault when the bytes are not text, else the general message. Both the refusal
  // and the repair log use it.
  ModelError malformed = text ? ModelError{ModelErrorKind::InvalidData, std::string(kInvalidIdentity)} : text.error();
  if (text && is_identity_text(*text)) return InstallationIdentity{*resolved, identity_bytes(*text)};
  // A null pointer forbids the repair. A pointer to an empty sink still allows it but logs
  // nothing, hence the separate test of the sink below.
  if (repair_log == nullptr) return std::unexpected(std::move(malformed));

  auto moved = move_file_aside(*resolved, std::chrono::system_clock::now());
  if (!moved) return std::unexpected(moved.error());
  if (*repair_log) {
    (*repair_log)(fmt::format("local installation identity {} cannot be read ({}); kept as {}; a new identity is made",
                              resolved->native(), malformed.message, moved->native()));
  }
  return create_identity(*resolved);
}

}  // namespace

// On success the result is a view of the same bytes, which must outlive it.
ModelResult<std::string_view> require_utf8(std::string_view bytes) {
  const std::optional<Utf8Fault> fault = first_utf8_fault(bytes);
  if (!fault) return bytes;
  return invalid_data(utf8_fault_text(*fault));
}

ModelResult<std::string> new_writer_identity(const InstallationIdentity& identity, const UserModel& model,
                                             const RandomSource& random) {
  std::string prefix = "w1:" + hex_lower(identity.id) + ":";
  // A supplied random source has to give fresh bytes on each call, since a name already taken
  // leads to another draw. An error from the source ends the loop.
  for (;;) {
    auto drawn = draw_random_id(random);
    if (!drawn) return std::unexpected(drawn.error());
    std::string writer = prefix + hex_lower(*drawn);
    if (!model.choice.actors.contains(writer)) return writer;
  }
}

ModelResult<std::string> new_writer_identity(const InstallationIdentity& identity, const UserModel& model) {
  return new_writer_identity(identity, model, system_random());
}

ModelResult<InstallationIdentity> load_installation_identity(const fs::path& path) {
  return identity_under_lock(path, nullptr);
}

ModelResult<InstallationIdentity> open_installation_identity(const fs::path& path, const ModelLogSink& log) {
  return identity_under_lock(path, &log);
}

}  // namespace tavn
