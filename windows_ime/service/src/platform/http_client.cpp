// SPDX-License-Identifier: Apache-2.0
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/http_driver.h"
#include "platform/http_extra_roots.h"
#include "platform/http_redirect.h"
#include "platform/http_url_rules.h"
#include "platform/tls_provider.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

// What becomes of the body of the answer being read, decided when it starts.
enum class BodyUse { Undecided, Redirect, StatusFailure, Keep, Stream, Stopped };

// One hop of a call, as the callbacks on the driver thread see it.
struct Reading {
  CURL* curl = nullptr;
  HttpResponse response;
  std::size_t limit = 0;
  HttpStreamSink* sink = nullptr;
  bool status_errors = false;
  const std::function<bool()>* cancelled = nullptr;
  // The body stall: how long the call may go without a body byte, when the last one came (the
  // call's start before the first), and the count it brought the body to.
  std::optional<Clock::duration> stall_limit;
  Clock::time_point last_byte = Clock::now();
  curl_off_t received = 0;
  bool stalled = false;
  BodyUse use = BodyUse::Undecided;
  char error[CURL_ERROR_SIZE] = {};
};

void decide(Reading& reading) {
  if (reading.use != BodyUse::Undecided) return;
  curl_easy_getinfo(reading.curl, CURLINFO_RESPONSE_CODE, &reading.response.status);
  const long status = reading.response.status;
  if (is_followed_redirect(status) && reading.response.header("location")) {
    reading.use = BodyUse::Redirect;
  } else if (reading.status_errors && status >= 400) {
    reading.use = BodyUse::StatusFailure;
  } else if (reading.sink != nullptr) {
    reading.use = reading.sink->on_head(status, reading.response.headers) ? BodyUse::Stream : BodyUse::Stopped;
  } else {
    reading.use = BodyUse::Keep;
  }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reading = static_cast<Reading*>(user);
  const std::size_t n = size * count;
  decide(*reading);
  switch (reading->use) {
    case BodyUse::Redirect:
    case BodyUse::StatusFailure: return n;  // read so that the connection can be reused; not kept
    case BodyUse::Stopped: return 0;
    case BodyUse::Stream:
      if (reading->sink->on_body(std::string_view(data, n))) return n;
      reading->use = BodyUse::Stopped;
      return 0;
    case BodyUse::Undecided:
    case BodyUse::Keep: break;
  }
  std::string& body = reading->response.body;
  if (body.size() + n > reading->limit) {
    body.append(data, reading->limit - body.size());
    reading->response.body_too_long = true;
    return 0;  // stops the transfer: what follows is not read
  }
  body.append(data, n);
  return n;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reading = static_cast<Reading*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // An interim answer's headers do not count.
    reading->response.headers.clear();
    return line.size();
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    reading->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return line.size();
}

// Whether the body has brought nothing for the stall limit; curl calls this at least about once a
// second also while nothing moves.
bool body_stalled(Reading& reading, curl_off_t received) {
  if (!reading.stall_limit) return false;
  const Clock::time_point now = Clock::now();
  if (received != reading.received) {
    reading.received = received;
    reading.last_byte = now;
    return false;
  }
  reading.stalled = now - reading.last_byte >= *reading.stall_limit;
  return reading.stalled;
}

int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* reading = static_cast<Reading*>(user);
  if (body_stalled(*reading, received)) return 1;
  return reading->cancelled != nullptr && (*reading->cancelled)() ? 1 : 0;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  bool add(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr) return false;
    list = next;
    return true;
  }
};

struct EasyFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

std::unexpected<HttpFailure> failure(std::string_view text, long status = 0) {
  return std::unexpected(HttpFailure{std::string(text), status});
}

// Whole seconds no shorter than age: curl takes no finer idle age; the pool's own check is finer.
long whole_seconds_up(std::chrono::milliseconds age) {
  return static_cast<long>(std::chrono::ceil<std::chrono::seconds>(age).count());
}

}  // namespace

bool same_header_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::string_view> header_value(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (same_header_name(key, name)) return std::string_view(value);
  }
  return std::nullopt;
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  const std::optional<std::string_view> value = header_value(headers, name);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// The driver and, per origin, when a call to it last ended: curl ages idle connections in whole
// seconds only, so an origin left idle for longer than the client's age gets a fresh connection.
struct HttpClient::Pool {
  struct Use {
    int running = 0;
    Clock::time_point last_end;
  };

  Pool(long idle, long per_host) : driver(idle, per_host) {}

  // Whether a call starting now to origin must not reuse an idle connection.
  bool begin(const std::string& origin, std::chrono::milliseconds age) {
    std::lock_guard lock(mutex);
    const auto [at, added] = uses.try_emplace(origin);
    const bool stale = !added && at->second.running == 0 && Clock::now() - at->second.last_end > age;
    ++at->second.running;
    return stale;
  }
  void end(const std::string& origin) {
    std::lock_guard lock(mutex);
    Use& use = uses[origin];
    --use.running;
    use.last_end = Clock::now();
  }

  HttpDriver driver;
  std::mutex mutex;
  std::map<std::string, Use> uses;
};

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), pool_(std::make_unique<Pool>(options_.idle_connections, options_.host_connections)) {
  install_tls_provider();
}

HttpClient::~HttpClient() = default;

HttpOutcome HttpClient::send(const HttpRequest& request) { return call(request, nullptr); }

HttpOutcome HttpClient::send_streamed(const HttpRequest& request, HttpStreamSink& sink) { return call(request, &sink); }

HttpOutcome HttpClient::call(const HttpRequest& request, HttpStreamSink* sink) {
  // Checked before anything is sent: an address or a header refused here is never connected to.
  if (request.header_fault) return failure(*request.header_fault);
  if (!allowed_url(request.url)) return failure(kUnsafeUrlText);
  const std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
  CURL* curl = easy.get();
  if (curl == nullptr) return failure("HTTP client unavailable");
  const Clock::time_point start = Clock::now();
  const std::string first_origin = url_origin(request.url).value_or(std::string());
  HttpRequest hop = request;
  for (long redirects = 0;; ++redirects) {
    curl_easy_reset(curl);
    Reading reading;
    reading.curl = curl;
    reading.limit = options_.body_limit;
    reading.sink = sink;
    reading.status_errors = options_.status_errors;
    reading.cancelled = request.cancelled ? &request.cancelled : nullptr;
    if (options_.body_stall_limit) reading.stall_limit = *options_.body_stall_limit;
    HeaderList headers;
    bool listed = true;
    for (const auto& [name, value] : hop.headers) {
      // "name:" with nothing after it would tell curl to leave the header out; "name;" sends it empty.
      listed = listed && headers.add(value.empty() ? name + ";" : name + ": " + value);
    }
    if (hop.range_from) listed = listed && headers.add("Range: bytes=" + std::to_string(*hop.range_from) + "-");
    // curl would otherwise announce "Expect: 100-continue" and wait for it on larger bodies.
    listed = listed && headers.add("Expect:");
    if (!listed) return failure("out of memory");

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reading.error);
    curl_easy_setopt(curl, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, so that every hop's address is checked.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options_.user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_limit.count()));
    curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, whole_seconds_up(options_.idle_connection_age));
    if (const std::optional<std::chrono::milliseconds> limit = options_.whole_call_limit) {
      const auto left = *limit - std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - start);
      if (left.count() <= 0) return failure("Operation timed out after " + std::to_string(limit->count()) + " milliseconds");
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    if (!options_.extra_roots.empty()) {
      curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_extra_roots);
      curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &options_.extra_roots);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reading);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reading);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &reading);
    if (hop.method == "GET") {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
      if (hop.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
      if (hop.method != "HEAD") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, hop.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
      } else {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      }
    }

    const std::string origin = url_origin(hop.url).value_or(std::string());
    if (pool_->begin(origin, options_.idle_connection_age)) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    const HttpDriver::Finish finish = pool_->driver.run(curl, request.cancelled);
    pool_->end(origin);

    if (reading.stalled) {
      return failure("Operation timed out: no data received for " + std::to_string(options_.body_stall_limit->count()) +
                     " seconds");
    }
    if (finish.cancelled || finish.code == CURLE_ABORTED_BY_CALLBACK) return failure(kCancelledText);
    const bool stopped_here = finish.code == CURLE_WRITE_ERROR &&
                              (reading.use == BodyUse::Stopped || reading.response.body_too_long);
    if (finish.code != CURLE_OK && !stopped_here) {
      return failure(without_url_query(reading.error[0] != '\0' ? reading.error : curl_easy_strerror(finish.code)));
    }
    decide(reading);
    if (reading.use == BodyUse::StatusFailure) {
      return failure("HTTP " + std::to_string(reading.response.status), reading.response.status);
    }
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (reading.use != BodyUse::Redirect || location == nullptr) return std::move(reading.response);
    if (redirects >= options_.max_redirects) {
      return failure("Maximum (" + std::to_string(options_.max_redirects) + ") redirects followed");
    }
    if (!allowed_url(location)) return failure(kUnsafeUrlText);
    hop = next_hop(hop, reading.response.status, location, first_origin);
  }
}

}  // namespace tavn
