// SPDX-License-Identifier: Apache-2.0
// tavn-decoder-stub: the script is the file named by the first path of the first request (an
// inspect). Each request line is appended to "<script>.requests" and answered by the script's
// next line, one step per request:
//   reply <text>   <text> and a line feed
//   bare <text>    <text> without a line feed, then exit
//   hex <hex>      those bytes and a line feed
//   long <n>       n spaces, then "{}" and a line feed
//   page <n>       n bytes into the request's "output" file, then "{}"
//   link <target>  a symbolic link to <target> at "output", then "{}"
//   slow <ms> <file>  after <ms> milliseconds a copy of <file> at "output", then "{}"
//   deaf <text>    standard input closed first, then <text>, then hang
//   exit           exit without a word
//   hang           wait for ever
// When the script runs out the stub exits.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/json/json.h"

namespace {

[[noreturn]] void hang() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void say(const std::string& bytes) {
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout.flush();
}

std::string from_hex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string member_text(const std::string& line, const char* key, bool first_item) {
  const auto request = tavn::parse_json(line);
  if (!request) return {};
  const tavn::JsonValue* value = request->find(key);
  if (value == nullptr) return {};
  if (first_item) return value->is_array() && !value->items.empty() ? value->items[0].text : std::string();
  return value->text;
}

}  // namespace

int main() {
  std::string line;
  if (!std::getline(std::cin, line)) return 0;
  const std::filesystem::path script_path = member_text(line, "paths", true);
  std::ifstream script_file(script_path);
  std::vector<std::string> script;
  for (std::string step; std::getline(script_file, step);) script.push_back(step);
  std::ofstream requests(script_path.string() + ".requests", std::ios::binary);

  std::size_t next = 0;
  do {
    requests << line << '\n' << std::flush;
    if (next == script.size()) return 0;
    const std::string step = script[next++];
    const std::size_t space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : step.substr(space + 1);
    if (verb == "reply") {
      say(argument + "\n");
    } else if (verb == "bare") {
      say(argument);
      return 0;
    } else if (verb == "hex") {
      say(from_hex(argument) + "\n");
    } else if (verb == "long") {
      say(std::string(std::stoull(argument), ' ') + "{}\n");
    } else if (verb == "page") {
      std::ofstream page(member_text(line, "output", false), std::ios::binary);
      const std::string bytes(std::stoull(argument), 'P');
      page.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      page.close();
      say("{}\n");
    } else if (verb == "slow") {
      const std::size_t gap = argument.find(' ');
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoull(argument.substr(0, gap))));
      std::filesystem::copy_file(argument.substr(gap + 1), member_text(line, "output", false),
                                 std::filesystem::copy_options::overwrite_existing);
      say("{}\n");
    } else if (verb == "link") {
      std::filesystem::create_symlink(argument, member_text(line, "output", false));
      say("{}\n");
    } else if (verb == "deaf") {
      std::fclose(stdin);
      say(argument + "\n");
      hang();
    } else if (verb == "exit") {
      return 0;
    } else if (verb == "hang") {
      hang();
    }
  } while (std::getline(std::cin, line));
  return 0;
}
