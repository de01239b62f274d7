// SPDX-License-Identifier: Apache-2.0
#pragma once
// A settings.json object in which every one of the record's keys holds a value other than its
// default (already normal, so normalisation keeps it), with the record it reads as: a reader that
// drops or swaps a key shows in the difference.
#include <string>

#include "settings/settings.h"

namespace tavn::testdata {

// The object as the settings program would leave it: one key per line, in the record's order.
std::string full_settings_json();

// What full_settings_json reads as.
Settings full_settings_record();

}  // namespace tavn::testdata
