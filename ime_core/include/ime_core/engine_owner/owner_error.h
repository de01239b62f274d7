// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every failure of an owner, a job, a query or a choice event, with the status code the call
// surface answers for it and the diagnostic text it leaves behind.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ime_core/choice_learning/correction_outcome.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/exact_rational.h"
#include "ime_core/user_model/model_error.h"

namespace tavn {

enum class ChoiceEventError : std::uint8_t {
  InvalidPage,
  InvalidSyllable,
  WrongAuthority,
  WrongQuery,
  WrongContext,
  InvalidRow,
  Unpublished,
  InvalidEdit,
  InvalidSelection,
  InvalidUndo,
  InvalidTerminal,
  HostTextMismatch,
  StaleProspective,
  AlreadyAccepted,
  Overflow,
};

enum class ModelRevisionKind : std::uint8_t {
  WrongAuthority,
  WrongSequence,
  StaleSequence,
  FutureModel,
  RevisionOverflow,
  InvalidDecay,
  InvalidEvidence,  // text
  Correction,       // CorrectionFailure
  Storage,          // ModelError
};

struct ModelRevisionError {
  ModelRevisionKind kind = ModelRevisionKind::WrongAuthority;
  std::variant<std::monostate, std::string, CorrectionFailure, ModelError> payload;
};

enum class OwnerErrorKind : std::uint8_t {
  Closed,
  WrongOwner,
  WrongOrder,
  StaleAuthority,
  WriterChanged,
  Overflow,
  Event,    // ChoiceEventError
  Choice,   // ModelRevisionError
  Storage,  // ModelError
  Query,    // text
};

struct OwnerError {
  OwnerErrorKind kind = OwnerErrorKind::Closed;
  std::variant<std::monostate, ChoiceEventError, ModelRevisionError, ModelError, std::string> payload;

  static OwnerError plain(OwnerErrorKind kind) { return {kind, std::monostate{}}; }
  static OwnerError event(ChoiceEventError error) { return {OwnerErrorKind::Event, error}; }
  static OwnerError choice(ModelRevisionError error) { return {OwnerErrorKind::Choice, std::move(error)}; }
  static OwnerError storage(ModelError error) { return {OwnerErrorKind::Storage, std::move(error)}; }
  static OwnerError query(std::string text) { return {OwnerErrorKind::Query, std::move(text)}; }
};

// Status codes of the call surface.
inline constexpr std::int32_t kCallOk = 0;
inline constexpr std::int32_t kCallNothingToTake = 1;
inline constexpr std::int32_t kCallCancelled = 2;
inline constexpr std::int32_t kCallInvalidArgument = -1;
inline constexpr std::int32_t kCallClosed = -2;
inline constexpr std::int32_t kCallWrongOwner = -3;
inline constexpr std::int32_t kCallOwnerFailed = -4;
inline constexpr std::int32_t kCallFreedTooEarly = -5;

std::int32_t owner_error_status(const OwnerError& error);

// Diagnostic renderings: a variant's name, followed by its payload in parentheses when it has one.
std::string render_owner_error(const OwnerError& error);
std::string render_model_revision_error(const ModelRevisionError& error);
std::string render_correction_failure(const CorrectionFailure& failure);
std::string render_model_error(const ModelError& error);
std::string_view choice_event_name(ChoiceEventError error);

// A text payload as written in a rendering: quoted, with quotes, backslashes and control
// characters escaped.
std::string quoted_debug_text(std::string_view text);

// Sets the calling thread's last error to "engine owner: " and the rendering; answers the status.
std::int32_t report_owner_error(const OwnerError& error);

}  // namespace tavn
