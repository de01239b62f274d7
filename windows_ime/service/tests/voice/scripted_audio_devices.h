// SPDX-License-Identifier: Apache-2.0
#pragma once
// Capture devices for tests: per endpoint id a mix format, whether the system converts, a failure
// at any step, and the packets its stream hands out in order (then nothing, forever). What the
// capture thread did with them is kept for the test to read.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_capture.h"

namespace tavn::testdata {

// Every object handed to the capture code is a thin view of one shared ScriptedEndpoint, which
// holds both the script and the record. A lookup gives an endpoint handle, activate a client, and
// capture_stream a stream that takes packets from the front of the endpoint's queue. Since each of
// them holds the same shared_ptr, the record outlives them and the test can read it after the
// capture code has dropped everything. Nothing here locks, so a test reads or changes an endpoint
// only while no capture thread is using it.
struct ScriptedPacket {
  std::vector<std::uint8_t> bytes;
  std::uint32_t frames = 0;
  std::uint32_t flags = 0;
  bool size_fails = false;    // next_packet_size fails once
  bool buffer_fails = false;  // get_buffer fails once
};

// Steps that can be made to fail, with the failure's text.
struct ScriptedFailures {
  // An unset step succeeds. A set one fails on every call, unlike the packet flags, which clear
  // themselves after one failure.
  std::optional<std::string> activate, mix_format, convert, own_format, capture_stream, start;
  bool activate_gives_nothing = false;
};

struct ScriptedEndpoint {
  MixFormat mix{48'000, 2, 32, kWaveFormatIeeeFloat, {}};
  ScriptedFailures failures;
  std::deque<ScriptedPacket> packets;

  // Kept: what was asked of it.
  std::vector<bool> initialized_converting;
  // One entry per release_buffer call, in order, holding the frame count the caller passed.
  std::vector<std::uint32_t> released;
  std::size_t buffers_taken = 0;
  bool started = false;
  bool stopped = false;
};

class ScriptedAudioDevices final : public AudioDevices {
 public:
  std::map<std::string, std::shared_ptr<ScriptedEndpoint>> by_id;
  std::shared_ptr<ScriptedEndpoint> default_endpoint;  // none: "no default device"
  std::vector<std::string> asked_ids;
  bool asked_default = false;
  // What the device list gives, or its failure.
  Result<std::vector<CaptureEndpointInfo>> listed = std::vector<CaptureEndpointInfo>{};

  Result<std::vector<CaptureEndpointInfo>> active_capture_endpoints() override { return listed; }

  // Both lookups are defined at the end of the header because they build a ScriptedEndpointHandle,
  // which is declared only further down.
  Result<std::unique_ptr<AudioEndpoint>> endpoint_by_id(std::string_view id) override;
  Result<std::unique_ptr<AudioEndpoint>> default_capture_endpoint() override;
};

// The scripted set behind a handle of its own, for code that takes the devices over each time.
class ForwardingDevices final : public AudioDevices {
 public:
  // Destroying this handle leaves the scripted set alive, so asked_ids and asked_default add up
  // over several handles and stay readable.
  explicit ForwardingDevices(std::shared_ptr<ScriptedAudioDevices> devices) : devices_(std::move(devices)) {}
  Result<std::vector<CaptureEndpointInfo>> active_capture_endpoints() override {
    return devices_->active_capture_endpoints();
  }
  Result<std::unique_ptr<AudioEndpoint>> endpoint_by_id(std::string_view id) override {
    return devices_->endpoint_by_id(id);
  }
  Result<std::unique_ptr<AudioEndpoint>> default_capture_endpoint() override {
    return devices_->default_capture_endpoint();
  }

 private:
  std::shared_ptr<ScriptedAudioDevices> devices_;
};

namespace scripted_audio_detail {

class ScriptedStream final : public AudioCaptureStream {
 public:
  explicit ScriptedStream(std::shared_ptr<ScriptedEndpoint> endpoint) : endpoint_(std::move(endpoint)) {}

  Result<std::uint32_t> next_packet_size() override {
    // Zero means nothing is waiting; it is a success, not an error.
    if (endpoint_->packets.empty()) return 0u;
    ScriptedPacket& next = endpoint_->packets.front();
    // The flag is cleared on the packet still in the queue, so the next call gives this same
    // packet's size.
    if (next.size_fails) {
      next.size_fails = false;
      return fail("size failed");
    }
    // A packet scripted with 0 frames is announced as 1, since 0 would read as an empty queue and
    // the packet would never be fetched. get_buffer still hands it out with its real count of 0.
    return next.frames == 0 ? 1u : next.frames;
  }

  Result<AudioPacket> get_buffer() override {
    if (endpoint_->packets.empty()) return fail("no packet");
    ScriptedPacket& next = endpoint_->packets.front();
    // A failed fetch neither removes the packet nor counts in buffers_taken, so a retry gets the
    // same packet.
    if (next.buffer_fails) {
      next.buffer_fails = false;
      return fail("buffer failed");
    }
    // The packet moves into the stream before the pop because the returned AudioPacket only points
    // at the bytes. They stay valid until the next successful get_buffer or the stream's end.
    current_ = std::move(next);
    endpoint_->packets.pop_front();
    ++endpoint_->buffers_taken;
    // A packet without bytes gives a null data pointer while frames and flags stay as scripted, so
    // a test can script a packet that has frames but no data.
    return AudioPacket{current_.bytes.empty() ? nullptr : current_.bytes.data(), current_.frames, current_.flags};
  }

  Result<void> release_buffer(std::uint32_t frames) override {
    endpoint_->released.push_back(frames);
    return {};
  }

 private:
  std::shared_ptr<ScriptedEndpoint> endpoint_;
  ScriptedPacket current_;
};

class ScriptedClient final : public AudioClient {
 public:
  explicit ScriptedClient(std::shared_ptr<ScriptedEndpoint> endpoint) : endpoint_(std::move(endpoint)) {}

  Result<MixFormat> mix_format() override {
    if (endpoint_->failures.mix_format) return fail(*endpoint_->failures.mix_format);
    return endpoint_->mix;
  }
  Result<void> initialize(bool convert, const MixFormat&) override {
    // Recorded before the failure check, so refused attempts show too: a converting try that
    // fails, followed by one in the device's own format, leaves {true, false}.
    endpoint_->initialized_converting.push_back(convert);
    const auto& failure = convert ? endpoint_->failures.convert : endpoint_->failures.own_format;
    if (failure) return fail(*failure);
    return {};
  }
  Result<std::unique_ptr<AudioCaptureStream>> capture_stream() override {
    if (endpoint_->failures.capture_stream) return fail(*endpoint_->failures.capture_stream);
    return std::unique_ptr<AudioCaptureStream>(std::make_unique<ScriptedStream>(endpoint_));
  }
  Result<void> start() override {
    if (endpoint_->failures.start) return fail(*endpoint_->failures.start);
    // Set only when the start succeeds; a scripted failure leaves it false.
    endpoint_->started = true;
    return {};
  }
  Result<void> stop() override {
    endpoint_->stopped = true;
    return {};
  }

 private:
  std::shared_ptr<ScriptedEndpoint> endpoint_;
};

class ScriptedEndpointHandle final : public AudioEndpoint {
 public:
  explicit ScriptedEndpointHandle(std::shared_ptr<ScriptedEndpoint> endpoint) : endpoint_(std::move(endpoint)) {}
  Result<std::unique_ptr<AudioClient>> activate() override {
    if (endpoint_->failures.activate) return fail(*endpoint_->failures.activate);
    // A success holding a null client, which is a different case from an error. The activate
    // failure is checked first and wins if both are set.
    if (endpoint_->failures.activate_gives_nothing) return std::unique_ptr<AudioClient>();
    return std::unique_ptr<AudioClient>(std::make_unique<ScriptedClient>(endpoint_));
  }

 private:
  std::shared_ptr<ScriptedEndpoint> endpoint_;
};

}  // namespace scripted_audio_detail

inline Result<std::unique_ptr<AudioEndpoint>> ScriptedAudioDevices::endpoint_by_id(std::string_view id) {
  // Noted before the search, so an id that is not found is still on record.
  asked_ids.emplace_back(id);
  const auto found = by_id.find(std::string(id));
  if (found == by_id.end()) return fail("元素未找到。");
  // Two lookups of one id share the endpoint, so they draw from the same packet queue and add to
  // the same record.
  return std::unique_ptr<AudioEndpoint>(std::make_unique<scripted_audio_detail::ScriptedEndpointHandle>(found->second));
}

inline Result<std::unique_ptr<AudioEndpoint>> ScriptedAudioDevices::default_capture_endpoint() {
  asked_default = true;
  if (!default_endpoint) return fail("元素未找到。");
  return std::unique_ptr<AudioEndpoint>(std::make_unique<scripted_audio_detail::ScriptedEndpointHandle>(default_endpoint));
}

}  // namespace tavn::testdata
