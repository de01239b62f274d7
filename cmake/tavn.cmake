# SPDX-License-Identifier: Apache-2.0
# Layers: a layer is a static library over some module folders; it sees the headers of its own
# modules and of the layers it is built on, nothing else, so an include that reaches up a layer does
# not compile. Each layer gets an include folder in the build tree holding links to its modules'
# header folders: the sources keep their one place and includers keep their include paths.
#   engine:  ime_core/src/<module> and ime_core/include/ime_core/<module>, included as
#            "ime_core/<module>/x.h"; the layer's links live in <build>/layers/<layer>/ime_core.
#   service: windows_ime/service/src/<module>, headers beside the sources, included as
#            "<module>/x.h"; the layer's links live in <build>/service_layers/<layer>.
# A module is in one layer; TAVN_<KIND>_LAYER_OF_<module> names it.
function(_tavn_layer KIND NAME)
  # APART: folders or single sources (below src/, without ".cpp") that another target builds, as
  # the window-system stand-in is a shared library of its own inside the platform module.
  cmake_parse_arguments(PARSE_ARGV 2 _layer "" "" "MODULES;ON;APART")
  set(_root "${CMAKE_CURRENT_SOURCE_DIR}")
  if(KIND STREQUAL "ENGINE")
    set(_include_dir "${CMAKE_BINARY_DIR}/layers/${NAME}")
    set(_link_dir "${_include_dir}/ime_core")
    set(_header_root "${_root}/include/ime_core")
  else()
    set(_include_dir "${CMAKE_BINARY_DIR}/service_layers/${NAME}")
    set(_link_dir "${_include_dir}")
    set(_header_root "${_root}/src")
  endif()
  file(REMOVE_RECURSE "${_include_dir}")
  file(MAKE_DIRECTORY "${_link_dir}")
  set(_sources)
  foreach(_module IN LISTS _layer_MODULES)
    get_property(_taken GLOBAL PROPERTY TAVN_${KIND}_LAYER_OF_${_module})
    if(_taken)
      message(FATAL_ERROR "module ${_module} is in two layers: ${_taken} and ${NAME}")
    endif()
    set_property(GLOBAL PROPERTY TAVN_${KIND}_LAYER_OF_${_module} ${NAME})
    if(NOT EXISTS "${_root}/src/${_module}" AND NOT EXISTS "${_header_root}/${_module}")
      message(FATAL_ERROR "layer ${NAME} names module ${_module}, which has no folder")
    endif()
    if(EXISTS "${_header_root}/${_module}")
      file(CREATE_LINK "${_header_root}/${_module}" "${_link_dir}/${_module}" SYMBOLIC)
    endif()
    file(GLOB_RECURSE _module_sources CONFIGURE_DEPENDS "${_root}/src/${_module}/*.cpp")
    foreach(_apart IN LISTS _layer_APART)
      list(FILTER _module_sources EXCLUDE REGEX "^${_root}/src/${_apart}(/|\\.cpp$)")
    endforeach()
    list(APPEND _sources ${_module_sources})
  endforeach()

  add_library(${NAME} STATIC ${_sources})
  target_include_directories(${NAME} PUBLIC "${_include_dir}")
  target_link_libraries(${NAME} PUBLIC ${_layer_ON})

  # The layers this one may use, itself included: what its tests may link.
  set(_reach ${NAME})
  foreach(_below IN LISTS _layer_ON)
    get_property(_below_reach GLOBAL PROPERTY TAVN_LAYER_REACH_${_below})
    list(APPEND _reach ${_below_reach})
  endforeach()
  list(REMOVE_DUPLICATES _reach)
  set_property(GLOBAL PROPERTY TAVN_LAYER_REACH_${NAME} ${_reach})
endfunction()

function(tavn_engine_layer NAME)
  _tavn_layer(ENGINE ${NAME} ${ARGN})
endfunction()

function(tavn_service_layer NAME)
  _tavn_layer(SERVICE ${NAME} ${ARGN})
endfunction()

# Fails the configuration when a module folder is in no layer. KIND: ENGINE (ime_core/src and
# ime_core/include/ime_core) or SERVICE (windows_ime/service/src); folders named after EXCEPT are
# program entries, in no layer.
function(_tavn_check_every_module_layered KIND)
  cmake_parse_arguments(PARSE_ARGV 1 _check "" "" "EXCEPT")
  set(_globs "${CMAKE_CURRENT_SOURCE_DIR}/src/*")
  if(KIND STREQUAL "ENGINE")
    list(APPEND _globs "${CMAKE_CURRENT_SOURCE_DIR}/include/ime_core/*")
  endif()
  file(GLOB _folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${_globs})
  foreach(_folder IN LISTS _folders)
    if(IS_DIRECTORY "${_folder}")
      get_filename_component(_module "${_folder}" NAME)
      if(_module IN_LIST _check_EXCEPT)
        continue()
      endif()
      get_property(_layer GLOBAL PROPERTY TAVN_${KIND}_LAYER_OF_${_module})
      if(NOT _layer)
        file(RELATIVE_PATH _list "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR "module ${_module} is in no layer: add it to a layer in ${_list}")
      endif()
    endif()
  endforeach()
endfunction()

function(tavn_check_every_module_layered)
  _tavn_check_every_module_layered(ENGINE)
endfunction()

function(tavn_check_every_service_module_layered)
  _tavn_check_every_module_layered(SERVICE ${ARGN})
endfunction()

# Test fixtures and test-data writers: a library that sits on one layer. A test program links the
# fixtures its own layer reaches, so a unit test of a low layer never pulls in a higher one.
function(tavn_register_test_fixture TARGET LAYER)
  set_property(GLOBAL APPEND PROPERTY TAVN_TEST_FIXTURES ${TARGET})
  set_property(GLOBAL PROPERTY TAVN_FIXTURE_LAYER_${TARGET} ${LAYER})
endfunction()

# The fixtures that sit on a layer LAYER reaches; every fixture when LAYER is empty.
function(tavn_fixtures_for OUT LAYER)
  get_property(_fixtures GLOBAL PROPERTY TAVN_TEST_FIXTURES)
  if(NOT LAYER)
    set(${OUT} ${_fixtures} PARENT_SCOPE)
    return()
  endif()
  get_property(_reach GLOBAL PROPERTY TAVN_LAYER_REACH_${LAYER})
  set(_kept)
  foreach(_fixture IN LISTS _fixtures)
    get_property(_on GLOBAL PROPERTY TAVN_FIXTURE_LAYER_${_fixture})
    if(_on IN_LIST _reach)
      list(APPEND _kept ${_fixture})
    endif()
  endforeach()
  set(${OUT} ${_kept} PARENT_SCOPE)
endfunction()

# One test program per folder of tests: every *_test.cpp under DIR, linked with LIBS and the
# fixtures LAYER reaches (every fixture when LAYER is empty).
function(tavn_add_test_dir NAME DIR LAYER)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${DIR}/*_test.cpp")
  if(NOT _sources)
    return()
  endif()
  tavn_fixtures_for(_fixtures "${LAYER}")
  add_executable(${NAME} ${_sources})
  target_link_libraries(${NAME} PRIVATE ${ARGN} ${_fixtures} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60)
endfunction()

# One test program per module folder below DIR, named <PREFIX>_<module>_tests. LAYERED (engine) or
# SERVICE_LAYERED: each links its module's layer and the fixtures that layer reaches; a folder of
# the service's tests that is no module (a program's tests) links LIBS and every fixture. Otherwise
# every folder links LIBS and every fixture.
function(tavn_add_module_tests PREFIX DIR)
  cmake_parse_arguments(PARSE_ARGV 2 _tests "LAYERED;SERVICE_LAYERED" "" "LIBS")
  file(GLOB _module_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${DIR}/*")
  foreach(_dir IN LISTS _module_dirs)
    if(NOT IS_DIRECTORY "${_dir}")
      continue()
    endif()
    get_filename_component(_module "${_dir}" NAME)
    set(_layer "")
    set(_libs ${_tests_LIBS})
    if(_tests_LAYERED OR _tests_SERVICE_LAYERED)
      if(_tests_LAYERED)
        get_property(_layer GLOBAL PROPERTY TAVN_ENGINE_LAYER_OF_${_module})
      else()
        get_property(_layer GLOBAL PROPERTY TAVN_SERVICE_LAYER_OF_${_module})
      endif()
      if(_layer)
        set(_libs ${_layer})
      elseif(_tests_LAYERED OR NOT _tests_LIBS)
        message(FATAL_ERROR "tests of ${_module}: no module of that name is in a layer")
      endif()
    endif()
    tavn_add_test_dir(${PREFIX}_${_module}_tests "${_dir}" "${_layer}" ${_libs})
  endforeach()
endfunction()
