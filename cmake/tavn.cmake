# Test-data libraries from tools/ that every test program and benchmark links.
function(tavn_register_test_tool TARGET)
  set_property(GLOBAL APPEND PROPERTY TAVN_TEST_TOOLS ${TARGET})
endfunction()

function(tavn_test_tools OUT)
  get_property(_tools GLOBAL PROPERTY TAVN_TEST_TOOLS)
  set(${OUT} ${_tools} PARENT_SCOPE)
endfunction()

# One test program per folder of tests: every *_test.cpp under DIR, linked with LIBS and the tools.
function(tavn_add_test_dir NAME DIR)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${DIR}/*_test.cpp")
  if(NOT _sources)
    return()
  endif()
  tavn_test_tools(_tools)
  add_executable(${NAME} ${_sources})
  target_link_libraries(${NAME} PRIVATE ${ARGN} ${_tools} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60)
endfunction()

# One test program per module folder below DIR.
function(tavn_add_module_tests PREFIX DIR)
  file(GLOB _module_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${DIR}/*")
  foreach(_dir IN LISTS _module_dirs)
    if(IS_DIRECTORY "${_dir}")
      get_filename_component(_module "${_dir}" NAME)
      tavn_add_test_dir(${PREFIX}_${_module}_tests "${_dir}" ${ARGN})
    endif()
  endforeach()
endfunction()
