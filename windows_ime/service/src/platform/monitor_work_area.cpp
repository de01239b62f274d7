#include "platform/monitor_work_area.h"

namespace tavn {
namespace {

class HeadlessMonitors final : public MonitorWorkAreas {
 public:
  std::optional<WorkArea> nearest_work_area(std::int32_t, std::int32_t) override { return std::nullopt; }
};

}  // namespace

std::shared_ptr<MonitorWorkAreas> process_monitor_work_areas() {
  static const std::shared_ptr<MonitorWorkAreas> monitors = std::make_shared<HeadlessMonitors>();
  return monitors;
}

}  // namespace tavn
