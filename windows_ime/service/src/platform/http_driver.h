// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one curl multi handle of an HTTP client, so that its calls from every thread share its
// connections, and the thread that drives it: a multi handle is not thread-safe, so only that
// thread touches it. The thread starts with the first transfer and ends with the driver.
#include <curl/curl.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavn {

class HttpDriver {
 public:
  struct Finish {
    CURLcode code = CURLE_OK;
    bool cancelled = false;
  };

  // At most idle_connections kept for reuse, and host_connections open to one host at a time.
  HttpDriver(long idle_connections, long host_connections);
  ~HttpDriver();
  HttpDriver(const HttpDriver&) = delete;
  HttpDriver& operator=(const HttpDriver&) = delete;

  // Runs easy to its end and waits for it. cancelled (may be empty) is polled on the driver
  // thread at least every 100 ms; once it answers true the transfer is dropped.
  Finish run(CURL* easy, const std::function<bool()>& cancelled);

 private:
  struct Job;
  void loop();
  void finish(Job& job, Finish how);  // with mutex_ held

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::condition_variable work_;
  std::vector<Job*> incoming_;  // guarded by mutex_
  bool stopping_ = false;       // guarded by mutex_
  std::thread thread_;
};

}  // namespace tavn
