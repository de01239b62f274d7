// SPDX-License-Identifier: Apache-2.0
#include "platform/audio_capture.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <optional>
#include <string>
#include <vector>

#include "log/service_log.h"

namespace tavn {

namespace {

// Records sound through PulseAudio and lists the sources it can be recorded from. An endpoint is
// handed out only after a trial recording on its source has succeeded; its client opens the
// lasting connection in initialize, and the stream from capture_stream reads that same connection
// one period at a time. So initialize must succeed before capture_stream, and the client, which
// owns the connection, must outlive the stream. Listing takes another way, since the simple API
// cannot enumerate: a context on a main loop of its own.
constexpr const char* kClientName = "TavnType";
constexpr const char* kStreamName = "voice input";
// One packet is one period of this length, so a stop flag is seen within it.
constexpr std::uint32_t kPeriodMs = 10;
// How far a reader may fall behind before the server drops sound: 20 periods.
constexpr std::uint32_t kBufferMs = 200;
// What the simple API cannot ask a source for: the format it is read in when no conversion is asked.
const MixFormat kSourceFormat{48'000, 2, 16, kWaveFormatPcm, {}};

std::string pulse_error_text(int error) { return pa_strerror(error); }

struct StreamShape {
  pa_sample_spec samples{};
  std::uint32_t frame_bytes = 0;
  std::uint32_t period_frames = 0;
};

// The layout to record in: 16 kHz mono 16-bit when converting, where format is ignored and the
// server resamples, or else the caller's format. At 16 kHz a period is 160 frames of 2 bytes, 320
// bytes.
StreamShape stream_shape(bool convert, const MixFormat& format) {
  StreamShape out;
  if (convert) {
    out.samples = pa_sample_spec{PA_SAMPLE_S16LE, 16'000, 1};
    out.frame_bytes = 2;
  } else {
    const bool is_float = format.format_tag == kWaveFormatIeeeFloat;
    // The float tag is tested before the width, because float and integer samples can both have 32
    // bits. A width not named here is read as 16-bit.
    out.samples.format = is_float ? PA_SAMPLE_FLOAT32LE
                      : format.bits == 32 ? PA_SAMPLE_S32LE
                      : format.bits == 24 ? PA_SAMPLE_S24LE
                      : format.bits == 8  ? PA_SAMPLE_U8
                                          : PA_SAMPLE_S16LE;
    out.samples.rate = format.sample_rate;
    out.samples.channels = static_cast<std::uint8_t>(format.channels);
    out.frame_bytes = static_cast<std::uint32_t>(pa_frame_size(&out.samples));
  }
  // Whole frames, rounded down: 22050 Hz gives 220, and a rate below 100 Hz gives 0, which
  // initialize refuses.
  out.period_frames = out.samples.rate * kPeriodMs / 1000;
  return out;
}

// Opens a recording stream on source (none: the default one).
Result<pa_simple*> open_recording(const std::optional<std::string>& source, const StreamShape& stream) {
  pa_buffer_attr attributes{};
  // In bytes, not frames: 48 kHz stereo 16-bit gives 9600 frames of 4 bytes, 38400.
  attributes.maxlength = stream.samples.rate * kBufferMs / 1000 * stream.frame_bytes;
  // The value -1 leaves a field to the server; this one and the next two matter to playback only.
  attributes.tlength = static_cast<std::uint32_t>(-1);
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.minreq = static_cast<std::uint32_t>(-1);
  // The server hands over recorded sound in pieces of this size. Left to its default it could send
  // much larger ones, and a read would wait longer than a period.
  attributes.fragsize = stream.period_frames * stream.frame_bytes;
  int error = 0;
  pa_simple* simple = pa_simple_new(nullptr, kClientName, PA_STREAM_RECORD, source ? source->c_str() : nullptr,
                                    kStreamName, &stream.samples, nullptr, &attributes, &error);
  if (simple == nullptr) return fail(pulse_error_text(error));
  return simple;
}

// Borrows the connection and never frees it. The one buffer is reused, so a packet's bytes hold
// only until the next get_buffer.
class PulseStream final : public AudioCaptureStream {
 public:
  PulseStream(pa_simple* simple, StreamShape stream)
      : simple_(simple), stream_(stream), buffer_(std::size_t{stream.period_frames} * stream.frame_bytes) {}

  // Never 0, even when nothing has been recorded yet: the waiting is done in get_buffer.
  Result<std::uint32_t> next_packet_size() override { return stream_.period_frames; }

  Result<AudioPacket> get_buffer() override {
    int error = 0;
    // Blocks for one period: the packet is whatever the server recorded meanwhile.
    if (pa_simple_read(simple_, buffer_.data(), buffer_.size(), &error) < 0) return fail(pulse_error_text(error));
    return AudioPacket{buffer_.data(), stream_.period_frames, 0};
  }

  Result<void> release_buffer(std::uint32_t) override { return {}; }

 private:
  pa_simple* simple_;
  StreamShape stream_;
  std::vector<std::uint8_t> buffer_;
};

class PulseClient final : public AudioClient {
 public:
  explicit PulseClient(std::optional<std::string> source) : source_(std::move(source)) {}
  ~PulseClient() override {
    if (simple_ != nullptr) pa_simple_free(simple_);
  }

  Result<MixFormat> mix_format() override { return kSourceFormat; }

  Result<void> initialize(bool convert_to_pcm16k, const MixFormat& format) override {
    stream_ = stream_shape(convert_to_pcm16k, format);
    // Checked before the server is contacted. A period of 0 frames would make an empty read
    // buffer, and reads would no longer wait for sound.
    if (!pa_sample_spec_valid(&stream_.samples) || stream_.period_frames == 0) return fail(pulse_error_text(PA_ERR_INVALID));
    auto opened = open_recording(source_, stream_);
    if (!opened) return std::unexpected(std::move(opened.error()));
    simple_ = *opened;
    return {};
  }

  Result<std::unique_ptr<AudioCaptureStream>> capture_stream() override {
    if (simple_ == nullptr) return fail(pulse_error_text(PA_ERR_BADSTATE));
    return std::unique_ptr<AudioCaptureStream>(std::make_unique<PulseStream>(simple_, stream_));
  }

  // The server records from the stream's creation on.
  Result<void> start() override { return {}; }
  // Recording goes on after this; it ends when the destructor frees the connection.
  Result<void> stop() override { return {}; }

 private:
  std::optional<std::string> source_;
  StreamShape stream_;
  pa_simple* simple_ = nullptr;
};

class PulseEndpoint final : public AudioEndpoint {
 public:
  explicit PulseEndpoint(std::optional<std::string> source) : source_(std::move(source)) {}
  Result<std::unique_ptr<AudioClient>> activate() override {
    return std::unique_ptr<AudioClient>(std::make_unique<PulseClient>(source_));
  }

 private:
  std::optional<std::string> source_;
};

// The simple API finds out whether a source exists only by recording from it: a short probe.
Result<std::unique_ptr<AudioEndpoint>> probed_endpoint(std::optional<std::string> source) {
  // The empty format is not looked at when converting. With no source given, the endpoint keeps
  // none either, so the default is looked up afresh when its client opens.
  auto probe = open_recording(source, stream_shape(true, {}));
  if (!probe) return std::unexpected(std::move(probe.error()));
  pa_simple_free(*probe);
  return std::unique_ptr<AudioEndpoint>(std::make_unique<PulseEndpoint>(std::move(source)));
}

// What the server's source list gave so far.
struct SourceListing {
  std::vector<CaptureEndpointInfo> found;
  bool ended = false;
  int error = 0;  // a PA_ERR_ value once the listing failed
};

// Keeps a missing text apart from an empty one; a std::string must not be built from null.
std::optional<std::string> present_text(const char* text) {
  return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

// Called once per source with end 0, then once more without a source: end is positive after the
// last one, negative on failure. The texts in info live only during the call, so they are copied.
void take_source(pa_context* context, const pa_source_info* info, int end, void* data) {
  auto& listing = *static_cast<SourceListing*>(data);
  if (end != 0) {
    if (end < 0) listing.error = pa_context_errno(context);
    listing.ended = true;
    return;
  }
  // A monitor records what an output plays, not a microphone.
  if (info == nullptr || info->monitor_of_sink != PA_INVALID_INDEX) return;
  listing.found.push_back(CaptureEndpointInfo{present_text(info->name), present_text(info->description)});
}

// Runs the loop until the context is ready; the error is the server's reason it is not.
Result<void> await_ready(pa_mainloop* loop, pa_context* context) {
  // Each pass blocks until the loop has handled something, then looks at the state again, so no
  // state callback is needed.
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return {};
    if (!PA_CONTEXT_IS_GOOD(state)) return fail(pulse_error_text(pa_context_errno(context)));
    if (pa_mainloop_iterate(loop, 1, nullptr) < 0) return fail(pulse_error_text(pa_context_errno(context)));
  }
}

Result<std::vector<CaptureEndpointInfo>> list_sources(pa_mainloop* loop, pa_context* context) {
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
    return fail(pulse_error_text(pa_context_errno(context)));
  }
  if (auto ready = await_ready(loop, context); !ready) return std::unexpected(std::move(ready.error()));
  SourceListing listing;
  pa_operation* operation = pa_context_get_source_info_list(context, take_source, &listing);
  if (operation == nullptr) return fail(pulse_error_text(pa_context_errno(context)));
  // take_source runs inside these iterations, on this thread, which is why listing can be a local
  // without a lock. A negative result means the loop itself broke, and ended then stays false.
  while (!listing.ended && pa_mainloop_iterate(loop, 1, nullptr) >= 0) {
  }
  pa_operation_unref(operation);
  pa_context_disconnect(context);
  if (!listing.ended) return fail(pulse_error_text(pa_context_errno(context)));
  if (listing.error != 0) return fail(pulse_error_text(listing.error));
  return std::move(listing.found);
}

class PulseDevices final : public AudioDevices {
 public:
  // A main loop and context of its own for each listing, so that no other thread is involved.
  Result<std::vector<CaptureEndpointInfo>> active_capture_endpoints() override {
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return fail(pulse_error_text(PA_ERR_INTERNAL));
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    // This error is what the caller gets when no context could be made.
    Result<std::vector<CaptureEndpointInfo>> sources = fail(pulse_error_text(PA_ERR_INTERNAL));
    if (context != nullptr) {
      sources = list_sources(loop, context);
      // The context uses the loop's API, so it must be let go before the loop is freed.
      pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return sources;
  }
  Result<std::unique_ptr<AudioEndpoint>> endpoint_by_id(std::string_view id) override {
    return probed_endpoint(std::string(id));
  }
  Result<std::unique_ptr<AudioEndpoint>> default_capture_endpoint() override { return probed_endpoint(std::nullopt); }
};

}  // namespace

std::unique_ptr<AudioDevices> system_audio_devices() { return std::make_unique<PulseDevices>(); }

void report_capture_failure(std::string_view text) { report_error(text); }

}  // namespace tavn
