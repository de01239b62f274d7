#include "ime_core/engine/lattice_word_index.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {

namespace {

// Lexicon words keep bit 31 clear in a word reference; the set bit names a user word.
constexpr std::uint32_t kUserWordBit = 0x80000000u;

std::optional<double> positive_weight(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0.0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  if (!std::isfinite(value) || !(value > 0.0)) return std::nullopt;
  return value;
}

// The spelling with every apostrophe-separated piece replaced by the one syllable it spells.
std::optional<std::string> canonical_spelling(const SyllableInventory& inventory, std::string_view spelling) {
  std::string out;
  out.reserve(spelling.size());
  while (true) {
    std::size_t apostrophe = spelling.find('\'');
    auto syllables = inventory.syllables_for_key(ChineseInputLayout::letters, spelling.substr(0, apostrophe));
    if (syllables.size() != 1) return std::nullopt;
    out += inventory.syllables[syllables.front()];
    if (apostrophe == std::string_view::npos) return out;
    out += '\'';
    spelling.remove_prefix(apostrophe + 1);
  }
}

struct WordReadings {
  std::uint32_t word;
  std::vector<std::pair<std::string, double>> spellings;  // in order of first appearance
};

}  // namespace

Result<bool> build_lattice_word_index(const std::shared_ptr<Engine>& engine_ref, const std::filesystem::path& path) {
  auto writable = engine_for_writing(engine_ref);
  if (!writable) return std::unexpected(writable.error());
  Engine& engine = **writable;
  if (!engine.chinese) return true;
  std::optional<std::string> text = read_asset_text(path);
  if (!text) return false;
  const SyllableInventory& inventory = *engine.chinese->inventory;

  std::vector<WordReadings> words;
  std::unordered_map<std::uint32_t, std::size_t> slot_of_word;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (eol != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t first_tab = line.find('\t');
    if (first_tab == std::string_view::npos) continue;
    std::size_t second_tab = line.find('\t', first_tab + 1);
    if (second_tab == std::string_view::npos || line.find('\t', second_tab + 1) != std::string_view::npos) continue;
    std::string_view word_text = line.substr(0, first_tab);
    std::string_view spelling = line.substr(first_tab + 1, second_tab - first_tab - 1);

    auto lookup = find_word_id(engine.lexicon, word_text);
    if (!lookup) return fail(describe_lexicon_damage(lookup.error()));
    if (!lookup->found || (lookup->id & kUserWordBit) != 0) continue;
    auto weight = positive_weight(line.substr(second_tab + 1));
    if (!weight) continue;
    auto canonical = canonical_spelling(inventory, spelling);
    if (!canonical) continue;

    auto [slot, inserted] = slot_of_word.try_emplace(lookup->id, words.size());
    if (inserted) words.push_back(WordReadings{lookup->id, {}});
    auto& spellings = words[slot->second].spellings;
    auto same = std::find_if(spellings.begin(), spellings.end(), [&](const auto& s) { return s.first == *canonical; });
    if (same != spellings.end()) {
      same->second += *weight;
    } else {
      spellings.emplace_back(std::move(*canonical), *weight);
    }
  }

  ReadingIndex index;
  index.by_word.reserve(words.size());
  for (WordReadings& w : words) {
    double total = 0.0;
    for (const auto& s : w.spellings) total += s.second;
    TextMap<double>& logs = index.by_word[w.word];
    for (auto& [spelling, weight] : w.spellings) logs.insert_or_assign(std::move(spelling), std::log(weight / total));
  }
  engine.chinese->readings = std::move(index);
  return true;
}

}  // namespace tavn
