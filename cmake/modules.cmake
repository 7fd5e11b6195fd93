# One static library per src/ folder. Sources are the folder's .cpp files (and those of the listed
# sub-folders); includes are rooted at src/ so that code writes #include "json/writer.hpp".
function(zv_module name)
  cmake_parse_arguments(M "" "" "DEPS;SUBDIRS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS M_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  if(sources)
    add_library(zv_${name} STATIC ${sources})
    target_include_directories(zv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zv_${name} PUBLIC ${M_DEPS} ${M_LIBS})
  else()
    add_library(zv_${name} INTERFACE)
    target_include_directories(zv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zv_${name} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()
endfunction()

# One GoogleTest executable per tests/ folder, made of its test_*.cpp files. DISPLAY runs it on a
# private X display and D-Bus session of its own (scripts/with-test-display).
function(zv_test_module name)
  cmake_parse_arguments(T "DISPLAY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(zv_${name}_tests ${sources})
  target_link_libraries(zv_${name}_tests PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(zv_${name}_tests PRIVATE
    ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZV_TESTDATA_DIR="${ZV_TESTDATA_DIR}"
    ZV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(T_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-test-display $<TARGET_FILE:zv_${name}_tests>)
  else()
    add_test(NAME ${name} COMMAND zv_${name}_tests)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
