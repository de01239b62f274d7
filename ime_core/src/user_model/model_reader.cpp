// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/model_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace tavn {
namespace {

// Without an exponent and with at most 308 integer digits a number is below the binary64
// maximum, which is what the model writer always writes; anything else is converted to see.
bool within_f64_range(const JsonValue& number) {
  std::string_view text = number.text;
  if (text.find_first_of("eE") == std::string_view::npos) {
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.substr(0, text.find('.')).size() <= 308) return true;
  }
  return number.as_f64().has_value();
}

// The model file has no arrays and no number beyond the binary64 range, wherever they appear.
bool has_model_shape(const JsonValue& root) {
  std::vector<const JsonValue*> pending{&root};
  while (!pending.empty()) {
    const JsonValue& value = *pending.back();
    pending.pop_back();
    if (value.is_array()) return false;
    if (value.is_number() && !within_f64_range(value)) return false;
    for (const JsonMember& member : value.members) {
      if (member.value.is_object() || member.value.is_array() || member.value.is_number()) {
        pending.push_back(&member.value);
      }
    }
  }
  return true;
}

// The value of a number the shape check has let through; NaN for anything else.
double number_of(const JsonValue& value) { return value.as_f64().value_or(std::nan("")); }

// The number when it is finite and not below zero (negative zero passes).
std::optional<double> finite_nonnegative(const JsonValue& value) {
  std::optional<double> number = value.as_f64();
  if (!number || !std::isfinite(*number) || *number < 0) return std::nullopt;
  return number;
}

bool is_word_text(std::string_view text) { return !text.empty() && text.find('\0') == std::string_view::npos; }

// Every required key present and every key required or optional. The parser already refused
// repeated keys.
bool check_model_schema(const JsonValue& object, std::initializer_list<std::string_view> required,
                        std::initializer_list<std::string_view> optional) {
  for (std::string_view key : required) {
    if (object.find(key) == nullptr) return false;
  }
  return std::all_of(object.members.begin(), object.members.end(), [&](const JsonMember& member) {
    return std::find(required.begin(), required.end(), member.key) != required.end() ||
           std::find(optional.begin(), optional.end(), member.key) != optional.end();
  });
}

// The keys are moved out of the parsed tree, which is not used afterwards.
ModelResult<TextMap<double>> read_counts(JsonValue& value, std::string_view field) {
  if (!value.is_object()) return invalid_data(fmt::format("{} must be an object", field));
  TextMap<double> counts;
  counts.reserve(value.members.size());
  for (JsonMember& member : value.members) {
    std::optional<double> count = finite_nonnegative(member.value);
    if (!count) return invalid_data(fmt::format("{} must be a finite nonnegative number", field));
    counts.emplace(std::move(member.key), *count);
  }
  return counts;
}

ModelResult<UserWordRow> read_zw_row(const JsonMember& entry) {
  if (!is_word_text(entry.key)) return invalid_data("zw word must be nonempty and contain no NUL");
  const JsonValue& row = entry.value;
  if (!row.is_object()) return invalid_data("zw row must be an object");
  if (!check_model_schema(row, {"c", "t"}, {})) return invalid_data("model schema fields differ or repeat");
  std::optional<double> timestamp = finite_nonnegative(*row.find("t"));
  if (!timestamp) return invalid_data("zw timestamp must be a finite nonnegative number");
  const JsonValue& codes = *row.find("c");
  if (!codes.is_object()) return invalid_data("zw codes must be an object");
  UserWordRow result{entry.key, {}, *timestamp};
  result.codes.reserve(codes.members.size());
  double sum = 0.0;
  for (const JsonMember& code : codes.members) {
    if (!is_word_text(code.key)) return invalid_data("zw reading must be nonempty and contain no NUL");
    std::optional<double> count = finite_nonnegative(code.value);
    if (!count) return invalid_data("zw count must be a finite nonnegative number");
    sum += *count;
    if (!std::isfinite(sum)) return invalid_data("zw count total is not finite");
    result.codes.emplace_back(code.key, *count);
  }
  return result;
}

}  // namespace

std::optional<JsonValue> parse_model_json_value(std::string_view text) {
  auto root = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!root || !has_model_shape(*root)) return std::nullopt;
  return std::move(*root);
}

ModelResult<UserWordTable> parse_zw_rows(const JsonValue* zw) {
  UserWordTable table;
  if (zw == nullptr) return table;
  if (!zw->is_object()) return invalid_data("zw must be an object");
  table.rows.reserve(zw->members.size());
  for (const JsonMember& entry : zw->members) {
    auto row = read_zw_row(entry);
    if (!row) return std::unexpected(row.error());
    table.rows.push_back(std::move(*row));
  }
  reindex_user_words(table);
  return table;
}

ModelResult<std::shared_ptr<const UserModel>> parse_user_model(const UserModel& model_template, std::string_view text) {
  std::optional<JsonValue> root = parse_model_json_value(text);
  // Checked in the order below; the first failing step decides the message.
  if (!root) return invalid_data("invalid model JSON");
  if (!root->is_object()) return invalid_data("model must be an object");

  const JsonValue* version = root->find("v");
  if (version == nullptr) return invalid_data("missing model field v");
  if (!version->is_number()) return invalid_data("model version must be numeric");
  const double version_number = number_of(*version);
  if (version_number != 1.0 && version_number != 2.0) return invalid_data("unsupported model version");
  const bool v2 = version_number == 2.0;

  const JsonValue* lang = root->find("lang");
  if (lang == nullptr) return invalid_data("missing model field lang");
  if (!lang->is_string() || lang->text != model_template.language) return invalid_data("model language mismatch");

  bool schema_ok = v2 ? check_model_schema(*root, {"v", "lang", "n", "uni", "bi", "display", "choice"}, {"ts", "zw"})
                      : check_model_schema(*root, {"v", "lang", "n", "uni", "bi"}, {"ts", "display", "zw"});
  if (!schema_ok) return invalid_data("model schema fields differ or repeat");

  if (const JsonValue* ts = root->find("ts"); ts != nullptr && !ts->is_string()) {
    return invalid_data("model timestamp must be a string");
  }
  std::optional<double> n = finite_nonnegative(*root->find("n"));
  if (!n) return invalid_data("n must be a finite nonnegative number");

  auto model = std::make_shared<UserModel>(empty_model_like(model_template));
  model->total = *n;

  auto unigrams = read_counts(*root->find("uni"), "uni");
  if (!unigrams) return std::unexpected(unigrams.error());
  auto bigrams = read_counts(*root->find("bi"), "bi");
  if (!bigrams) return std::unexpected(bigrams.error());
  double unigram_total = 0.0;
  for (const auto& entry : *unigrams) unigram_total += entry.second;
  if (!std::isfinite(unigram_total)) return invalid_data("model count total is not finite");
  model->unigrams = std::move(*unigrams);
  model->unigram_total = unigram_total;
  model->bigrams.counts = std::move(*bigrams);

  if (JsonValue* display = root->find("display")) {
    if (!display->is_object()) return invalid_data("display must be an object");
    model->display.reserve(display->members.size());
    for (JsonMember& member : display->members) {
      if (!member.value.is_string()) return invalid_data("display value must be a string");
      model->display.emplace(std::move(member.key), std::move(member.value.text));
    }
  }

  auto user_words = parse_zw_rows(root->find("zw"));
  if (!user_words) return std::unexpected(user_words.error());
  model->user_words = std::move(*user_words);

  if (v2) {
    auto choice = parse_choice_model(*root->find("choice"));
    if (!choice) return std::unexpected(choice.error());
    model->choice = std::move(*choice);
  } else {
    model->choice = default_choice_model(model->user_words);
  }

  model->registered_reading_table = registered_reading_table(model->choice);
  rebuild_successors(model->bigrams);
  return std::shared_ptr<const UserModel>(std::move(model));
}

}  // namespace tavn
