// SPDX-License-Identifier: Apache-2.0
// The records nested in replies, and the status and offline records of the control replies.
#include "ipc/reply_decoders.h"

namespace tavn {
namespace reply {

Fault read(JsonValue& value, CommitTarget& out) { return read_record(value, RecordTitle{{}, "CommitTarget"}, out); }
Fault read(JsonValue& value, HostKey& out) { return read_record(value, RecordTitle{{}, "HostKey"}, out); }
Fault read(JsonValue& value, Cand& out) { return read_record(value, RecordTitle{{}, "Cand"}, out); }
Fault read(JsonValue& value, PreservedKey& out) { return read_record(value, RecordTitle{{}, "PreservedKey"}, out); }
Fault read(JsonValue& value, ServiceStatus& out) { return read_record(value, RecordTitle{{}, "ServiceStatus"}, out); }
Fault read(JsonValue& value, DownloadProgress& out) {
  return read_record(value, RecordTitle{{}, "DownloadProgress"}, out);
}
Fault read(JsonValue& value, LangStatus& out) { return read_record(value, RecordTitle{{}, "LangStatus"}, out); }
Fault read(JsonValue& value, OfflineSnapshot& out) {
  return read_record(value, RecordTitle{{}, "OfflineSnapshot"}, out);
}

}  // namespace reply

Result<std::vector<PreservedKey>> decode_preserved_key_list(JsonValue& value) {
  return reply::decode_as<std::vector<PreservedKey>>(value);
}
Result<HostKey> decode_host_key(JsonValue& value) { return reply::decode_as<HostKey>(value); }
Result<std::vector<Cand>> decode_cand_list(JsonValue& value) { return reply::decode_as<std::vector<Cand>>(value); }
Result<CommitTarget> decode_commit_target(JsonValue& value) { return reply::decode_as<CommitTarget>(value); }
Result<ServiceStatus> decode_service_status(JsonValue& value) { return reply::decode_as<ServiceStatus>(value); }
Result<OfflineSnapshot> decode_offline_snapshot(JsonValue& value) { return reply::decode_as<OfflineSnapshot>(value); }
Result<std::vector<LangStatus>> decode_lang_status_list(JsonValue& value) {
  return reply::decode_as<std::vector<LangStatus>>(value);
}
Result<DownloadProgress> decode_download_progress(JsonValue& value) {
  return reply::decode_as<DownloadProgress>(value);
}

}  // namespace tavn
