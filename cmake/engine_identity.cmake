# SPDX-License-Identifier: Apache-2.0
# Writes the engine's build identity, a one-line JSON text, into a C++ source. Run at build time
# (cmake -P) by the rule in windows_ime/service/CMakeLists.txt, which reruns it only when one of
# its inputs changes. Inputs:
#   SOURCE_ROOT   the folder the listed sources are relative to
#   SOURCE_LIST   a file naming the engine core's sources, one relative path a line
#   COMPILER      the compiler binary
#   TARGET        the compiler's target triple
#   BUILD_FLAGS   the compile flags of the build
#   OUTPUT        the source to write (rewritten only when its text changes)

set(_engine_version "0.10.0")
set(_profile "release")
set(_features "default,native_pack_decode")

# The sources digest: every path in byte order with the digest of its bytes, so that a renamed,
# added, removed or changed file each gives another value.
file(STRINGS "${SOURCE_LIST}" _sources)
list(SORT _sources)
set(_source_manifest "")
foreach(_source IN LISTS _sources)
  file(SHA256 "${SOURCE_ROOT}/${_source}" _file_digest)
  string(APPEND _source_manifest "${_source}\n${_file_digest}\n")
endforeach()
string(SHA256 _source_sha256 "${_source_manifest}")

# The toolchain: the bytes of the compiler binary itself (through its links).
get_filename_component(_compiler "${COMPILER}" REALPATH)
file(SHA256 "${_compiler}" _toolchain_sha256)

# The build: what went into the compile besides the sources.
string(SHA256 _build_sha256
  "source=${_source_sha256}\ntoolchain=${_toolchain_sha256}\ntarget=${TARGET}\nflags=${BUILD_FLAGS}\n")

set(_json "{\"version\":\"${_engine_version}\",\"source_sha256\":\"${_source_sha256}\",\"build_sha256\":\"${_build_sha256}\",\"target\":\"${TARGET}\",\"profile\":\"${_profile}\",\"features\":\"${_features}\",\"toolchain_sha256\":\"${_toolchain_sha256}\"}")

set(_text "// Generated at build time from the engine core's sources, the compiler and the flags.
#include \"product/engine_identity.h\"

namespace tavn {

std::string_view engine_identity_json() {
  return R\"identity(${_json})identity\";
}

}  // namespace tavn
")

set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
