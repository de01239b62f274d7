// SPDX-License-Identifier: Apache-2.0
#include "net/cloud_backup.h"

#include <vector>

#include "settings/settings_backup.h"

namespace tavn {

JsonValue backup_settings_member(const Settings& settings) {
  JsonValue form = serialize_settings(settings);
  if (!form.is_object()) {
    form = JsonValue();
    form.kind = JsonValue::Kind::Object;
  }
  std::erase_if(form.members, [](const JsonMember& member) { return is_device_local_setting(member.key); });
  return form;
}

}  // namespace tavn
