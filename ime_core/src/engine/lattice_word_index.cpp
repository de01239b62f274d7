// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/lattice_word_index.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/core_aux/reading_cache.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

namespace {

// Lexicon words keep bit 31 clear in a word reference; the set bit names a user word.
constexpr std::uint32_t kUserWordBit = 0x80000000u;
// No real slot can equal this value: slots index `words`, which holds one entry per distinct id
// with bit 31 clear.
constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

// `std::from_chars` takes no leading plus, so one is removed first. The number must then fill the
// whole field: "+0.5" gives 0.5, while "0.5 ", "++1" and an empty field give nothing.
std::optional<double> positive_weight(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0.0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  // `std::from_chars` also parses "inf" and "nan". Only finite weights above zero pass, because
  // the weights are later summed, divided and put through a logarithm.
  if (!std::isfinite(value) || !(value > 0.0)) return std::nullopt;
  return value;
}

// The spelling with every apostrophe-separated piece replaced by the one syllable it spells.
bool canonical_spelling(const SyllableInventory& inventory, std::string_view spelling, std::string& out) {
  // The caller reuses one buffer for all rows, so it is cleared here. After a false return it may
  // hold the pieces converted so far and must not be used.
  out.clear();
  while (true) {
    std::size_t apostrophe = spelling.find('\'');
    // Without an apostrophe the position is `npos` and `substr` takes all that is left. A trailing
    // apostrophe leaves an empty last piece, which is looked up like any other.
    auto syllables = inventory.syllables_for_key(ChineseInputLayout::letters, spelling.substr(0, apostrophe));
    // A piece that matches no syllable, or several, rejects the whole spelling, since there is no
    // single syllable to write in its place.
    if (syllables.size() != 1) return false;
    out += inventory.syllables[syllables.front()];
    if (apostrophe == std::string_view::npos) return true;
    out += '\'';
    spelling.remove_prefix(apostrophe + 1);
  }
}

// Collects the accepted rows of one lexicon word, wherever they stand in the text. The number
// beside a spelling is the sum of the weights of its rows.
struct WordReadings {
  std::uint32_t word;
  std::vector<std::pair<std::string, double>> spellings;  // in order of first appearance
};

// Reads rows of word, spelling and weight separated by tabs, gathers them per word and turns the
// weights into log shares within each word. Rows that are malformed or name no lexicon word are
// skipped; only a failed lexicon lookup fails the build.
Result<ReadingIndex> build_reading_index(const LexiconFile& lexicon, const SyllableInventory& inventory,
                                         std::string_view text) {
  std::vector<WordReadings> words;
  // Word id -> its place in `words`; ids come from the lexicon, so the array is bounded by it.
  std::vector<std::uint32_t> slot_of_word;
  // A view into `text`, not a copy. Its null data pointer means that no word has been looked up
  // yet, which tells the first row apart from a row whose word is empty.
  std::string_view previous_word;
  std::optional<std::uint32_t> previous_id;  // nothing when the previous word was skipped
  std::string canonical;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    // A '\r' belongs to the line ending only when a '\n' followed it. On an unterminated last line
    // it stays in the weight field, and `positive_weight` then refuses the row.
    if (eol != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t first_tab = line.find('\t');
    if (first_tab == std::string_view::npos) continue;
    std::size_t second_tab = line.find('\t', first_tab + 1);
    // Exactly two tabs are required: a row with a fourth field is skipped, not cut short.
    if (second_tab == std::string_view::npos || line.find('\t', second_tab + 1) != std::string_view::npos) continue;
    std::string_view word_text = line.substr(0, first_tab);
    std::string_view spelling = line.substr(first_tab + 1, second_tab - first_tab - 1);

    // A word's rows usually follow one another: its id is looked up once for them all.
    if (previous_word.data() == nullptr || word_text != previous_word) {
      auto lookup = find_word_id(lexicon, word_text);
      if (!lookup) return fail(describe_lexicon_damage(lookup.error()));
      // Remembered even when the lexicon lacks the word, so the following rows of that word are
      // skipped without another lookup.
      previous_word = word_text;
      // Ids with the user word bit are treated as not found. The id indexes `slot_of_word`
      // directly, and such an id would stretch that array past two billion entries.
      previous_id = lookup->found && (lookup->id & kUserWordBit) == 0 ? std::optional(lookup->id) : std::nullopt;
    }
    if (!previous_id) continue;
    auto weight = positive_weight(line.substr(second_tab + 1));
    if (!weight) continue;
    if (!canonical_spelling(inventory, spelling, canonical)) continue;

    const std::uint32_t word = *previous_id;
    if (word >= slot_of_word.size()) {
      // The first growth normally reaches the lexicon's word count at once. The id itself is also
      // covered: id 7 with a word count of 5 gives 8 slots.
      slot_of_word.resize(std::max<std::size_t>(std::size_t{word} + 1, lexicon.word_count), kNoSlot);
    }
    if (slot_of_word[word] == kNoSlot) {
      // The slot is taken before the push, when the size of `words` is still the index the new
      // entry will get.
      slot_of_word[word] = static_cast<std::uint32_t>(words.size());
      words.push_back(WordReadings{word, {}});
    }
    auto& spellings = words[slot_of_word[word]].spellings;
    // The comparison uses canonical spellings, so rows that were written differently but spell the
    // same syllables merge into one reading.
    auto same = std::find_if(spellings.begin(), spellings.end(), [&](const auto& s) { return s.first == canonical; });
    if (same != spellings.end()) {
      same->second += *weight;
    } else {
      spellings.emplace_back(canonical, *weight);
    }
  }

  // Laid out by ascending word id; each word's spellings keep their order of first appearance,
  // which is also the order its total is summed in.
  ReadingIndexBuilder builder;
  // Both sums are taken over merged spellings, so the reservation matches what is handed to the
  // builder below.
  std::size_t records = 0;
  std::size_t bytes = 0;
  for (const WordReadings& w : words) {
    records += w.spellings.size();
    for (const auto& s : w.spellings) bytes += s.first.size();
  }
  builder.reserve(records, bytes);
  // The array is indexed by word id, so walking it visits the words in ascending order without a
  // sort.
  for (std::uint32_t slot : slot_of_word) {
    if (slot == kNoSlot) continue;
    const WordReadings& w = words[slot];
    double total = 0.0;
    for (const auto& s : w.spellings) total += s.second;
    // Weights 3 and 1 total 4 and are stored as log 0.75 and log 0.25. A word gets a slot only
    // together with its first positive weight, so the total is above zero.
    for (const auto& [spelling, weight] : w.spellings) builder.set(w.word, spelling, std::log(weight / total));
  }
  return builder.finish();
}

// Needs an engine whose `chinese` part is set. Invalid UTF-8 gives false, a lexicon failure gives
// an error, and in both cases the present readings stay, because they are replaced only after a
// complete build.
Result<bool> install_from_text(Engine& engine, std::string_view text) {
  if (!is_valid_utf8(text)) return false;
  auto index = build_reading_index(engine.lexicon, *engine.chinese->inventory, text);
  if (!index) return std::unexpected(std::move(index.error()));
  engine.chinese->readings = std::move(*index);
  return true;
}

}  // namespace

// True also covers an engine without a Chinese part, where there is nothing to build. False means
// that the table could not be opened or is not valid UTF-8.
Result<bool> build_lattice_word_index(const std::shared_ptr<Engine>& engine_ref, const std::filesystem::path& path) {
  auto writable = engine_for_writing(engine_ref);
  if (!writable) return std::unexpected(writable.error());
  Engine& engine = **writable;
  if (!engine.chinese) return true;
  auto file = MappedFile::open(path);
  if (!file) return false;
  return install_from_text(engine, as_text(file->bytes()));
}

// Does the reading and building without touching an engine; `install_lattice_word_index` applies
// the result. A table that cannot be opened or is not UTF-8 is no error: the result then has no
// index and `read` stays unset.
Result<PreparedReadings> prepare_lattice_word_index(const LexiconFile& lexicon, const SyllableInventory& inventory,
                                                   const std::filesystem::path& table,
                                                   const std::filesystem::path& cache) {
  PreparedReadings prepared;
  auto file = MappedFile::open(table);
  if (!file) return prepared;
  // Computed from the lexicon, the inventory and the table bytes before the cache is tried. It
  // therefore stays in the result on every later successful return, including the one for invalid
  // UTF-8.
  prepared.load.fingerprint = reading_aux_fingerprint(lexicon, inventory, file->bytes());
  // A cache hit skips both the UTF-8 check and the parsing of the table.
  if (auto mapped = map_reading_aux(cache, lexicon, prepared.load.fingerprint)) {
    prepared.index = std::move(*mapped);
    prepared.load.read = true;
    prepared.load.mapped = true;
    return prepared;
  }
  const std::string_view text = as_text(file->bytes());
  if (!is_valid_utf8(text)) return prepared;
  auto index = build_reading_index(lexicon, inventory, text);
  if (!index) return std::unexpected(std::move(index.error()));
  prepared.index = std::move(*index);
  prepared.load.read = true;
  return prepared;
}

Result<ReadingTableLoad> install_lattice_word_index(const std::shared_ptr<Engine>& engine_ref,
                                                    PreparedReadings prepared) {
  auto writable = engine_for_writing(engine_ref);
  if (!writable) return std::unexpected(writable.error());
  Engine& engine = **writable;
  if (!engine.chinese) return ReadingTableLoad{};
  // Without a prepared index the engine keeps the readings it has, and the load record is still
  // returned.
  if (prepared.index) engine.chinese->readings = std::move(*prepared.index);
  return prepared.load;
}

Result<ReadingTableLoad> load_lattice_word_index(const std::shared_ptr<Engine>& engine_ref,
                                                 const std::filesystem::path& table,
                                                 const std::filesystem::path& cache) {
  // Checked before the costly preparation so that an engine that cannot be written fails early.
  // The install step obtains its own writable access again.
  if (auto writable = engine_for_writing(engine_ref); !writable) return std::unexpected(writable.error());
  if (!engine_ref->chinese) return ReadingTableLoad{};
  auto prepared =
      prepare_lattice_word_index(engine_ref->lexicon, *engine_ref->chinese->inventory, table, cache);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  return install_lattice_word_index(engine_ref, std::move(*prepared));
}

}  // namespace tavn
