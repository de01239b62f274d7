// SPDX-License-Identifier: Apache-2.0
#include <utility>

#include "ime_core/model_publication/model_publication.h"
#include "publication_steps.h"

namespace tavn {
namespace {

std::unexpected<ModelError> changed_outside_lease() {
  return invalid_data("model changed outside its held writer lease");
}

}  // namespace

ModelResult<void> verify_model_image(const std::filesystem::path& path, const ImageDigest& expected) {
  auto bytes = read_model_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (image_digest(*bytes) != expected) return changed_outside_lease();
  return {};
}

ModelResult<void> verify_writer_lease(const WriterLease& lease) {
  return verify_model_image(lease.destination, lease.image);
}

ModelResult<std::optional<std::string>> check_model_unchanged(const WriterLease& lease) {
  auto bytes = read_model_file(lease.destination);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (image_digest(*bytes) != lease.image) return changed_outside_lease();
  if (*bytes) {
    if (auto text = require_utf8(**bytes); !text) return std::unexpected(std::move(text.error()));
  }
  return std::move(*bytes);
}

ModelResult<WriterSnapshot> snapshot_of_verified_lease(const WriterLease& lease) {
  auto model_file = read_writer_data(lease.destination);
  if (!model_file) return std::unexpected(std::move(model_file.error()));
  auto record_file = read_writer_data(lease.record_path);
  if (!record_file) return std::unexpected(std::move(record_file.error()));
  return WriterSnapshot{lease.destination, *model_file, lease.record_path, *record_file, lease.writer, lease.image};
}

ModelResult<WriterSnapshot> read_writer_records(const WriterLease& lease) {
  if (auto held = verify_writer_lease(lease); !held) return std::unexpected(std::move(held.error()));
  return snapshot_of_verified_lease(lease);
}

}  // namespace tavn
