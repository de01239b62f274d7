// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/choice_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "ime_core/json/json.h"
#include "ime_core/user_model/binary64_rounding.h"
#include "ime_core/user_model/signed_writer.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {
namespace {

// Weights are held in units of 2^-1074 (the smallest subnormal).
constexpr long kUnitShift = 1074;

// parse_choice_model compares the featureContract field with this string and refuses a model
// carrying a different one.
const char* const kFeatureContract = "tavn.choice.word-pair.v1";

std::unexpected<ModelError> object_required() { return invalid_data("choice object required"); }
std::unexpected<ModelError> schema_differs() { return invalid_data("choice schema fields differ or repeat"); }

// The object's keys, sorted and without repeats, must be exactly the given (sorted) list.
ModelResult<void> check_choice_schema(const JsonValue& object, std::initializer_list<std::string_view> required) {
  std::vector<std::string_view> keys;
  keys.reserve(object.members.size());
  for (const JsonMember& member : object.members) keys.push_back(member.key);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<std::string_view> wanted(required);
  std::sort(wanted.begin(), wanted.end());
  // Success means that each wanted key is present. The parse functions depend on this when they
  // dereference find() for those keys without a null test, so the schema check has to come before
  // the field reads.
  if (keys != wanted) return schema_differs();
  return {};
}

// A missing key and a value of another type give the same error. The result is a view into the
// JSON value's own text, so it must not outlive that value.
ModelResult<std::string_view> string_field(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  if (value == nullptr || !value->is_string()) return invalid_data(fmt::format("choice field {} must be string", key));
  return std::string_view(value->text);
}

// Revisions are read from JSON strings, not JSON numbers, so all 64 bits survive; a binary64
// number would lose exactness above 2^53.
ModelResult<std::uint64_t> revision_field(const JsonValue& object, std::string_view key) {
  auto text = string_field(object, key);
  if (!text) return std::unexpected(text.error());
  return parse_choice_revision(*text);
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A signed 32-bit decimal in canonical form.
ModelResult<std::int32_t> parse_choice_exponent(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  // A leading plus is stripped here only to be refused further down: "+5" parses to 5, and "5"
  // differs from the text. That path reports a noncanonical exponent, while text without digits is
  // reported as invalid.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (!all_digits(digits)) return invalid_data("invalid choice exponent");
  std::int64_t magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit accumulator far from overflow however long the
    // text is. The limit is 2^31, one more than the largest positive value, so that -2147483648
    // can pass.
    if (magnitude > 2147483648LL) return invalid_data("invalid choice exponent");
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  // Only +2147483648 reaches this refusal; the negative side was already bounded in the loop.
  if (value > std::numeric_limits<std::int32_t>::max()) return invalid_data("invalid choice exponent");
  // Printing the value again and comparing refuses leading zeros, "+5" and "-0", so each exponent
  // has a single accepted spelling.
  if (std::to_string(value) != text) return invalid_data("noncanonical choice exponent");
  return static_cast<std::int32_t>(value);
}

// Holds a parsed actor with its owner until build_choice_actors has checked it and moves both
// parts into the model's map.
struct ActorRecord {
  std::string owner;
  ChoiceActor actor;
};

// emplace leaves an existing entry untouched and reports false, which becomes an error with the
// caller's text, so a repeated feature is refused and not overwritten.
ModelResult<void> insert_feature(ChoiceActor& actor, ChoiceFeature feature, ExactDyadic weight, const char* duplicate) {
  if (!actor.features.emplace(std::move(feature), std::move(weight)).second) return invalid_data(duplicate);
  return {};
}

// Parses one owner entry. Words and pairs land in the same feature map: a word has no second part,
// a pair has both. The first failure ends the parse and drops the partial record.
ModelResult<ActorRecord> parse_actor(const JsonMember& entry) {
  if (auto ok = check_choice_text(entry.key); !ok) return std::unexpected(ok.error());
  const JsonValue& object = entry.value;
  if (!object.is_object()) return object_required();
  if (auto ok = check_choice_schema(object, {"pairs", "revision", "words"}); !ok) return std::unexpected(ok.error());
  ActorRecord record{entry.key, {}};
  auto revision = revision_field(object, "revision");
  if (!revision) return std::unexpected(revision.error());
  record.actor.revision = *revision;

  const JsonValue& words = *object.find("words");
  if (!words.is_object()) return object_required();
  for (const JsonMember& word : words.members) {
    if (auto ok = check_choice_text(word.key); !ok) return std::unexpected(ok.error());
    auto weight = parse_exact_dyadic(word.value);
    if (!weight) return std::unexpected(weight.error());
    // The nullopt marks a single-word feature; combine_choice_weights later separates words from
    // pairs by this second part.
    if (auto ok = insert_feature(record.actor, {word.key, std::nullopt}, std::move(*weight), "duplicate choice word"); !ok) {
      return std::unexpected(ok.error());
    }
  }
  const JsonValue& pairs = *object.find("pairs");
  if (!pairs.is_object()) return object_required();
  for (const JsonMember& row : pairs.members) {
    if (auto ok = check_choice_text(row.key); !ok) return std::unexpected(ok.error());
    if (!row.value.is_object()) return object_required();
    // A row without entries would add no feature and so leave no trace in the parsed actor; it is
    // refused instead of being silently dropped.
    if (row.value.members.empty()) return invalid_data("empty sparse choice pair row");
    for (const JsonMember& next : row.value.members) {
      if (auto ok = check_choice_text(next.key); !ok) return std::unexpected(ok.error());
      auto weight = parse_exact_dyadic(next.value);
      if (!weight) return std::unexpected(weight.error());
      if (auto ok = insert_feature(record.actor, {row.key, next.key}, std::move(*weight), "duplicate choice pair"); !ok) {
        return std::unexpected(ok.error());
      }
    }
  }
  return record;
}

const char* const kNotFinite = "signed parameter is not finite binary64";

// build_choice_actors: checks and inserts the actors in file order, then combines their weights.
ModelResult<void> build_choice_actors(std::vector<ActorRecord> records, ChoiceModel& model) {
  for (ActorRecord& record : records) {
    // Both checks read record.owner, and so does the duplicate message, so they have to come
    // before the move into the map below.
    if (auto ok = validate_signed_writer(record.owner, record.actor); !ok) {
      return invalid_data(signed_evidence_error_text(ok.error()));
    }
    if (model.actors.contains(record.owner)) {
      return invalid_data(fmt::format("duplicate signed writer: {}", record.owner));
    }
    model.actors.emplace(std::move(record.owner), std::move(record.actor));
  }
  // Weights are combined once, after the last actor is in, because each sum runs over all writers.
  return combine_choice_weights(model);
}

}  // namespace

// Applied to owners, words, readings and support entries alike. An embedded NUL is found too,
// since the search covers the whole view and does not stop at a terminator.
ModelResult<void> check_choice_text(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return invalid_data("empty or NUL choice text");
  return {};
}

// Accepts exactly the text that std::to_string would print for a 64-bit unsigned value. "007" and
// "+7" both parse to 7 but differ from "7", so they are refused as noncanonical.
ModelResult<std::uint64_t> parse_choice_revision(std::string_view text) {
  std::string_view digits = text;
  // std::from_chars takes no plus sign, so it is removed first; the comparison with the full text
  // below still refuses it.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (!all_digits(digits)) return invalid_data("invalid choice revision");
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports a value above 64 bits, such as 18446744073709551616, as out of range, and
  // it ends here as an invalid revision.
  if (ec != std::errc() || end != digits.data() + digits.size()) return invalid_data("invalid choice revision");
  if (std::to_string(value) != text) return invalid_data("noncanonical choice revision");
  return value;
}

// A set is written as an object whose values are all the number 1: {"a":1,"b":1} gives the set of
// a and b. An empty object gives an empty set, which is accepted for rejectedCandidates but
// refused for a reading row.
ModelResult<std::set<std::string, std::less<>>> parse_support_set(const JsonValue& value) {
  if (!value.is_object()) return object_required();
  std::set<std::string, std::less<>> members;
  for (const JsonMember& member : value.members) {
    if (auto ok = check_choice_text(member.key); !ok) return std::unexpected(ok.error());
    if (!member.value.is_number() || member.value.as_f64() != 1.0) return invalid_data("invalid choice support entry");
    members.insert(member.key);
  }
  return members;
}

// Reads coefficient * 2^exponent into whole units of 2^-1074. The coefficient must be odd, without
// leading zeros, and zero is written only as "0" with exponent "0", so that equal values have
// equal text.
ModelResult<ExactDyadic> parse_exact_dyadic(const JsonValue& value) {
  if (!value.is_object()) return object_required();
  if (auto ok = check_choice_schema(value, {"coefficient", "exponent"}); !ok) return std::unexpected(ok.error());
  auto exponent_text = string_field(value, "exponent");
  if (!exponent_text) return std::unexpected(exponent_text.error());
  auto exponent = parse_choice_exponent(*exponent_text);
  if (!exponent) return std::unexpected(exponent.error());
  auto coefficient_text = string_field(value, "coefficient");
  if (!coefficient_text) return std::unexpected(coefficient_text.error());

  std::string_view coefficient = *coefficient_text;
  if (coefficient == "0") {
    if (*exponent != 0) return invalid_data("noncanonical exact dyadic number");
    return ExactDyadic{};
  }
  bool negative = coefficient.starts_with('-');
  std::string_view digits = negative ? coefficient.substr(1) : coefficient;
  // Number of places the coefficient moves left to be counted in units. For 1.5, written as
  // coefficient "3" and exponent "-1", the shift is 1073 and the result is 3 * 2^1073 units.
  long shift = static_cast<long>(*exponent) + kUnitShift;
  // The order matters: emptiness is tested before front() and back(), and all_digits before the
  // last digit is used for the parity test. The length limit runs before the big-number
  // conversion; it refuses nothing that the bit limit below would allow, as 2163 bits need at most
  // 652 decimal digits.
  if (digits.empty() || digits.size() > 652 || digits.front() == '0' || !all_digits(digits) || shift < 0 ||
      shift > 2162 || (digits.back() - '0') % 2 == 0) {
    return invalid_data("noncanonical exact dyadic number");
  }
  mpz_class magnitude(std::string(digits), 10);
  // Bit length plus shift is the bit length of the final unit count, so its size is known before
  // shifting. Coefficient "1" with exponent "1088" gives 1 + 2162 = 2163 and just passes.
  if (static_cast<long>(mpz_sizeinbase(magnitude.get_mpz_t(), 2)) + shift > 2163) {
    return invalid_data("exact contribution exceeds the bound implied by its revision");
  }
  ExactDyadic result;
  mpz_mul_2exp(result.units.get_mpz_t(), magnitude.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  if (negative) result.units = -result.units;
  return result;
}

// Turns a double into a whole count of 2^-1074 units without rounding. Expects a finite x, since
// an exponent field of 0x7FF takes the normal branch like any other nonzero one. Both zeros give
// 0.
mpz_class exact_units_of(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t biased = (bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFULL;
  mpz_class units;
  if (biased == 0) {
    // With a zero exponent field there is no hidden bit, and the fraction field already counts
    // units of 2^-1074. The import reads one 8-byte word in native byte order.
    mpz_import(units.get_mpz_t(), 1, 1, sizeof fraction, 0, 0, &fraction);
  } else {
    const std::uint64_t mantissa = fraction | (std::uint64_t{1} << 52);
    mpz_import(units.get_mpz_t(), 1, 1, sizeof mantissa, 0, 0, &mantissa);
    // A normal value is mantissa * 2^(biased - 1075), which is mantissa * 2^(biased - 1) units.
    // For 1.0, 2^52 shifted by 1022 gives 2^1074 units.
    mpz_mul_2exp(units.get_mpz_t(), units.get_mpz_t(), static_cast<mp_bitcnt_t>(biased - 1));
  }
  if ((bits >> 63) != 0) units = -units;
  return units;
}

// Divides the unit count by 2^1074 with a single rounding. The denominator is built on the first
// call and then reused. An empty result means that the rounded magnitude exceeds the finite
// binary64 range.
std::optional<double> exact_dyadic_to_f64(const mpz_class& units) {
  static const mpz_class unit_denominator = mpz_class(1) << kUnitShift;
  auto rounded = round_to_binary64(units, unit_denominator);
  if (!rounded) return std::nullopt;
  return *rounded;
}

// Adds the writers' weights as exact integers and rounds once per feature, so the result does not
// depend on the order of the writers. A failure can leave the derived maps half filled;
// parse_choice_model drops its model then, and merge_choice works on a copy.
ModelResult<void> combine_choice_weights(ChoiceModel& model) {
  std::map<ChoiceFeature, mpz_class> sums;
  for (const auto& [owner, actor] : model.actors) {
    for (const auto& [feature, weight] : actor.features) sums[feature] += weight.units;
  }
  // Writers whose contributions cancel leave no weight: a zero entry scores as an absent one.
  std::erase_if(sums, [](const auto& entry) { return sgn(entry.second) == 0; });
  model.combined_words.clear();
  model.combined_pairs.clear();
  model.weighted_words.clear();
  for (const auto& [feature, sum] : sums) {
    // A sum that is still present is at least one unit in magnitude, and one unit is the smallest
    // subnormal, so a stored weight does not round to zero.
    std::optional<double> value = exact_dyadic_to_f64(sum);
    if (!value) return invalid_data(kNotFinite);
    if (feature.is_pair()) {
      model.combined_pairs[feature.word][*feature.next_word] = *value;
      // For a pair, the second word is the one recorded as weighted, not the word that precedes
      // it.
      model.weighted_words.insert(*feature.next_word);
    } else {
      model.combined_words[feature.word] = *value;
      model.weighted_words.insert(feature.word);
    }
  }
  // The exact sums are kept next to the rounded weights. They are moved only now because the loop
  // above still reads them.
  model.totals = std::move(sums);
  for (const auto& [word, row] : model.combined_pairs) {
    for (const auto& [next_word, weight] : row) {
      auto found = model.combined_words.find(next_word);
      double word_weight = found == model.combined_words.end() ? 0.0 : found->second;
      // Two finite weights can still add up to infinity, for example 1.7e308 twice. Testing each
      // pair weight with its next word's own weight refuses such a model here.
      if (!std::isfinite(weight + word_weight)) return invalid_data(kNotFinite);
    }
  }
  return {};
}

// Parses into a local model, so an error at any step returns no partial result. The feature
// contract is compared before the actors are read, so data under another contract is refused
// early.
ModelResult<ChoiceModel> parse_choice_model(const JsonValue& value) {
  if (!value.is_object()) return object_required();
  if (auto ok = check_choice_schema(value, {"actors", "featureContract", "lastCommit", "modelRevision",
                                            "registeredReadings", "rejectedCandidates"});
      !ok) {
    return std::unexpected(ok.error());
  }
  auto contract = string_field(value, "featureContract");
  if (!contract) return std::unexpected(contract.error());
  if (*contract != kFeatureContract) return invalid_data("unsupported choice feature contract");

  ChoiceModel model;
  auto revision = revision_field(value, "modelRevision");
  if (!revision) return std::unexpected(revision.error());
  model.model_revision = *revision;

  const JsonValue& actors = *value.find("actors");
  if (!actors.is_object()) return object_required();
  std::vector<ActorRecord> records;
  records.reserve(actors.members.size());
  for (const JsonMember& entry : actors.members) {
    auto record = parse_actor(entry);
    if (!record) return std::unexpected(record.error());
    records.push_back(std::move(*record));
  }
  if (auto ok = build_choice_actors(std::move(records), model); !ok) return std::unexpected(ok.error());

  const JsonValue& readings = *value.find("registeredReadings");
  if (!readings.is_object()) return object_required();
  for (const JsonMember& entry : readings.members) {
    if (auto ok = check_choice_text(entry.key); !ok) return std::unexpected(ok.error());
    auto set = parse_support_set(entry.value);
    if (!set) return std::unexpected(set.error());
    // The emptiness test comes first, so the set is moved only when it has members. A repeated
    // word makes emplace report false and ends in the same error as an empty row.
    if (set->empty() || !model.registered_readings.emplace(entry.key, std::move(*set)).second) {
      return invalid_data("invalid reading support row");
    }
  }

  auto rejected = parse_support_set(*value.find("rejectedCandidates"));
  if (!rejected) return std::unexpected(rejected.error());
  model.rejected_candidates = std::move(*rejected);

  const JsonValue& last = *value.find("lastCommit");
  // A null lastCommit is valid and leaves last_commit as the model was constructed.
  if (!last.is_null()) {
    if (!last.is_object()) return object_required();
    if (auto ok = check_choice_schema(last, {"owner", "sequence"}); !ok) return std::unexpected(ok.error());
    auto owner = string_field(last, "owner");
    if (!owner) return std::unexpected(owner.error());
    if (auto ok = check_choice_text(*owner); !ok) return std::unexpected(ok.error());
    auto sequence = revision_field(last, "sequence");
    if (!sequence) return std::unexpected(sequence.error());
    // A completed sequence is at least 1, so a zero is refused even though it is well-formed
    // revision text.
    if (*sequence == 0) return invalid_data("zero completed sequence");
    model.last_commit = ChoiceCommit{std::string(*owner), *sequence};
  }
  return model;
}

// Derives the registered readings from the user word table, taking only readings with a count
// above zero.
ChoiceModel default_choice_model(const UserWordTable& user_words) {
  ChoiceModel model;
  for (const UserWordRow& row : user_words.rows) {
    for (const auto& [reading, count] : row.codes) {
      // operator[] creates the word's row only once a positive count is seen, so no empty reading
      // set arises; parse_choice_model would refuse one.
      if (count > 0) model.registered_readings[row.word].insert(reading);
    }
  }
  return model;
}

// Absent pairs score 0.0, which agrees with combine_choice_weights dropping features whose sum is
// zero.
double choice_pair_lookup(const ChoiceModel& model, std::string_view word, std::string_view next_word) {
  auto row = model.combined_pairs.find(word);
  if (row == model.combined_pairs.end()) return 0.0;
  auto found = row->second.find(next_word);
  return found == row->second.end() ? 0.0 : found->second;
}

}  // namespace tavn
