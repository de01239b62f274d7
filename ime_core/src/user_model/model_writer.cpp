// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/model_writer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "ime_core/base/f64_text.h"

namespace tavn {
namespace {

// Integral values below 1e16 keep one decimal ("3.0"); others are the shortest digits without an
// exponent ("0.75", "10000000000000000").
void append_count(std::string& out, double v) {
  bool with_point = std::fabs(v) < 1e16 && std::trunc(v) == v;
  append_f64_text(out, v, with_point);
}

void append_revision(std::string& out, std::uint64_t revision) {
  append_json_string_literal(out, std::to_string(revision));
}

template <class Map, class WriteValue>
void append_map(std::string& out, const Map& map, WriteValue write_value) {
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out.append(", ");
    first = false;
    append_json_string_literal(out, key);
    out.append(": ");
    write_value(value);
  }
  out.push_back('}');
}

template <class Set>
void append_support_set(std::string& out, const Set& set) {
  out.push_back('{');
  bool first = true;
  for (const std::string& member : set) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string_literal(out, member);
    out.append(":1");
  }
  out.push_back('}');
}

void append_actor(std::string& out, const ChoiceActor& actor) {
  out.append("{\"revision\":");
  append_revision(out, actor.revision);
  out.append(",\"words\":{");
  // Features are ordered words first, so pairs arrive grouped by first word, next words ascending.
  bool first = true;
  auto feature = actor.features.begin();
  for (; feature != actor.features.end() && !feature->first.is_pair(); ++feature) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string_literal(out, feature->first.word);
    out.push_back(':');
    append_exact_dyadic(out, feature->second);
  }
  out.append("},\"pairs\":{");
  const std::string* group = nullptr;
  for (; feature != actor.features.end(); ++feature) {
    if (group == nullptr || *group != feature->first.word) {
      if (group != nullptr) out.append("},");
      group = &feature->first.word;
      append_json_string_literal(out, *group);
      out.append(":{");
    } else {
      out.push_back(',');
    }
    append_json_string_literal(out, *feature->first.next_word);
    out.push_back(':');
    append_exact_dyadic(out, feature->second);
  }
  if (group != nullptr) out.push_back('}');
  out.append("}}");
}

std::string choice_section(const ChoiceModel& choice) {
  std::string out;
  out.append("{\"featureContract\":\"tavn.choice.word-pair.v1\",\"modelRevision\":");
  append_revision(out, choice.model_revision);
  out.append(",\"actors\":{");
  bool first = true;
  for (const auto& [owner, actor] : choice.actors) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string_literal(out, owner);
    out.push_back(':');
    append_actor(out, actor);
  }
  out.append("},\"registeredReadings\":{");
  first = true;
  for (const auto& [word, readings] : choice.registered_readings) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string_literal(out, word);
    out.push_back(':');
    append_support_set(out, readings);
  }
  out.append("},\"rejectedCandidates\":");
  append_support_set(out, choice.rejected_candidates);
  out.append(",\"lastCommit\":");
  if (choice.last_commit) {
    out.append("{\"owner\":");
    append_json_string_literal(out, choice.last_commit->owner);
    out.append(",\"sequence\":");
    append_revision(out, choice.last_commit->sequence);
    out.push_back('}');
  } else {
    out.append("null");
  }
  out.push_back('}');
  return out;
}

}  // namespace

void append_json_string_literal(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

std::string write_json_string_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_json_string_literal(out, text);
  return out;
}

void append_exact_dyadic(std::string& out, const ExactDyadic& value) {
  if (sgn(value.units) == 0) {
    out.append(R"({"coefficient":"0","exponent":"0"})");
    return;
  }
  mp_bitcnt_t zeros = mpz_scan1(value.units.get_mpz_t(), 0);
  mpz_class coefficient;
  // Exact: the bits shifted out are zeros, so truncation keeps the sign and the value.
  mpz_tdiv_q_2exp(coefficient.get_mpz_t(), value.units.get_mpz_t(), zeros);
  out.append("{\"coefficient\":");
  append_json_string_literal(out, coefficient.get_str(10));
  out.append(",\"exponent\":");
  append_json_string_literal(out, std::to_string(static_cast<long>(zeros) - 1074));
  out.push_back('}');
}

std::string model_timestamp_text(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  std::int64_t seconds = floor<std::chrono::seconds>(now.time_since_epoch()).count();
  if (seconds < 0) seconds = 0;
  std::int64_t days = seconds / 86400;
  std::int64_t of_day = seconds % 86400;
  // Civil date from days since 1970-01-01, proleptic Gregorian, eras of 400 years from 0000-03-01.
  std::int64_t z = days + 719468;
  std::int64_t era = z / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, of_day / 3600, of_day / 60 % 60,
                     of_day % 60);
}

std::string write_user_model(const UserModel& model, const ModelClock& clock) {
  std::string out;
  out.reserve(256 + 32 * (model.unigrams.size() + model.bigrams.counts.size()));
  out.append("{\"v\": 2, \"lang\": ");
  append_json_string_literal(out, model.language);
  out.append(", \"ts\": \"");
  out.append(model_timestamp_text(clock()));
  out.append("\", \"n\": ");
  append_count(out, model.total);
  out.append(", \"uni\": ");
  append_map(out, model.unigrams, [&](double v) { append_count(out, v); });
  out.append(", \"bi\": ");
  append_map(out, model.bigrams.counts, [&](double v) { append_count(out, v); });
  out.append(", \"display\": ");
  append_map(out, model.display, [&](const std::string& v) { append_json_string_literal(out, v); });
  out.append(", \"zw\": {");
  bool first = true;
  for (const UserWordRow& row : model.user_words.rows) {
    if (!first) out.append(", ");
    first = false;
    append_json_string_literal(out, row.word);
    out.append(": {\"c\": {");
    bool first_code = true;
    for (const auto& [reading, count] : row.codes) {
      if (!first_code) out.append(", ");
      first_code = false;
      append_json_string_literal(out, reading);
      out.append(": ");
      append_count(out, count);
    }
    out.append("}, \"t\": ");
    append_count(out, row.timestamp);
    out.push_back('}');
  }
  out.append("}, \"choice\": ");
  out.append(choice_section(model.choice));
  out.push_back('}');
  return out;
}

std::string write_user_model(const UserModel& model) {
  return write_user_model(model, [] { return std::chrono::system_clock::now(); });
}

}  // namespace tavn
