// SPDX-License-Identifier: Apache-2.0
#include "gfx/menu_metrics.h"

#include <array>
#include <mutex>
#include <optional>

#include "data_files/embedded_records.h"
#include "ime_core/base/embed_file.h"
#include "threads/panic.h"

#ifndef TAVN_MENU_METRICS_FILE
#error "TAVN_MENU_METRICS_FILE must name menu-metrics.json"
#endif

// Embeds the popup menus' metrics document and reads it into a MenuSpec. parse_menu_spec returns a
// fault to its caller, menu_metrics_or_stop turns it into a panic, and menu_spec runs that once
// and shares the record.
asm(TAVN_EMBED_FILE(tavn_menu_metrics, TAVN_MENU_METRICS_FILE));

extern "C" {
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_menu_metrics)
}

namespace tavn {
namespace {

// The same order as MenuSpec's members, which parse_menu_spec fills by position: entry 7 is
// checkColumn and lands in check_column. A new metric needs the same place in both and one more
// index there.
constexpr JsonRecordField kMenuMetricFields[] = {{"minimumWidth"}, {"rowHeight"},      {"padding"},
                                               {"gap"},          {"radius"},         {"rowRadius"},
                                               {"labelSize"},    {"checkColumn"},    {"horizontalInset"},
                                               {"separatorHeight"}};

}  // namespace

std::string_view embedded_menu_metrics_text() {
  return {tavn_menu_metrics_begin, static_cast<std::size_t>(tavn_menu_metrics_end - tavn_menu_metrics_begin)};
}

Result<MenuSpec> parse_menu_spec(std::string_view text) {
  auto root = parse_json(text);
  if (!root) return fail(embedded_parse_fault(root.error(), text));
  const auto v = EmbeddedRecordReader(text).floats(*root, kMenuMetricFields, "MenuSpec");
  if (!v) return std::unexpected(v.error());
  return MenuSpec{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5], (*v)[6], (*v)[7], (*v)[8], (*v)[9]};
}

MenuSpec menu_metrics_or_stop(std::string_view text) {
  auto parsed = parse_menu_spec(text);
  // panic must not return, since the dereference below needs a value.
  if (!parsed) panic(std::string(kMenuFaultPrefix) + parsed.error());
  return *parsed;
}

const MenuSpec& menu_spec() {
  static std::once_flag once;
  static std::optional<MenuSpec> metrics;
  // A defect panics out of the first call and leaves the value unmade, so every later use stops too.
  std::call_once(once, [] { metrics = menu_metrics_or_stop(embedded_menu_metrics_text()); });
  // The record is not written again after the guarded call, so the reference can be shared between
  // threads.
  return *metrics;
}

}  // namespace tavn
