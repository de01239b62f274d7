// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the module may be unloaded: no object it made is alive and no client holds a server
// lock. Objects count themselves in their constructors and destructors, on any thread.
#include "tip/com/hresult.h"

namespace tavn::tip {

void object_created();
void object_destroyed();
// IClassFactory::LockServer: TRUE adds a lock, FALSE takes one away; always S_OK.
com::HRESULT lock_server(bool lock);
// Both counts at 0 or below: an unbalanced unlock still counts as unlocked.
bool module_can_unload();
// DllCanUnloadNow: S_OK when the module can be unloaded, else S_FALSE.
com::HRESULT can_unload_now();

// The counts as they stand, for tests.
int live_object_count();
int server_lock_count();

// What each of the module's objects holds: one object counted for its life.
class CountedObject {
 public:
  CountedObject() { object_created(); }
  CountedObject(const CountedObject&) { object_created(); }
  CountedObject& operator=(const CountedObject&) = default;
  ~CountedObject() { object_destroyed(); }
};

}  // namespace tavn::tip
