// SPDX-License-Identifier: Apache-2.0
#pragma once
// A settings page with one row of every kind, its texts in Chinese, English or Uyghur, with
// Mongolian, Tibetan, CJK and Latin where rows show other scripts: what the picture tests and the
// painter's benchmark draw.
#include <string>
#include <string_view>
#include <vector>

#include "model/page_model.h"
#include "model/row_value.h"

namespace tavn::testdata {

struct SettingsGallery {
  std::vector<settings_model::SettingsPage> pages;  // a few navigation entries, the gallery last
  std::vector<settings_model::RowValue> values;     // of the gallery page's rows
  std::size_t gallery_page = 0;
};

// A row with the label, kind and sub text, every other field at its default.
settings_model::PageRow gallery_row(std::string_view id, std::string label, settings_model::RowKind kind,
                                    std::string sub = {});

// language: "zh", "en" or "ug".
SettingsGallery settings_gallery(std::string_view language);

}  // namespace tavn::testdata
