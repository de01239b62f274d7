// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a cloud backup document carries of this installation. So far its "settings" member: the
// settings' backup form without the keys that belong to this device.
#include "ime_core/json/json.h"
#include "settings/settings.h"

namespace tavn {

// serialize_settings of the record (an empty object should it give anything else), without the
// device-local keys: the value of the document's "settings".
JsonValue backup_settings_member(const Settings& settings);

}  // namespace tavn
