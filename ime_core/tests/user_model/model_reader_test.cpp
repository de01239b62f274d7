// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/model_reader.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <string>

#include "model_fixtures.h"

namespace tavn {
namespace {

using testdata::template_for;

// The smallest choice object the reader accepts. The revision is a decimal string, not a JSON
// number.
const char* const kChoiceEmpty =
    R"({"featureContract":"tavn.choice.word-pair.v1","modelRevision":"0","actors":{},"registeredReadings":{},"rejectedCandidates":{},"lastCommit":null})";

// A version-2 model with the given members added after the required ones.
std::string v2(const std::string& extra = "", const std::string& uni = "{}", const std::string& bi = "{}") {
  // The arguments are spliced in as raw text, so a case can hold broken JSON or repeat a member.
  // The extra text follows the choice value directly and must bring its own leading comma.
  return std::string(R"({"v": 2, "lang": "zh", "n": 1, "uni": )") + uni + R"(, "bi": )" + bi +
         R"(, "display": {}, "choice": )" + kChoiceEmpty + extra + "}";
}

// Turns the outcome into one string, so accepted and refused texts can share a table. It also
// checks that each refusal is reported as invalid data and not as another kind of error.
std::string read_error(const std::string& text) {
  auto model = parse_user_model(template_for("zh"), text);
  if (model) return "(accepted)";
  EXPECT_EQ(model.error().kind, ModelErrorKind::InvalidData);
  return model.error().message;
}

// The cases pin the order of checks as well as the messages, because a text with several faults
// reports only the first one found.
TEST(ModelReader, RefusesMalformedFilesWithTheirMessages) {
  struct Case {
    std::string text;
    const char* message;
  };
  // JSON syntax comes first, then the top-level object, version, language, field set and field
  // values. So a version 1 text in "en" with an extra field reports the language, not the field. A
  // repeated member such as a second n is already a JSON error, while an unknown member is a
  // schema error. Two counts of 1e308 are each finite, but their sum 2e308 is not.
  const Case cases[] = {
      {"", "invalid model JSON"},
      {"\xEF\xBB\xBF" + v2(), "invalid model JSON"},
      {v2() + " x", "invalid model JSON"},
      {v2(R"(, "zw": {"a": {"c": {}, "t": 1,}})"), "invalid model JSON"},
      {v2(R"(, "zw": [])"), "invalid model JSON"},
      {v2(R"(, "n": 2)"), "invalid model JSON"},
      {v2("", R"({"a": 01})"), "invalid model JSON"},
      {v2("", R"({"a": 1.})"), "invalid model JSON"},
      {v2("", R"({"a": .5})"), "invalid model JSON"},
      {v2("", R"({"a": +1})"), "invalid model JSON"},
      {v2("", R"({"a": -})"), "invalid model JSON"},
      {v2("", R"({"a": 1e})"), "invalid model JSON"},
      {v2("", R"({"a": 1e999})"), "invalid model JSON"},
      {v2("", "{\"a\tb\": 1}"), "invalid model JSON"},
      {v2("", R"({"\ud800": 1})"), "invalid model JSON"},
      {v2("", R"({"\udc00": 1})"), "invalid model JSON"},
      {v2("", R"({"\ud800\u0041": 1})"), "invalid model JSON"},
      {v2("", R"({"\x41": 1})"), "invalid model JSON"},
      {v2("", R"({"\u00": 1})"), "invalid model JSON"},
      {v2("", R"({"a": tru})"), "invalid model JSON"},
      {R"({"a": "unterminated)", "invalid model JSON"},
      {"\"text\"", "model must be an object"},
      {"null", "model must be an object"},
      {R"({"lang": "zh"})", "missing model field v"},
      {R"({"v": "2", "lang": "zh"})", "model version must be numeric"},
      {R"({"v": 3, "lang": "zh"})", "unsupported model version"},
      {R"({"v": 1.5, "lang": "zh"})", "unsupported model version"},
      {R"({"v": 2})", "missing model field lang"},
      {R"({"v": 1, "lang": "en", "extra": 1})", "model language mismatch"},
      {R"({"v": 1, "lang": 7})", "model language mismatch"},
      {R"({"v": 1, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "choice": {}})", "model schema fields differ or repeat"},
      {R"({"v": 2, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "choice": {}})", "model schema fields differ or repeat"},
      {v2(R"(, "other": 1)"), "model schema fields differ or repeat"},
      {v2(R"(, "ts": 5)"), "model timestamp must be a string"},
      {R"({"v": 1, "lang": "zh", "n": -1, "uni": {}, "bi": {}})", "n must be a finite nonnegative number"},
      {R"({"v": 1, "lang": "zh", "n": "1", "uni": {}, "bi": {}})", "n must be a finite nonnegative number"},
      {v2("", "1"), "uni must be an object"},
      {v2("", "{}", "null"), "bi must be an object"},
      {v2("", R"({"a": -0.5})"), "uni must be a finite nonnegative number"},
      {v2("", "{}", R"({"a": true})"), "bi must be a finite nonnegative number"},
      {v2("", R"({"a": 1e308, "b": 1e308})"), "model count total is not finite"},
      {R"({"v": 1, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "display": []})", "invalid model JSON"},
      {R"({"v": 1, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "display": 1})", "display must be an object"},
      {R"({"v": 1, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "display": {"a": 1}})", "display value must be a string"},
      {v2(R"(, "zw": 1)"), "zw must be an object"},
      {v2(R"(, "zw": {"": {"c": {}, "t": 1}})"), "zw word must be nonempty and contain no NUL"},
      {v2(R"(, "zw": {"a\u0000": {"c": {}, "t": 1}})"), "zw word must be nonempty and contain no NUL"},
      {v2(R"(, "zw": {"a": 1})"), "zw row must be an object"},
      {v2(R"(, "zw": {"a": {"c": {}, "t": 1, "x": 1}})"), "model schema fields differ or repeat"},
      {v2(R"(, "zw": {"a": {"c": {}}})"), "model schema fields differ or repeat"},
      {v2(R"(, "zw": {"a": {"c": {}, "t": -1}})"), "zw timestamp must be a finite nonnegative number"},
      {v2(R"(, "zw": {"a": {"c": 1, "t": 1}})"), "zw codes must be an object"},
      {v2(R"(, "zw": {"a": {"c": {"": 1}, "t": 1}})"), "zw reading must be nonempty and contain no NUL"},
      {v2(R"(, "zw": {"a": {"c": {"x": "1"}, "t": 1}})"), "zw count must be a finite nonnegative number"},
      {v2(R"(, "zw": {"a": {"c": {"x": 1e308, "y": 1e308}, "t": 1}})"), "zw count total is not finite"},
  };
  // The input text is streamed so that a failing row can be told apart from the many with the same
  // message.
  for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

// Arrays and numbers beyond binary64 make the whole text unreadable wherever they stand, before
// any field is looked at; a plain-digit number is in range up to the binary64 maximum.
TEST(ModelReader, RefusesArraysAndHugeNumbersAnywhere) {
  // Both are 309-digit integers written without an exponent. 17976931348623157 followed by 292
  // zeros rounds to the binary64 maximum, about 1.7976931348623157e308; with 159 as the last
  // digits it is nearer to the next step up and overflows.
  const std::string max_digits = "17976931348623157" + std::string(292, '0');
  const std::string above_max = "17976931348623159" + std::string(292, '0');
  struct Case {
    std::string text;
    const char* message;
  };
  // The two ts rows show the order: the number 1 gets the timestamp message, but 1e999 in the same
  // place fails earlier as unreadable JSON. Underflow is no error, so 1e-999 is accepted.
  const Case cases[] = {
      {"[]", "invalid model JSON"},
      {"[" + v2() + "]", "invalid model JSON"},
      {v2(R"(, "ts": [])"), "invalid model JSON"},
      {v2(R"(, "ts": 1e999)"), "invalid model JSON"},
      {v2(R"(, "display": {"a": [1]})"), "invalid model JSON"},
      {v2("", R"({"a": 1E400})"), "invalid model JSON"},
      {v2("", "{\"a\": " + above_max + "}"), "invalid model JSON"},
      {v2("", "{\"a\": -" + above_max + ".5}"), "invalid model JSON"},
      {v2("", "{\"a\": " + max_digits + ".0}"), "(accepted)"},
      {v2("", R"({"a": 1e-999})"), "(accepted)"},
      {v2(R"(, "ts": 1)"), "model timestamp must be a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

// Each text sits just inside a rule that a neighbouring input breaks, so tightening a check by
// mistake shows up here.
TEST(ModelReader, AcceptsTheEdgesOfTheFormat) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Negative zero passes as nonnegative since it does not compare below 0. Bigram counts have no
  // finite-total rule, unlike unigram counts, so two of 1e308 are fine. Empty keys and keys with
  // NUL are allowed in uni though not in zw, and ts may be any string.
  const Case cases[] = {
      {"version written 2.0", R"({"v": 2.0, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "display": {}, "choice": )" +
                                  std::string(kChoiceEmpty) + "}"},
      {"version 1 without display", R"({"v": 1, "lang": "zh", "n": 0, "uni": {}, "bi": {}})"},
      {"total of negative zero", R"({"v": 1, "lang": "zh", "n": -0, "uni": {}, "bi": {}})"},
      {"surrounding whitespace", " \t\r\n" + v2() + " \n"},
      {"two huge bigram counts", v2("", "{}", R"({"a": 1e308, "b": 1e308})")},
      {"empty and NUL keys of uni", v2("", R"({"": 1, "a\u0000b": 2})")},
      {"row with empty codes", v2(R"(, "zw": {"a": {"c": {}, "t": 0}})")},
      {"timestamp text", v2(R"(, "ts": "anything")")},
  };
  for (const Case& c : cases) {
    auto model = parse_user_model(template_for("zh"), c.text);
    // The streamed part is evaluated only when the expectation fails, so error() is not called on
    // a model that was read successfully.
    EXPECT_TRUE(model.has_value()) << c.what << ": " << model.error().message;
  }
}

// Covers number rounding, the string escapes and the values derived from the counts in one text.
TEST(ModelReader, ReadsNumbersStringsAndTheTotals) {
  auto model = parse_user_model(
      template_for("zh"),
      v2("", R"({"tiny": 1e-400, "subnormal": 4.9e-324, "negative zero": -0, "a": 2.5, "\ud83d\ude00\/\b\f\n\r\t\"\\\u00e9\u0000": 0.5E+1})",
         R"({"x\u001fy": 1, "x\u001fz": 0, "\u001fy": 3, "x\u001f": 4, "nokey": 5, "x\u001fy\u001fw": 2})"));
  ASSERT_TRUE(model.has_value()) << model.error().message;
  const UserModel& m = **model;
  EXPECT_EQ(m.unigrams.at("tiny"), 0.0);
  // 4.9e-324 and 5e-324 both round to the smallest subnormal, so the comparison is exact.
  EXPECT_EQ(m.unigrams.at("subnormal"), 5e-324);
  // An equality test could not tell -0 from 0, hence the check of the sign bit.
  EXPECT_TRUE(std::signbit(m.unigrams.at("negative zero")));
  // The length is given because the key ends in NUL: 4 bytes for the surrogate pair joined into
  // one character, 8 single-byte escapes, 2 for the accented letter and 1 for NUL make 15.
  EXPECT_EQ(m.unigrams.at(std::string("\U0001F600/\b\f\n\r\t\"\\\u00e9\0", 15)), 5.0);
  // 2.5 + 5.0 = 7.5; the subnormal is lost in rounding on both sides.
  EXPECT_EQ(m.unigram_total, 7.5 + 5e-324);
  EXPECT_EQ(m.total, 1.0);
  // Successors: positive counts of keys with two non-empty halves, split at the first separator.
  ASSERT_EQ(m.bigrams.successors.size(), 1u);
  const auto& row = m.bigrams.successors.at("x");
  EXPECT_EQ(row.size(), 2u);
  EXPECT_EQ(row.at("y"), 1.0);
  // The reader keeps a second separator as part of the successor, whereas an import drops such a
  // pair altogether.
  EXPECT_EQ(row.at("y\x1fw"), 2.0);
  // The raw counts keep all six keys, including those the successor index leaves out.
  EXPECT_EQ(m.bigrams.counts.size(), 6u);
}

// Attachment, flags and blocked entries have no place in the text, so they must be carried over
// from the template passed in.
TEST(ModelReader, KeepsTheTemplateAndRebuildsTheUserWordIndexes) {
  UserModel source = template_for("zh");
  source.attachment = ModelAttachment{"/data/zh.json", 1};
  source.case_fold = true;
  source.incognito = true;
  source.blocked_words = {"blocked"};
  source.blocked_association_pairs["a"] = {"b"};
  auto model = parse_user_model(
      source, R"({"v": 1, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "zw": {"b": {"c": {"x": 1, "a": 0}, "t": 5}, "a": {"c": {"a": 2}, "t": 1}}})");
  ASSERT_TRUE(model.has_value()) << model.error().message;
  const UserModel& m = **model;
  EXPECT_EQ(m.attachment, source.attachment);
  EXPECT_TRUE(m.case_fold);
  EXPECT_TRUE(m.incognito);
  EXPECT_EQ(m.blocked_words, source.blocked_words);
  // The reading comes first and the word second. Word "b" has reading "a" with count 0, so a zero
  // count is still found; swapping the arguments finds nothing.
  EXPECT_TRUE(lookup_user_word(m, "a", "b"));
  EXPECT_FALSE(lookup_user_word(m, "b", "a"));
  using Entry = std::pair<std::string, std::size_t>;
  // Sorted by reading, then by row number. Rows keep the order of the text, so row 0 is "b" and
  // row 1 is "a".
  EXPECT_EQ(m.user_words.reading_index, (std::vector<Entry>{{"a", 0}, {"a", 1}, {"x", 0}}));
  EXPECT_EQ(m.user_words.word_index.at("b"), 0u);
  EXPECT_EQ(m.user_words.word_index.at("a"), 1u);
  // Codes stay in text order, x before a, although the reading index is sorted.
  EXPECT_EQ(m.user_words.rows[0].codes, (std::vector<std::pair<std::string, double>>{{"x", 1}, {"a", 0}}));
  EXPECT_EQ(m.user_words.rows[0].timestamp, 5.0);
  // Version 1: readings of the codes that count, in a derived choice model.
  EXPECT_EQ(m.choice.model_revision, 0u);
  EXPECT_EQ(m.choice.registered_readings.size(), 2u);
  // Reading "a" of word "b" has count 0 and is not registered, even though the lookup above finds
  // it.
  EXPECT_EQ(m.choice.registered_readings.at("b"), (std::set<std::string, std::less<>>{"x"}));
  EXPECT_EQ(m.registered_reading_table.rows.size(), 2u);
  // The table is ordered by word, so "a" comes first here while it is row 1 of the user words.
  EXPECT_EQ(m.registered_reading_table.rows[0].word, "a");
}

// Runs fn on a thread with a small stack, so that recursion over the nesting depth would crash.
template <class F>
void on_small_stack(F fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // With 256 KiB, 100000 nested calls would have under three bytes of stack each, so recursion
  // cannot get through by luck.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // pthread_create takes a plain function pointer, to which only a lambda without captures
  // converts; the callable therefore travels through the void pointer.
  auto run = [](void* arg) -> void* {
    (*static_cast<F*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &fn), 0);
  // The thread uses fn, which lives in this frame, and whatever it captured by reference, so it
  // must end before this function returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The nesting sits inside the choice member, which is refused because its only field is "a".
// Getting that message rather than a crash shows that the whole text was parsed first.
TEST(ModelReader, DeepNestingNeitherParsesNorFreesByRecursion) {
  std::string deep = R"({"v": 2, "lang": "zh", "n": 1, "uni": {}, "bi": {}, "display": {}, "choice": )";
  for (int i = 0; i < 100000; ++i) deep += R"({"a": )";
  deep += "1";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += "}";
  std::string message;
  // Parsing and the release of the parsed value both happen on the small stack. Only the message
  // leaves the thread, copied into a string that outlives the model.
  on_small_stack([&] {
    auto model = parse_user_model(template_for("zh"), deep);
    message = model ? "(accepted)" : model.error().message;
  });
  EXPECT_EQ(message, "choice schema fields differ or repeat");
}

// The prefix holds the keys k0 to k49 and ends in a comma, so each text adds one last member.
// "k0x" only begins like an existing key and is accepted; "k49" repeats one.
TEST(ModelJson, RefusesRepeatedKeysInLargeObjectsToo) {
  std::string text = "{";
  for (int i = 0; i < 50; ++i) text += "\"k" + std::to_string(i) + "\": 1, ";
  EXPECT_TRUE(parse_model_json_value(text + "\"k0x\": 1}").has_value());
  EXPECT_FALSE(parse_model_json_value(text + "\"k49\": 1}").has_value());
  // The rule holds for nested objects as well, not just for the outermost one.
  EXPECT_FALSE(parse_model_json_value(R"({"a": {"b": 1, "b": 2}})").has_value());
  // A lone 0xFF byte can never occur in UTF-8, so the string is refused.
  EXPECT_FALSE(parse_model_json_value("{\"a\": \"\xff\"}").has_value());
}

}  // namespace
}  // namespace tavn
