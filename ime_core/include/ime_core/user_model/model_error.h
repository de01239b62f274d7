// SPDX-License-Identifier: Apache-2.0
#pragma once
// Errors of user model storage: a kind and one lower-case English message.
#include <expected>
#include <string>

namespace tavn {

enum class ModelErrorKind { InvalidData, InvalidInput, Unsupported, Platform, PermissionDenied };

struct ModelError {
  ModelErrorKind kind = ModelErrorKind::InvalidData;
  std::string message;
  friend bool operator==(const ModelError&, const ModelError&) = default;
};

template <class T>
using ModelResult = std::expected<T, ModelError>;

inline std::unexpected<ModelError> invalid_data(std::string message) {
  return std::unexpected(ModelError{ModelErrorKind::InvalidData, std::move(message)});
}
inline std::unexpected<ModelError> invalid_input(std::string message) {
  return std::unexpected(ModelError{ModelErrorKind::InvalidInput, std::move(message)});
}
inline std::unexpected<ModelError> platform_error(std::string message) {
  return std::unexpected(ModelError{ModelErrorKind::Platform, std::move(message)});
}

// A change of a model whose revision can no longer advance.
inline std::unexpected<ModelError> model_revision_exhausted() { return invalid_data("model revision exhausted"); }

}  // namespace tavn
