#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Only platform folders talk to the OS. Lists every include of a POSIX/Linux system header and
# every environment lookup outside them, and fails when there is one; silent when clean.
#
# Scanned: the engine library (ime_core/src, ime_core/include), everything under windows_ime/, fuzz/,
# tools/ and testing/. Exempt: folders named "platform" under ime_core/ or windows_ime/ (the one
# door to the OS), unit tests (*/tests/) and benchmarks/, which drive the OS directly to test the
# platform layer (forked processes, pipes, rlimits). Standard C headers (errno.h, stdio.h,
# stdlib.h, ...) stay allowed.
set -euo pipefail
cd "$(dirname "$0")/.."

roots=()
for root in ime_core/src ime_core/include windows_ime tools testing fuzz; do
  [[ -d $root ]] && roots+=("$root")
done
[[ ${#roots[@]} -gt 0 ]] || exit 0

system_headers='unistd|fcntl|pthread|dirent|dlfcn|poll|signal|termios|pwd|grp|spawn|sched|semaphore|syslog'
system_headers+='|netdb|ifaddrs|libgen|glob|fnmatch|wordexp|ftw|mntent|execinfo|utime|utmp|aio|mqueue|sysexits'
system_headers+='|(sys|linux|asm|asm-generic|netinet|arpa|net|bits|gnu)/[A-Za-z0-9_/.-]+'
include_pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*<(${system_headers})\\.h>"
env_pattern='(^|[^A-Za-z0-9_])(getenv|secure_getenv|setenv|unsetenv|putenv|clearenv)[[:space:]]*\('

found=$(grep -rnE --include='*.cpp' --include='*.cc' --include='*.c' --include='*.h' --include='*.hpp' \
          --include='*.inc' -e "$include_pattern" -e "$env_pattern" "${roots[@]}" |
        awk '{
          file = $0; sub(/:.*/, "", file)
          text = $0; sub(/^[^:]*:[0-9]+:/, "", text)
          if (file ~ /(^|\/)tests\//) next
          if (file ~ /^(ime_core|windows_ime)\/(.*\/)?platform\//) next
          if (text ~ /^[ \t]*(\/\/|\/\*|\*)/) next
          print
        }') || true

if [[ -n $found ]]; then
  printf '%s\n' "$found"
  echo "check-os-calls: system headers and environment lookups belong in a platform folder" \
       "(ime_core/src/platform, ime_core/include/ime_core/platform, windows_ime/service/src/platform)" >&2
  exit 1
fi
