# One static library per src/ folder. Sources are the folder's .cpp files (and those of the listed
# sub-folders) but those listed under EXCLUDE, which the folder builds otherwise; includes are rooted
# at src/ so that code writes #include "json/writer.hpp".
function(zv_module name)
  cmake_parse_arguments(M "" "" "DEPS;SUBDIRS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS M_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  foreach(excluded IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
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

# How long a test waits for one sign of progress before it calls the run hung, shared by the C++
# tests, CTest and the front-end tests. A test program runs many such waits one after another, so its
# own limit is a multiple: it ends only a run hung where no wait guards it.
file(READ ${PROJECT_SOURCE_DIR}/tests/hang_guard.json zv_hang_guard)
string(JSON ZV_HANG_GUARD_MINUTES GET "${zv_hang_guard}" minutes)
math(EXPR ZV_TEST_PROGRAM_TIMEOUT "${ZV_HANG_GUARD_MINUTES} * 60 * 12")

# What CTest knows of a test: its limit, its environment, and how many processors it keeps busy, so
# that `ctest -j N` never runs more at once than N processors hold. A test that runs programs of its
# own beside it (a display, a browser, a back end, an office suite) keeps 2 or more busy. COST, about
# how many seconds it runs, lets a first run (a clean clone has no timings yet) start the long tests
# first rather than last. The sanitizers stop at the first fault; text recognition keeps to
# one thread, as several test programs recognise at once and each engine would otherwise start a
# thread per core.
function(zv_test_properties name)
  cmake_parse_arguments(P "" "PROCESSORS;COST" "ENVIRONMENT;PROPERTIES" ${ARGN})
  if(NOT P_PROCESSORS)
    set(P_PROCESSORS 1)
  endif()
  if(NOT P_COST)
    set(P_COST 0)
  endif()
  set(environment
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp
    OMP_THREAD_LIMIT=1
    ${P_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ZV_TEST_PROGRAM_TIMEOUT} PROCESSORS ${P_PROCESSORS}
    COST ${P_COST} ENVIRONMENT "${environment}" ${P_PROPERTIES})
endfunction()

# One GoogleTest executable per tests/ folder, made of its test_*.cpp files. DISPLAY runs it on a
# private X display and D-Bus session of its own (scripts/with-test-display), which keeps a second
# processor busy unless PROCESSORS says otherwise. PROCESSORS and COST are as for zv_test_properties.
function(zv_test_module name)
  cmake_parse_arguments(T "DISPLAY" "PROCESSORS;COST" "DEPS" ${ARGN})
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
    if(NOT T_PROCESSORS)
      set(T_PROCESSORS 2)
    endif()
  else()
    add_test(NAME ${name} COMMAND zv_${name}_tests)
  endif()
  zv_test_properties(${name} PROCESSORS "${T_PROCESSORS}" COST "${T_COST}")
endfunction()
