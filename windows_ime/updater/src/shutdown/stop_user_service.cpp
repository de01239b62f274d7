// SPDX-License-Identifier: Apache-2.0
#include "shutdown/stop_user_service.h"

#include <variant>

#include <fmt/format.h>

#include "shutdown/service_hold.h"

namespace tavn::updater {

namespace {

// Asks the service to exit over its own socket and then waits for the process behind that socket
// to end. The process is opened before anything is sent, the handshake has to be accepted before
// the shutdown request goes out, and the wait comes last. PipeConnection and ServiceHold give back
// the connection and the process on each way out.
Request updater_hello() {
  return request::Hello{24, "", "tavn_updater/1.1.99", Role::control, "tavn_updater.exe"};
}

bool accepted(const Response& reply) {
  // Null for a reply of another type, which therefore counts as a refusal.
  const auto* ack = std::get_if<response::HelloAck>(&reply);
  return ack != nullptr && ack->accepted;
}

}  // namespace

Result<void> stop_user_service(ServiceStopOs& os) {
  auto opened = os.open_service_pipe();
  if (!opened) {
    if (opened.error().kind == PipeOpenFailure::NotFound) return {};
    return fail(fmt::format("连接服务进程失败：{}", opened.error().text));
  }
  PipeConnection pipe(os, *opened);
  auto peer = os.pipe_peer(pipe.get());
  if (!peer) return fail(fmt::format("读取服务进程身份失败：{}", peer.error()));
  // Opened while the service still serves the connection, so the later wait is on this process and
  // not on an id looked up after it ended.
  auto process = os.open_process(peer->pid);
  if (!process) return fail(fmt::format("等待服务进程退出失败：{}", process.error()));
  ServiceHold hold(os);
  hold.pid = peer->pid;
  hold.process = *process;

  if (auto sent = os.write_request(pipe.get(), updater_hello()); !sent) {
    return fail(fmt::format("握手失败：{}", sent.error()));
  }
  auto reply = os.read_response(pipe.get());
  if (!reply) return fail(fmt::format("握手无应答：{}", reply.error()));
  if (!accepted(*reply)) return fail("服务端拒绝控制面握手（协议版本不符？）");

  if (auto sent = os.write_request(pipe.get(), request::Control{control_action::Shutdown{}}); !sent) {
    return fail(fmt::format("发送退出请求失败：{}", sent.error()));
  }
  // Whatever the service answers, it has been asked; only its end counts.
  if (auto answer = os.read_response(pipe.get()); !answer) return fail(fmt::format("退出无应答：{}", answer.error()));
  // Closed early so that the connection is not kept open during the wait of up to 15 s.
  pipe.close();

  auto ended = os.wait_process_end(*hold.process, kServiceExitLimit);
  if (!ended || !*ended) return fail("服务进程未在 15 秒内退出；安装尚未开始替换文件");
  return {};
}

Result<void> stop_user_service() {
  const auto os = make_system_service_stop_os();
  return stop_user_service(*os);
}

}  // namespace tavn::updater
