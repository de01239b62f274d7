// SPDX-License-Identifier: Apache-2.0
#include "platform/program_spawn.h"

#include <mutex>

#include "platform/process_launch.h"

namespace tavn::tip {

namespace {

struct SpawnerSlot {
  std::mutex mutex;
  ProgramSpawner spawner;
};

SpawnerSlot& spawner_slot() {
  static SpawnerSlot slot;
  return slot;
}

}  // namespace

bool spawn_program(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  ProgramSpawner spawner;
  {
    SpawnerSlot& slot = spawner_slot();
    std::lock_guard guard(slot.mutex);
    spawner = slot.spawner;
  }
  if (spawner) return spawner(arguments);
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  return launch_detached(arguments.front(), rest).has_value();
}

void set_program_spawner(ProgramSpawner spawner) {
  SpawnerSlot& slot = spawner_slot();
  std::lock_guard guard(slot.mutex);
  slot.spawner = std::move(spawner);
}

}  // namespace tavn::tip
