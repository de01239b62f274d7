// SPDX-License-Identifier: Apache-2.0
// A screen reader opening the settings window's appearance page: the root made over a 60-node
// snapshot of that page's shape (navigation entries, the skin, backdrop and theme groups with all
// their options, its rows and the caption buttons), then the whole tree walked by Navigate with
// every node's name and bounds read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/choice_options.h"
#include "platform/window_system/accessibility.h"
#include "uia/uia_root.h"

namespace tavn {
namespace {

using settings_uia::AccessibleNode;

constexpr std::size_t kNodes = 60;

void add(std::vector<AccessibleNode>& nodes, std::string id, std::int32_t control_type) {
  const double top = 40.0 * static_cast<double>(nodes.size());
  nodes.push_back({id, "Name of " + id, "", "", {200, top, 760, 36}, control_type, false});
}

template <std::size_t N>
void add_group(std::vector<AccessibleNode>& nodes, std::string group, const std::array<std::string_view, N>& keys) {
  add(nodes, std::move(group), kUiaGroupControlTypeId);
  for (const std::string_view key : keys) add(nodes, std::string(key), kUiaRadioButtonControlTypeId);
}

std::vector<AccessibleNode> appearance_snapshot() {
  std::vector<AccessibleNode> nodes;
  for (int page = 0; page < 12; ++page) add(nodes, "section.page" + std::to_string(page), kUiaButtonControlTypeId);
  add_group(nodes, "skin", settings_model::kSkinKeys);
  add_group(nodes, "backdrop", settings_model::kBackdropKeys);
  add_group(nodes, "app_theme", settings_model::kAppThemeKeys);
  while (nodes.size() < kNodes - 3) add(nodes, "row." + std::to_string(nodes.size()), kUiaCheckBoxControlTypeId);
  for (const char* caption : {"window.minimize", "window.maximize", "window.close"}) {
    add(nodes, caption, kUiaButtonControlTypeId);
  }
  return nodes;
}

// Names and bounds of every node reached: the checksum keeps the reads.
double read_node(const AutomationProviderPtr& node) {
  const auto name = node->get_property_value(kUiaNamePropertyId);
  const auto bounds = node->bounding_rectangle();
  return static_cast<double>(std::get<std::string>(*name).size()) + bounds->top;
}

void BM_CreateRootAndWalkTheTree(benchmark::State& bench) {
  const std::vector<AccessibleNode> snapshot = appearance_snapshot();
  std::size_t visited = 0;
  for (auto _ : bench) {
    const auto root = settings_uia::create_uia_root(WindowHandle{0x1000}, "Tavn Type Settings", snapshot);
    double sum = 0;
    visited = 0;
    for (auto node = root->navigate(NavigateDirection::FirstChild); node;
         node = node->navigate(NavigateDirection::NextSibling)) {
      sum += read_node(node);
      ++visited;
      for (auto child = node->navigate(NavigateDirection::FirstChild); child;
           child = child->navigate(NavigateDirection::NextSibling)) {
        sum += read_node(child);
        ++visited;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  if (visited != kNodes) bench.SkipWithError("the walk missed nodes");
  bench.counters["nodes"] = static_cast<double>(visited);
}
BENCHMARK(BM_CreateRootAndWalkTheTree)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
