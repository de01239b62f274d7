#pragma once
// The strict JSON reading that the install ledger needs: a whole text parsed into values, object
// members kept in the order written (duplicates included, so the caller can refuse them), and
// numbers kept as text so that only exact unsigned integers are taken as u64.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavn {

struct LedgerJson {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's value, or a number as written
  std::vector<LedgerJson> items;
  std::vector<std::pair<std::string, LedgerJson>> members;

  // A number written as plain decimal digits within u64; nothing for negatives, fractions,
  // exponents or values above 2^64 - 1.
  std::optional<std::uint64_t> as_u64() const;
};

// The one value of the text, with nothing but whitespace around it; nothing when the text is
// not well-formed UTF-8 JSON or nests deeper than 64 levels.
std::optional<LedgerJson> parse_ledger_json(std::string_view text);

}  // namespace tavn
