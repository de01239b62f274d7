// SPDX-License-Identifier: Apache-2.0
#pragma once
// The decoders of the reply reader behind decode_response (message_codecs.h), one per record the
// service's replies carry. Each takes one buffered value of the reply over and returns the record
// or the first fault's whole text; nothing partly read survives a fault, and no fault here
// carries a position: only the reply's outer form has one.
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "ipc/messages.h"
#include "ipc/reply_record_walk.h"

namespace tavn {

// The records of the reply variants. Each reads the content of one reply of its variant: the
// members other than the tag, or the elements after it.
Result<Response> decode_input_language_reply(reply::ReplyContent content);
Result<Response> decode_voice_session_reply(reply::ReplyContent content);
Result<Response> decode_host_key_pending_reply(reply::ReplyContent content);
Result<Response> decode_key_batch_reply(reply::ReplyContent content);
Result<Response> decode_hello_ack_reply(reply::ReplyContent content);
Result<Response> decode_key_response_reply(reply::ReplyContent content);
Result<Response> decode_event_reply(reply::ReplyContent content);
Result<Response> decode_control_ack_reply(reply::ReplyContent content);
Result<Response> decode_control_result_reply(reply::ReplyContent content);
Result<Response> decode_ack_reply(reply::ReplyContent content);
Result<Response> decode_error_reply(reply::ReplyContent content);

// Each element a complete reply, tagged by "t" with the variant's name or index.
Result<std::vector<Response>> decode_response_list(JsonValue& value);
// Tagged by "e" with the variant's name or index.
Result<ServerEvent> decode_server_event(JsonValue& value);

Result<std::vector<PreservedKey>> decode_preserved_key_list(JsonValue& value);
Result<HostKey> decode_host_key(JsonValue& value);
Result<std::vector<Cand>> decode_cand_list(JsonValue& value);
Result<CommitTarget> decode_commit_target(JsonValue& value);
Result<ServiceStatus> decode_service_status(JsonValue& value);
Result<OfflineSnapshot> decode_offline_snapshot(JsonValue& value);
Result<std::vector<LangStatus>> decode_lang_status_list(JsonValue& value);
Result<DownloadProgress> decode_download_progress(JsonValue& value);

}  // namespace tavn
