// SPDX-License-Identifier: Apache-2.0
#pragma once
// Strict reading of a user model file (versions 1 and 2) into a new UserModel.
#include <memory>
#include <optional>
#include <string_view>

#include "ime_core/json/json.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {

// The template gives the language (which the file must name), the attachment, the flags and the
// open-time tables; everything else comes from the text. The template is only read.
ModelResult<std::shared_ptr<const UserModel>> parse_user_model(const UserModel& model_template,
                                                               std::string_view text);

// An absent "zw" gives an empty table.
ModelResult<UserWordTable> parse_zw_rows(const JsonValue* zw);

// The model file's JSON: repeated keys, arrays and numbers beyond the binary64 range refused;
// nothing for every refused text, the reader reports no detail.
std::optional<JsonValue> parse_model_json_value(std::string_view text);

}  // namespace tavn
