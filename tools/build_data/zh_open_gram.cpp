// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_open_gram.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn::builddata {
namespace {

// Combines a binary word table and a text dump of n-grams into one OpenGramModel whose parts share
// the same word ids. The words are loaded first, because their number sizes the unigram and
// backoff vectors and bounds the ids a dump line may name. A dump line starting with a backslash
// sets the order by which the lines after it are split, checked and stored. Bigrams and trigrams
// are sorted at the end, so the dump's own line order does not matter. Input that fails a check
// throws std::runtime_error, and no partial model is returned.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

[[noreturn]] void bad_dump(const std::filesystem::path& dump, std::uint64_t line, std::string_view why) {
  throw std::runtime_error("open-gram dump " + dump.string() + " line " + std::to_string(line) + ": " +
                           std::string(why));
}

// The whitespace-separated fields of a line, up to `max`; "(a,b)" and what follows are not read.
std::size_t split_fields(std::string_view line, std::string_view* fields, std::size_t max) {
  std::size_t count = 0;
  while (count < max) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '(') break;
    line.remove_prefix(start);
    // The last field has no blank after it; find_first_of then returns npos, and the minimum turns
    // that into the rest of the line.
    const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
    fields[count++] = line.substr(0, end);
    line.remove_prefix(end);
  }
  return count;
}

// The whole text must be consumed: "12" parses, while "12x", an empty field or a number too large
// for T does not.
template <class T>
bool parse(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> read_open_gram_words(const std::filesystem::path& dictionary) {
  std::ifstream in(dictionary, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the open-gram dictionary " + dictionary.string());
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto bad = [&](std::string_view why) {
    throw std::runtime_error("open-gram dictionary " + dictionary.string() + ": " + std::string(why));
  };
  if (bytes.size() < 32) bad("shorter than its header");
  const std::uint32_t count = u32_at(bytes, 0);
  std::size_t at = u32_at(bytes, 8);
  if (at < 32 || at > bytes.size()) bad("the word table lies outside the file");
  std::vector<std::string> words;
  words.reserve(count);
  for (std::uint32_t id = 0; id < count; ++id) {
    std::string word;
    for (;;) {
      // Checked before every character, since u32_at itself does no bounds check.
      if (at + 4 > bytes.size()) bad("the word table ends inside a word");
      const std::uint32_t c = u32_at(bytes, at);
      at += 4;
      if (c == 0) break;
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) bad("a word holds a value that is no character");
      append_utf8(word, static_cast<char32_t>(c));
    }
    // A word that ends at once is kept as "", because the position in the vector is the id and
    // dropping it would shift every later one.
    words.push_back(std::move(word));
  }
  return words;
}

OpenGramModel read_open_gram(const std::filesystem::path& dictionary, const std::filesystem::path& dump) {
  OpenGramModel model;
  model.words = read_open_gram_words(dictionary);
  const std::size_t ids = model.words.size();
  model.unigram.assign(ids, 0.0);
  model.backoff.assign(ids, 1.0);

  std::ifstream in(dump, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the open-gram dump " + dump.string());
  int order = -1;
  std::uint64_t number = 0;
  std::string_view f[5];
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.starts_with('\\')) {
      if (line.size() < 3 || line[1] < '0' || line[1] > '3') bad_dump(dump, number, "unknown section");
      order = line[1] - '0';
      continue;
    }
    // This also passes over lines ahead of the first section header, where order is still -1.
    if (order <= 0) continue;  // the zero-gram line: no word of ours is unknown to the dictionary
    // The fields are views into line and hold only until the next getline. Five slots are one more
    // than the longest valid line needs, so a surplus field still shows up in the count.
    const std::size_t n = split_fields(line, f, 5);
    if (n == 0) continue;
    std::uint32_t id[3] = {0, 0, 0};
    double probability = 0.0, backoff = 1.0;
    // Ids, then the probability, then a back-off weight below order 3: 3 fields for order 1, 4 for
    // order 2 and 4 for order 3.
    const std::size_t want = static_cast<std::size_t>(order) + (order < 3 ? 2 : 1);
    if (n != want) bad_dump(dump, number, "wrong number of fields");
    for (int k = 0; k < order; ++k) {
      // Later code indexes by these ids without checking them again, so an id past the word table
      // must stop here.
      if (!parse(f[k], id[k]) || id[k] >= ids) bad_dump(dump, number, "a word id the dictionary lacks");
    }
    if (!parse(f[order], probability) || probability < 0.0 || probability > 1.0) {
      bad_dump(dump, number, "not a probability");
    }
    if (order < 3 && (!parse(f[order + 1], backoff) || backoff < 0.0)) bad_dump(dump, number, "not a back-off weight");
    if (order == 1) {
      model.unigram[id[0]] = probability;
      model.backoff[id[0]] = backoff;
    } else if (order == 2) {
      model.bigrams.push_back({id[0], id[1], probability, backoff});
    } else {
      model.trigrams.push_back({id[0], id[1], id[2], probability});
    }
  }
  // The loop ends the same way at the end of the file and on a read error; only badbit tells them
  // apart.
  if (in.bad()) throw std::runtime_error("reading the open-gram dump failed: " + dump.string());
  const auto bigram_key = [](const OpenGramBigram& b) { return std::pair(b.context, b.word); };
  const auto trigram_key = [](const OpenGramTrigram& t) { return std::tuple(t.first, t.second, t.word); };
  // The mixing code finds all n-grams of a context as one adjacent run and looks bigrams up by
  // binary search; both depend on this order.
  std::ranges::sort(model.bigrams, {}, bigram_key);
  std::ranges::sort(model.trigrams, {}, trigram_key);
  return model;
}

}  // namespace tavn::builddata
