#include "ime_core/user_model/model_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tavn {
namespace {

bool finite_nonnegative(const ModelJsonValue& value) {
  return value.is_number() && std::isfinite(value.number) && !(value.number < 0);
}

bool is_word_text(std::string_view text) { return !text.empty() && text.find('\0') == std::string_view::npos; }

// Every required key present and every key required or optional. The parser already refused
// repeated keys.
bool check_model_schema(const ModelJsonValue& object, std::initializer_list<std::string_view> required,
                        std::initializer_list<std::string_view> optional) {
  for (std::string_view key : required) {
    if (object.find(key) == nullptr) return false;
  }
  return std::all_of(object.members.begin(), object.members.end(), [&](const ModelJsonMember& member) {
    return std::find(required.begin(), required.end(), member.key) != required.end() ||
           std::find(optional.begin(), optional.end(), member.key) != optional.end();
  });
}

// The keys are moved out of the parsed tree, which is not used afterwards.
ModelResult<TextMap<double>> read_counts(ModelJsonValue& value, std::string_view field) {
  if (!value.is_object()) return invalid_data(fmt::format("{} must be an object", field));
  TextMap<double> counts;
  counts.reserve(value.members.size());
  for (ModelJsonMember& member : value.members) {
    if (!finite_nonnegative(member.value)) return invalid_data(fmt::format("{} must be a finite nonnegative number", field));
    counts.emplace(std::move(member.key), member.value.number);
  }
  return counts;
}

ModelResult<UserWordRow> read_zw_row(const ModelJsonMember& entry) {
  if (!is_word_text(entry.key)) return invalid_data("zw word must be nonempty and contain no NUL");
  const ModelJsonValue& row = entry.value;
  if (!row.is_object()) return invalid_data("zw row must be an object");
  if (!check_model_schema(row, {"c", "t"}, {})) return invalid_data("model schema fields differ or repeat");
  const ModelJsonValue& timestamp = *row.find("t");
  if (!finite_nonnegative(timestamp)) return invalid_data("zw timestamp must be a finite nonnegative number");
  const ModelJsonValue& codes = *row.find("c");
  if (!codes.is_object()) return invalid_data("zw codes must be an object");
  UserWordRow result{entry.key, {}, timestamp.number};
  result.codes.reserve(codes.members.size());
  double sum = 0.0;
  for (const ModelJsonMember& code : codes.members) {
    if (!is_word_text(code.key)) return invalid_data("zw reading must be nonempty and contain no NUL");
    if (!finite_nonnegative(code.value)) return invalid_data("zw count must be a finite nonnegative number");
    sum += code.value.number;
    if (!std::isfinite(sum)) return invalid_data("zw count total is not finite");
    result.codes.emplace_back(code.key, code.value.number);
  }
  return result;
}

}  // namespace

ModelResult<UserWordTable> parse_zw_rows(const ModelJsonValue* zw) {
  UserWordTable table;
  if (zw == nullptr) return table;
  if (!zw->is_object()) return invalid_data("zw must be an object");
  table.rows.reserve(zw->members.size());
  for (const ModelJsonMember& entry : zw->members) {
    auto row = read_zw_row(entry);
    if (!row) return std::unexpected(row.error());
    table.rows.push_back(std::move(*row));
  }
  reindex_user_words(table);
  return table;
}

ModelResult<std::shared_ptr<const UserModel>> parse_user_model(const UserModel& model_template, std::string_view text) {
  std::optional<ModelJsonValue> root = parse_model_json_value(text);
  // Checked in the order below; the first failing step decides the message.
  if (!root) return invalid_data("invalid model JSON");
  if (!root->is_object()) return invalid_data("model must be an object");

  const ModelJsonValue* version = root->find("v");
  if (version == nullptr) return invalid_data("missing model field v");
  if (!version->is_number()) return invalid_data("model version must be numeric");
  if (version->number != 1.0 && version->number != 2.0) return invalid_data("unsupported model version");
  const bool v2 = version->number == 2.0;

  const ModelJsonValue* lang = root->find("lang");
  if (lang == nullptr) return invalid_data("missing model field lang");
  if (!lang->is_string() || lang->text != model_template.language) return invalid_data("model language mismatch");

  bool schema_ok = v2 ? check_model_schema(*root, {"v", "lang", "n", "uni", "bi", "display", "choice"}, {"ts", "zw"})
                      : check_model_schema(*root, {"v", "lang", "n", "uni", "bi"}, {"ts", "display", "zw"});
  if (!schema_ok) return invalid_data("model schema fields differ or repeat");

  if (const ModelJsonValue* ts = root->find("ts"); ts != nullptr && !ts->is_string()) {
    return invalid_data("model timestamp must be a string");
  }
  const ModelJsonValue& n = *root->find("n");
  if (!finite_nonnegative(n)) return invalid_data("n must be a finite nonnegative number");

  auto model = std::make_shared<UserModel>(empty_model_like(model_template));
  model->total = n.number;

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

  if (ModelJsonValue* display = root->find("display")) {
    if (!display->is_object()) return invalid_data("display must be an object");
    model->display.reserve(display->members.size());
    for (ModelJsonMember& member : display->members) {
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
