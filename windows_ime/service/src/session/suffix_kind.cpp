#include "session/suffix_kind.h"


namespace tavn {
namespace {

constexpr std::string_view kSuffixConnector = "\u202F";

struct SuffixForm {
  std::string_view form;
  std::uint32_t kind;
};

// Genitive 1, accusative 2, dative-locative 3, instrumental 4, reflexive 5, comitative 6,
// plural 7, attributive locative 8, ablative 9.
constexpr SuffixForm kSuffixForms[] = {
    {"\u1824", 1}, {"\u1826", 1}, {"\u1824\u1828", 1}, {"\u1826\u1828", 1}, {"\u1836\u1822\u1828", 1},
    {"\u1822", 2}, {"\u1836\u1822", 2},
    {"\u1833\u1824", 3}, {"\u1832\u1824", 3}, {"\u1833\u1826", 3}, {"\u1832\u1826", 3},
    {"\u182A\u1820\u1837", 4}, {"\u182A\u1821\u1837", 4}, {"\u1822\u1836\u1820\u1837", 4}, {"\u1822\u1836\u1821\u1837", 4},
    {"\u182A\u1820\u1828", 5}, {"\u182A\u1821\u1828", 5}, {"\u1822\u1836\u1820\u1828", 5}, {"\u1822\u1836\u1821\u1828", 5},
    // The last form is written with U+182C, unlike the other three.
    {"\u1833\u1820\u182D\u1820\u1828", 6}, {"\u1832\u1820\u182D\u1820\u1828", 6},
    {"\u1833\u1821\u182D\u1821\u1828", 6}, {"\u1832\u1821\u182C\u1821\u1828", 6},
    {"\u1824\u1833", 7}, {"\u1826\u1833", 7}, {"\u1828\u1824\u182D\u1824\u1833", 7}, {"\u1828\u1826\u182D\u1826\u1833", 7},
    {"\u1833\u1820\u182C\u1822", 8}, {"\u1832\u1820\u182C\u1822", 8}, {"\u1833\u1821\u182C\u1822", 8},
    {"\u1832\u1821\u182C\u1822", 8},
    {"\u1820\u1834\u1820", 9}, {"\u1821\u1834\u1821", 9},
};

}  // namespace

std::optional<std::uint32_t> mongolian_suffix_kind(std::string_view text) {
  if (!text.starts_with(kSuffixConnector)) return std::nullopt;
  const std::string_view rest = text.substr(kSuffixConnector.size());
  for (const SuffixForm& form : kSuffixForms) {
    if (form.form == rest) return form.kind;
  }
  return std::nullopt;
}

}  // namespace tavn
