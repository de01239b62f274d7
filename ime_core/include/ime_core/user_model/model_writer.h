// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one-line JSON text of a user model file (always version 2), in its fixed layout.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "ime_core/user_model/user_model.h"

namespace tavn {

// The clock read for "ts"; tests pass a fixed one.
using ModelClock = std::function<std::chrono::system_clock::time_point()>;

std::string write_user_model(const UserModel& model, const ModelClock& clock);
std::string write_user_model(const UserModel& model);

// "YYYY-MM-DD hh:mm:ss" in UTC, whole seconds rounded down; a time before 1970 gives the epoch.
std::string model_timestamp_text(std::chrono::system_clock::time_point now);

// The engine's JSON string quoting: \" \\ \t \n \r, \u00xx (lower case) for the other
// characters below U+0020, everything else unchanged.
std::string write_json_string_literal(std::string_view text);
void append_json_string_literal(std::string& out, std::string_view text);

// The canonical {"coefficient":..,"exponent":..} text of an exact weight.
void append_exact_dyadic(std::string& out, const ExactDyadic& value);

}  // namespace tavn
