// SPDX-License-Identifier: Apache-2.0
#pragma once
// Catalog texts with "{}" placeholders filled by data: each value takes the next placeholder of
// the catalog text, never one that an earlier value brought in (a device called "a{}b" stays as
// it is), and a value with no placeholder left follows after a space.
#include <initializer_list>
#include <string>
#include <string_view>

#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

std::string fill_in_order(std::string_view text, std::initializer_list<std::string_view> values);

// The catalog text of key filled in order with the values.
std::string ui_text_format(const UiTables& tables, std::string_view key, std::initializer_list<std::string_view> values);

}  // namespace tavn::settings_model
