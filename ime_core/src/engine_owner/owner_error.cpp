// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/owner_error.h"

#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

constexpr std::array<std::string_view, 15> kEventNames = {
    "InvalidPage",     "InvalidSyllable", "WrongAuthority",  "WrongQuery",       "WrongContext",
    "InvalidRow",      "Unpublished",     "InvalidEdit",     "InvalidSelection", "InvalidUndo",
    "InvalidTerminal", "HostTextMismatch", "StaleProspective", "AlreadyAccepted", "Overflow"};

constexpr std::array<std::string_view, 9> kRevisionNames = {
    "WrongAuthority", "WrongSequence",   "StaleSequence", "FutureModel", "RevisionOverflow",
    "InvalidDecay",   "InvalidEvidence", "Correction",    "Storage"};

constexpr std::array<std::string_view, 10> kOwnerNames = {
    "Closed",   "WrongOwner", "WrongOrder", "StaleAuthority", "WriterChanged",
    "Overflow", "Event",      "Choice",     "Storage",        "Query"};

std::string_view model_error_kind_name(ModelErrorKind kind) {
  switch (kind) {
    case ModelErrorKind::InvalidData: return "InvalidData";
    case ModelErrorKind::InvalidInput: return "InvalidInput";
    case ModelErrorKind::Unsupported: return "Unsupported";
    case ModelErrorKind::Platform: return "Platform";
    case ModelErrorKind::PermissionDenied: return "PermissionDenied";
  }
  return "Unknown";
}

std::string render_rat(const Rat& value) {
  return fmt::format("Rat {{ n: {}, d: {} }}", value.numerator().get_str(), value.denominator().get_str());
}

std::string render_feature(const ChoiceFeature& feature) {
  if (!feature.is_pair()) return "Word(" + quoted_debug_text(feature.word) + ")";
  return "Pair(" + quoted_debug_text(feature.word) + ", " + quoted_debug_text(*feature.next_word) + ")";
}

std::string render_cut(const Cut& cut) {
  return fmt::format("Cut {{ a: [{}], b: {} }}", fmt::join(cut.a, ", "), render_rat(cut.b));
}

template <class T, class Render>
std::string render_list(const std::vector<T>& items, Render render) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += render(items[i]);
  }
  return out + "]";
}

std::string render_certificate(const InfeasibleCertificate& proof) {
  return "Infeasible { fields: " + render_list(proof.fields, render_feature) +
         ", cuts: " + render_list(proof.cuts, render_cut) + ", ray: " +
         render_list(proof.ray, [](const RayEntry& entry) {
           return fmt::format("({}, {})", entry.cut, render_rat(entry.multiplier));
         }) +
         " }";
}

}  // namespace

std::string_view choice_event_name(ChoiceEventError error) {
  return kEventNames.at(static_cast<std::size_t>(error));
}

std::string quoted_debug_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", byte);
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string render_model_error(const ModelError& error) {
  return fmt::format("StorageError {{ kind: {}, message: {} }}", model_error_kind_name(error.kind),
                     quoted_debug_text(error.message));
}

std::string render_correction_failure(const CorrectionFailure& failure) {
  return std::visit(Overloaded{[](const std::string& text) { return "Failed(" + quoted_debug_text(text) + ")"; },
                               [](const InfeasibleCertificate& proof) { return render_certificate(proof); }},
                    failure.value);
}

std::string render_model_revision_error(const ModelRevisionError& error) {
  const std::string name(kRevisionNames.at(static_cast<std::size_t>(error.kind)));
  return std::visit(Overloaded{[&](std::monostate) { return name; },
                               [&](const std::string& text) { return name + "(" + quoted_debug_text(text) + ")"; },
                               [&](const CorrectionFailure& failure) {
                                 return name + "(" + render_correction_failure(failure) + ")";
                               },
                               [&](const ModelError& storage) { return name + "(" + render_model_error(storage) + ")"; }},
                    error.payload);
}

std::string render_owner_error(const OwnerError& error) {
  const std::string name(kOwnerNames.at(static_cast<std::size_t>(error.kind)));
  return std::visit(
      Overloaded{[&](std::monostate) { return name; },
                 [&](ChoiceEventError event) { return name + "(" + std::string(choice_event_name(event)) + ")"; },
                 [&](const ModelRevisionError& revision) {
                   return name + "(" + render_model_revision_error(revision) + ")";
                 },
                 [&](const ModelError& storage) { return name + "(" + render_model_error(storage) + ")"; },
                 [&](const std::string& text) { return name + "(" + quoted_debug_text(text) + ")"; }},
      error.payload);
}

std::int32_t owner_error_status(const OwnerError& error) {
  switch (error.kind) {
    case OwnerErrorKind::Closed: return kCallClosed;
    case OwnerErrorKind::WrongOwner:
    case OwnerErrorKind::WrongOrder: return kCallWrongOwner;
    default: return kCallOwnerFailed;
  }
}

std::int32_t report_owner_error(const OwnerError& error) {
  set_engine_last_error("engine owner: " + render_owner_error(error));
  return owner_error_status(error);
}

}  // namespace tavn
