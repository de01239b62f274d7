// SPDX-License-Identifier: Apache-2.0
#include "build_data/hunspell_affixes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "build_data/hunspell_rule_ops.h"
#include "ime_core/base/utf8.h"

namespace tavn::builddata {

using namespace affix_ops;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Messages take the form file:line: what, with lines counted from 1.
[[noreturn]] void fail_at(const std::filesystem::path& file, std::size_t line, const std::string& what) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave an empty run here, which must not become a field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Lines of a text file: a leading byte-order mark, trailing CRs and ill-formed UTF-8 refused or
// dropped so that every line decodes.
std::vector<std::string> read_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Only the first line can carry the mark. Left in place, it would stick to the first word, and
    // a "SET" there would not be recognised.
    if (lines.empty() && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_valid_utf8(line)) fail_at(file, lines.size() + 1, "not UTF-8");
    // Blank lines are kept too, so that index + 1 stays the line number that error messages give.
    lines.push_back(std::move(line));
  }
  return lines;
}

std::u32string without_ignored(std::u32string text, std::u32string_view ignored) {
  if (ignored.empty()) return text;
  std::erase_if(text, [ignored](char32_t c) { return ignored.find(c) != std::u32string_view::npos; });
  return text;
}

// Turns "[^aeiou]y" into two elements, a negated class and the single character y. Inside brackets
// only a leading ^ is special; a hyphen is an ordinary member. An unclosed bracket throws
// std::invalid_argument, which read_affix_line turns into an error with file and line.
AffixCondition parse_condition(std::u32string_view text) {
  AffixCondition condition;
  if (text == U".") return condition;  // no constraint at all
  for (std::size_t i = 0; i < text.size(); ++i) {
    AffixCondition::Element element;
    if (text[i] == U'.') {
      element.any = true;
    } else if (text[i] == U'[') {
      const std::size_t close = text.find(U']', i + 1);
      if (close == std::u32string_view::npos) throw std::invalid_argument("unclosed [ in condition");
      std::u32string_view members = text.substr(i + 1, close - i - 1);
      if (!members.empty() && members.front() == U'^') {
        element.negated = true;
        members.remove_prefix(1);
      }
      element.chars = std::u32string(members.begin(), members.end());
      // Continues after the closing bracket, once the loop has added its one.
      i = close;
    } else {
      element.chars.assign(1, text[i]);
    }
    condition.elements.push_back(std::move(element));
  }
  return condition;
}

bool element_matches(const AffixCondition::Element& element, char32_t c) {
  if (element.any) return true;
  const bool member = element.chars.find(c) != std::u32string::npos;
  // Negation flips the answer: for "[^ab]", the character a is a member and fails, while c is not
  // a member and passes.
  return member != element.negated;
}


// Reads "FLAG", the option flags and the PFX/SFX groups; other directives are suggestions and
// spelling aids that a word list does not need.
class AffixReader {
 public:
  explicit AffixReader(const std::filesystem::path& file) : file_(file) {}

  // Goes through the file once, in order. Flags are decoded and ignored characters removed as each
  // line is met, so FLAG and IGNORE act only on the lines below them. Call it once per reader,
  // because it moves the rules out at the end.
  AffixRules read() {
    const std::vector<std::string> lines = read_lines(file_);
    bool has_encoding = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      line_ = n + 1;
      const auto fields = split_fields(lines[n]);
      if (fields.empty() || fields[0].starts_with('#')) continue;
      const std::string_view key = fields[0];
      if (key == "SET") {
        if (fields.size() < 2 || fields[1] != "UTF-8")
          fail(std::string("encoding ") + (fields.size() < 2 ? "(none)" : std::string(fields[1])) +
               " is not supported: only SET UTF-8 is read");
        has_encoding = true;
      } else if (key == "FLAG") {
        read_flag_mode(fields);
      } else if (key == "NEEDAFFIX") {
        rules_.need_affix = single_flag(fields);
      } else if (key == "FORBIDDENWORD") {
        rules_.forbidden_word = single_flag(fields);
      } else if (key == "ONLYINCOMPOUND") {
        rules_.only_in_compound = single_flag(fields);
      } else if (key == "IGNORE") {
        if (fields.size() >= 2) rules_.ignored = decode(fields[1]);
      } else if (key == "AF") {
        fail("flag aliases (AF) are not supported");
      } else if (key.starts_with("COMPOUND") || key == "ONLYINCOMPOUND") {
        rules_.has_compounding = true;
      } else if (key == "PFX" || key == "SFX") {
        read_affix_line(fields, key == "PFX");
      }
    }
    line_ = 0;
    if (!has_encoding) fail("no SET line: only SET UTF-8 is read");
    // The last group has no following header to reveal that it ended early, so it is checked here.
    if (open_group_ && remaining_ > 0) ++rules_.short_groups;
    for (std::size_t i = 0; i < rules_.groups.size(); ++i) {
      // The indexes hold positions in groups rather than pointers, so they stay right when the
      // rules are copied or moved. If two groups of one kind share a flag, emplace keeps the
      // first.
      const AffixGroup& group = rules_.groups[i];
      (group.is_prefix ? rules_.prefix_index : rules_.suffix_index).emplace(group.flag, i);
    }
    return std::move(rules_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { fail_at(file_, line_, what); }

  void read_flag_mode(const std::vector<std::string_view>& fields) {
    if (fields.size() < 2) fail("FLAG without a value");
    if (fields[1] == "long") rules_.flag_mode = FlagMode::long_pairs;
    else if (fields[1] == "num") rules_.flag_mode = FlagMode::numeric;
    else if (fields[1] == "UTF-8") rules_.flag_mode = FlagMode::utf8;
    else fail("unknown FLAG type " + std::string(fields[1]));
  }

  // For directives and affix lines alike the flag is the second field. It must decode to exactly
  // one flag in the current mode: "AB" is one flag in long mode but two in the default mode, which
  // is refused.
  AffixFlag single_flag(const std::vector<std::string_view>& fields) const {
    if (fields.size() < 2) fail(std::string(fields[0]) + " without a flag");
    const auto flags = parse(fields[1]);
    if (flags.size() != 1) fail(std::string(fields[0]) + " takes one flag");
    return flags.front();
  }

  std::vector<AffixFlag> parse(std::string_view field) const {
    try {
      // parse_flags knows neither file nor line, so its error is caught and thrown again with
      // both.
      return rules_.parse_flags(field);
    } catch (const std::runtime_error& e) {
      fail(e.what());
    }
  }

  // A group starts with "SFX flag Y|N count"; its `count` entries follow.
  void read_affix_line(const std::vector<std::string_view>& fields, bool is_prefix) {
    if (fields.size() < 4) fail("affix line with fewer than four fields");
    const AffixFlag flag = single_flag(fields);
    // Headers and entries both begin with the kind and the flag, so the count decides which one a
    // line is. After "SFX A Y 2" the next two "SFX A" lines are entries and a third would be read
    // as a new header. A change of flag or kind also starts a new group. Testing open_group_ first
    // keeps back() from being called on an empty list.
    const bool continues = open_group_ && remaining_ > 0 && rules_.groups.back().flag == flag &&
                           rules_.groups.back().is_prefix == is_prefix;
    if (!continues) {
      // Hunspell takes a group with fewer entries than its header counts (mn_MN.aff has one).
      if (open_group_ && remaining_ > 0) ++rules_.short_groups;
      if (fields[2] != "Y" && fields[2] != "N") fail("affix group header needs Y or N");
      std::size_t count = 0;
      const auto [end, error] = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), count);
      // The whole field must be a number: "12x" parses as 12 but stops before the end, and is
      // refused.
      if (error != std::errc() || end != fields[3].data() + fields[3].size()) fail("bad affix count");
      AffixGroup group;
      group.flag = flag;
      group.is_prefix = is_prefix;
      group.cross_product = fields[2] == "Y";
      rules_.groups.push_back(std::move(group));
      open_group_ = true;
      remaining_ = count;
      return;
    }
    // Counted down before the malformed check below, because a skipped entry still uses up one of
    // the lines its header announced.
    --remaining_;
    ++rules_.affix_lines;
    // "SFX x у [аоуұыэ]ву" (kk_KZ.aff) lost its add field: the condition stands in its place. As
    // Hunspell reads it, it adds the bracketed text, which no word has; it is skipped here.
    if (fields.size() == 4 && fields[3].find('[') != std::string_view::npos) {
      ++rules_.malformed_entries;
      return;
    }
    AffixEntry entry;
    // "0" stands for an empty string. An entry "SFX A y ies [^aeiou]y" gets strip "y" and add
    // "ies".
    entry.strip = fields[2] == "0" ? std::u32string() : without_ignored(decode(fields[2]), rules_.ignored);
    std::string_view add = fields[3];
    const std::size_t slash = add.find('/');
    if (slash != std::string_view::npos) {
      // The flags after the slash are cut off before the test for "0" below, so "0/B" adds no text
      // but still carries the continuation flag B.
      entry.continuation = parse(add.substr(slash + 1));
      std::sort(entry.continuation.begin(), entry.continuation.end());
      add = add.substr(0, slash);
    }
    entry.add = add == "0" ? std::u32string() : without_ignored(decode(add), rules_.ignored);
    try {
      // An entry without a fifth field gets ".", which sets no constraint. Fields after the fifth
      // are not read.
      entry.condition = parse_condition(fields.size() >= 5 ? decode(fields[4]) : U".");
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
    rules_.groups.back().entries.push_back(std::move(entry));
  }

  std::filesystem::path file_;
  std::size_t line_ = 0;
  AffixRules rules_;
  bool open_group_ = false;
  // Entry lines that the open group's header still announces.
  std::size_t remaining_ = 0;
};

// Splits "word/flags" at the first unescaped slash; "\/" stands for a slash in the word.
std::pair<std::string, std::string_view> split_dictionary_entry(std::string_view entry) {
  std::string word;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == '\\' && i + 1 < entry.size() && entry[i + 1] == '/') {
      word.push_back('/');
      ++i;
    } else if (entry[i] == '/' && i > 0) {
      return {std::move(word), entry.substr(i + 1)};
    } else {
      word.push_back(entry[i]);
    }
  }
  return {std::move(word), {}};
}

}  // namespace

// Lines the elements up with the last characters of the word. For "[^aeiou]y" and "city", start is
// 4 - 2 = 2: t is no vowel and y matches, so it holds; "day" fails at a. A word shorter than the
// condition fails, and a condition without elements accepts every word, even an empty one.
bool AffixCondition::matches_end(std::u32string_view word) const {
  if (word.size() < elements.size()) return elements.empty();
  const std::size_t start = word.size() - elements.size();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!element_matches(elements[i], word[start + i])) return false;
  }
  return true;
}

bool AffixCondition::matches_start(std::u32string_view word) const {
  if (word.size() < elements.size()) return elements.empty();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!element_matches(elements[i], word[i])) return false;
  }
  return true;
}

std::vector<AffixFlag> AffixRules::parse_flags(std::string_view field) const {
  std::vector<AffixFlag> flags;
  switch (flag_mode) {
    case FlagMode::single:
      // The cast keeps bytes from 0x80 up in the range 128 to 255; a signed char would widen to a
      // huge flag value.
      for (char c : field) flags.push_back(static_cast<unsigned char>(c));
      break;
    case FlagMode::utf8:
      for (char32_t c : decode(field)) flags.push_back(c);
      break;
    case FlagMode::long_pairs:
      if (field.size() % 2 != 0) throw std::runtime_error("long flags of odd length: " + std::string(field));
      for (std::size_t i = 0; i < field.size(); i += 2) {
        // The first byte goes into the high half: "Aa" becomes 0x41 << 8 | 0x61 = 0x4161.
        flags.push_back(static_cast<AffixFlag>(static_cast<unsigned char>(field[i])) << 8 |
                        static_cast<unsigned char>(field[i + 1]));
      }
      break;
    case FlagMode::numeric:
      // For "12,7" the first comma is at 2, giving 12; the next round runs to the end, giving 7,
      // and start becomes 5, past the size of 4. A number that does not fit 32 bits is refused.
      for (std::size_t start = 0; start <= field.size();) {
        std::size_t comma = field.find(',', start);
        if (comma == std::string_view::npos) comma = field.size();
        AffixFlag value = 0;
        const char* first = field.data() + start;
        const char* last = field.data() + comma;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last) throw std::runtime_error("bad numeric flags: " + std::string(field));
        flags.push_back(value);
        start = comma + 1;
      }
      break;
  }
  return flags;
}

// Answers nullptr for a flag without a suffix group. The pointer leads into groups, so it is good
// only while that vector is not changed.
const AffixGroup* AffixRules::suffix_group(AffixFlag flag) const {
  const auto found = suffix_index.find(flag);
  return found == suffix_index.end() ? nullptr : &groups[found->second];
}

const AffixGroup* AffixRules::prefix_group(AffixFlag flag) const {
  const auto found = prefix_index.find(flag);
  return found == prefix_index.end() ? nullptr : &groups[found->second];
}

AffixRules read_affix_rules(const std::filesystem::path& aff) { return AffixReader(aff).read(); }

// The rules must come from the matching .aff file, since its flag mode and ignored characters
// decide how each entry is read. A word listed twice gives two stems.
std::vector<DictionaryStem> read_dictionary_stems(const std::filesystem::path& dic, const AffixRules& rules) {
  const std::vector<std::string> lines = read_lines(dic);
  std::vector<DictionaryStem> stems;
  bool counted = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    // Comment lines may stand before or after the count line.
    if (line.empty() || line.starts_with('#')) continue;
    if (!counted) {
      std::size_t count = 0;
      const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
      // Only the start of the line has to be a number; whatever follows it is ignored.
      if (error != std::errc()) fail_at(dic, n + 1, "the first line must be the stem count");
      // The count only sizes the memory and is not compared with the stems found. The cap keeps a
      // wildly large number from reserving memory for it.
      stems.reserve(std::min<std::size_t>(count, 4'000'000));
      counted = true;
      static_cast<void>(end);
      continue;
    }
    // Morphological fields follow the entry after a TAB or a space.
    const std::size_t field_end = line.find_first_of(" \t");
    if (field_end != std::string_view::npos) line = line.substr(0, field_end);
    auto [word, flags] = split_dictionary_entry(line);
    DictionaryStem stem;
    stem.word = without_ignored(decode(word), rules.ignored);
    // Nothing is left when the line starts with a blank or the word consists only of ignored
    // characters.
    if (stem.word.empty()) continue;
    try {
      stem.flags = rules.parse_flags(flags);
    } catch (const std::runtime_error& e) {
      fail_at(dic, n + 1, e.what());
    }
    // Sorted here because DictionaryStem promises its users sorted flags.
    std::sort(stem.flags.begin(), stem.flags.end());
    stems.push_back(std::move(stem));
  }
  // Reached when the file is empty or holds only blank and comment lines. A count line with no
  // stems after it is accepted and gives an empty list.
  if (!counted) throw std::runtime_error(dic.string() + ": no stem count line");
  return stems;
}

}  // namespace tavn::builddata
