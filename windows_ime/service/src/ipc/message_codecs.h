// SPDX-License-Identifier: Apache-2.0
#pragma once
// Readers and writers of the message set, shared by the service (reads requests, writes
// responses), the settings program and the updater (write requests, read responses). The text
// input processor keeps a reader and writer of its own.
//
// Readers check form only. A request reader's failure names what is wrong and the member, for the
// log; the reply reader's faults are the texts its clients report. Writers put no whitespace.
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "ipc/messages.h"

namespace tavn {

// Reads one frame's payload: one JSON object with nothing but whitespace around it, nested fewer
// than 128 levels (the message itself is level 1).
Result<Request> decode_request(std::string_view payload);

// Why a request or action could not be written: one of its paths is no Unicode text.
inline constexpr std::string_view kInvalidPathText = "path contains invalid UTF-8 characters";

// Appends the request's text to `out`. Fails only for a Control request whose action cannot be
// written (kInvalidPathText); `out` is then left as it was, so that nothing is sent.
Result<void> serialize_request(const Request& request, std::string& out);

// Reads the value of a Control request's member "action".
Result<ControlAction> decode_control_action(const JsonValue& value);

// Appends the action's object to `out`; fails, leaving `out` as it was, for a path that is not
// valid Unicode.
Result<void> serialize_control_action(const ControlAction& action, std::string& out);

// Appends the response's text to `out`; every value of the types can be written.
void encode_response(const Response& response, std::string& out);

// Reads one response frame's payload: one JSON value, an object tagged by "t" (anywhere among its
// members) or an array whose first element is the tag, nested at most 127 levels. A fault is its
// whole text; those of the JSON text and of the tag end in " at line L column C" (C counting the
// bytes of that line read so far), those of the records inside carry no position.
Result<Response> decode_response(std::string_view payload);

// The message set's own notations, used by every writer of the set.
// A JSON string: quotation mark, backslash and characters below U+0020 escaped, every other
// character (solidus and U+007F too) as its UTF-8 bytes.
void append_message_string(std::string& out, std::string_view text);
// A score: shortest round-trip digits, positional for decimal exponents -5 to 15 ("1.0",
// "0.00001"), else exponent form ("1e-6", "1.5e+16"); not finite is null.
void append_message_f64(std::string& out, double value);

// The wire names of the alternatives, in declaration order.
std::string_view request_name(const Request& request);
std::string_view response_name(const Response& response);
std::string_view server_event_name(const ServerEvent& event);
std::string_view control_action_name(const ControlAction& action);

}  // namespace tavn
