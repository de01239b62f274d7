// SPDX-License-Identifier: Apache-2.0
#include "ime_core/segment_record/segment_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tavn {
namespace {

// Builds segment records by hand and compares the JSON text that segment_record_json gives for
// them. Two tests pin a whole record character for character, so key order, quoting and spacing
// are all part of the contract. The other two start from the sample record, change one field and
// cut just that value out of the text with value_of, so they hold even when other fields are
// rewritten.
SegmentRecord sample() {
  SegmentRecord r;
  r.ordinal = 3;
  r.start = 0;
  r.end = 6;
  r.word = 4021;
  r.text = "中国";
  r.reading = "zhong guo";
  r.bonus = 1.0;
  r.mode = 2;
  r.flags = 5;
  r.exact = true;
  r.narrow = false;
  r.lexical = true;
  r.unedited = false;
  r.raw_start = 0;
  r.raw_end = 8;
  r.start_pending = false;
  r.end_pending = true;
  r.syllable_ends = {5, 8};
  return r;
}

// The value written after "key": up to the next top-level comma or the closing brace.
std::string value_of(const std::string& json, const std::string& key) {
  // The quotes and colon in the needle keep "end" from matching inside "raw_end" or "end_pending".
  std::string needle = "\"" + key + "\":";
  std::size_t at = json.find(needle);
  if (at == std::string::npos) return "<missing>";
  at += needle.size();
  // A list holds commas of its own, so it is cut after its bracket: [5, 8] comes back whole, where
  // the comma rule would give "[5". For other keys the value must hold no comma or brace, and a
  // string keeps its quotes.
  std::size_t end = key == "syllable_ends" ? json.find(']', at) + 1 : json.find_first_of(",}", at);
  return json.substr(at, end - at);
}

TEST(SegmentRecordJson, GoldenRecord) {
  EXPECT_EQ(segment_record_json(sample()),
            R"({"ordinal":3,"start":0,"end":6,"word":4021,"text":"中国","reading":"zhong guo",)"
            R"("bonus_bits":"3ff0000000000000","mode":2,"flags":5,"exact":true,"narrow":false,)"
            R"("lexical":true,"unedited":false,"raw_start":0,"raw_end":8,"start_pending":false,)"
            R"("end_pending":true,"syllable_ends":[5, 8]})");
}

TEST(SegmentRecordJson, ExtremesAndEscapedTexts) {
  SegmentRecord r;
  r.ordinal = std::numeric_limits<std::uint64_t>::max();
  r.start = std::numeric_limits<std::uint64_t>::max() - 1;
  r.end = 10;
  r.word = std::numeric_limits<std::uint32_t>::max();
  r.text = "say \"a\"\n";
  r.reading = "a\\b\tc";
  // Negative zero compares equal to 0.0, so only the bit pattern 8000000000000000 shows that the
  // sign was kept.
  r.bonus = -0.0;
  r.mode = 255;
  r.flags = 0;
  r.exact = false;
  r.narrow = true;
  r.lexical = false;
  r.unedited = true;
  r.raw_start = std::numeric_limits<std::uint32_t>::max();
  r.raw_end = 0;
  r.start_pending = true;
  r.end_pending = false;
  r.syllable_ends = {65535};
  const std::string json = segment_record_json(r);
  EXPECT_EQ(json,
            R"({"ordinal":18446744073709551615,"start":18446744073709551614,"end":10,"word":4294967295,)"
            R"("text":"say \"a\"\u000a","reading":"a\\b\u0009c","bonus_bits":"8000000000000000",)"
            R"("mode":255,"flags":0,"exact":false,"narrow":true,"lexical":false,"unedited":true,)"
            R"("raw_start":4294967295,"raw_end":0,"start_pending":true,"end_pending":false,)"
            R"("syllable_ends":[65535]})");
  EXPECT_EQ(json.find_first_of("\n\t"), std::string::npos);
}

TEST(SegmentRecordJson, BonusBitsAreSixteenHexDigits) {
  struct Case {
    double bonus;
    const char* bits;
  };
  // The bits go from sign to fraction with leading zeros kept, so 5e-324 is fifteen zeros and a 1.
  // -2.5 is -1.25 * 2^1, which gives c00 for sign and exponent plus 4 for the quarter. Infinity is
  // written like any other value.
  const Case cases[] = {
      {0.0, R"("0000000000000000")"},
      {1.0, R"("3ff0000000000000")"},
      {-0.0, R"("8000000000000000")"},
      {5e-324, R"("0000000000000001")"},
      {-2.5, R"("c004000000000000")"},
      {std::numeric_limits<double>::infinity(), R"("7ff0000000000000")"},
  };
  for (const Case& c : cases) {
    SegmentRecord r = sample();
    r.bonus = c.bonus;
    EXPECT_EQ(value_of(segment_record_json(r), "bonus_bits"), c.bits) << c.bonus;
  }
}

TEST(SegmentRecordJson, SyllableEnds) {
  struct Case {
    std::vector<std::uint16_t> ends;
    const char* text;
  };
  const Case cases[] = {
      {{}, "[]"},
      {{7}, "[7]"},
      {{2, 5}, "[2, 5]"},
      {{0, 10, 300}, "[0, 10, 300]"},
  };
  for (const Case& c : cases) {
    SegmentRecord r = sample();
    r.syllable_ends = c.ends;
    EXPECT_EQ(value_of(segment_record_json(r), "syllable_ends"), c.text);
  }
}

}  // namespace
}  // namespace tavn
