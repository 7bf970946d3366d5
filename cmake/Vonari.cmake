# Settings every target of the program shares.

# The program is ANSI in the GBK code page: UTF-8 sources, GBK literals.
# Windows 7 is the oldest system we run on.
set(VONARI_DEFINES WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800
    NTDDI_VERSION=0x06010000 NOMINMAX STRICT)
set(VONARI_CXX_FLAGS -finput-charset=UTF-8 -fexec-charset=GBK
    -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

function(vonari_target_defaults target)
  target_compile_definitions(${target} PRIVATE ${VONARI_DEFINES})
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${VONARI_CXX_FLAGS}>
    $<$<COMPILE_LANGUAGE:C>:-finput-charset=UTF-8 -fexec-charset=GBK -Wall>)
endfunction()

# The Windows libraries the framework and the program call.
set(VONARI_AFX_SYSTEM_LIBS user32 gdi32 gdiplus comctl32 comdlg32 ole32 oleaut32 uuid
    shell32 shlwapi advapi32 wininet msimg32 winmm ws2_32 iphlpapi rpcrt4 version
    CACHE INTERNAL "")

# Libraries other folders add to the program's code (set before src/).
set(VONARI_CORE_LIBS "" CACHE INTERNAL "")

# Everything is linked statically so the program folder is all a user needs.
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -static -static-libgcc -static-libstdc++")

# Test code is glue around the program's own libraries, which keep their
# full optimisation: lighter optimisation and line tables only build it in
# about two thirds of the time, and a crash still names its line.
set(VONARI_TEST_CXX_FLAGS -O1 -g1)
function(vonari_test_defaults target)
  vonari_target_defaults(${target})
  target_compile_definitions(${target} PRIVATE VONARI_TEST_BUILD=1)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VONARI_TEST_CXX_FLAGS}>)
endfunction()

# A test executable run under Wine through CTest.
function(vonari_add_test name)
  cmake_parse_arguments(T "GUI;PROGRAM" "TIMEOUT;DESKTOP;COST" "SOURCES;LIBS" ${ARGN})
  # The shared support pieces come from their library, compiled once.
  set(sources)
  set(support)
  foreach(source ${T_SOURCES})
    if(source MATCHES "(^|/)support/[^/]+\\.cpp$")
      set(support vonari_test_support)
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  vonari_test_defaults(${name})
  # afx for the shared main, which switches the test probe on.
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${support} afx vonari::gtest vonari::gmock)
  vonari_test_run(${name} ${name} TIMEOUT "${T_TIMEOUT}" DESKTOP "${T_DESKTOP}" COST "${T_COST}"
    GUI ${T_GUI} PROGRAM ${T_PROGRAM})
  if(T_PROGRAM)
    add_dependencies(${name} dist)
  endif()
endfunction()

# One CTest entry that runs a test executable under Wine; a suite may run as
# several entries, each with VONARI_TEST_PART as its gtest filter.
function(vonari_test_run name executable)
  cmake_parse_arguments(T "" "TIMEOUT;DESKTOP;COST;GUI;PROGRAM" "ENVIRONMENT" ${ARGN})
  add_test(NAME ${name} COMMAND ${executable} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # A failed test or a crash fails the run whatever the exit status says:
  # Wine has been seen to end a crashed test program with status 0.
  set(environment "VONARI_BUILD_DIR=${CMAKE_BINARY_DIR};VONARI_SOURCE_DIR=${CMAKE_SOURCE_DIR};VONARI_TIME_LIMIT=${T_TIMEOUT}")
  if(T_PROGRAM)
    set(program ${CMAKE_CURRENT_BINARY_DIR}/${executable}-program)
    vonari_test_program_folder(${program})
    list(APPEND environment "VONARI_PROGRAM_DIR=${program}")
  endif()
  list(APPEND environment ${T_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\];wine: Unhandled"
    ENVIRONMENT "${environment}")
  # A fresh tree has no timings yet: the longest suites say so, so that they
  # start first instead of last.
  if(T_COST)
    set_tests_properties(${name} PROPERTIES COST ${T_COST})
  endif()
  if(T_GUI)
    if(NOT T_DESKTOP)
      set(T_DESKTOP 0)
    endif()
    vonari_desktop_test(${name} ${T_DESKTOP})
  endif()
endfunction()

# A program folder of one test program's own (VONARI_PROGRAM_DIR): the shipped
# skins, faces and location database linked from the build's, its service
# settings, and SIP on loopback where the stand-ins listen. The databases and
# settings a suite writes stay there, so no suite sees another's, whatever
# order they run in.
function(vonari_test_program_folder dir)
  file(MAKE_DIRECTORY ${dir})
  foreach(part Skins Face mobile)
    file(CREATE_LINK ${CMAKE_BINARY_DIR}/dist/${part} ${dir}/${part} SYMBOLIC)
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/dist/service.ini ${dir}/service.ini COPYONLY)
  file(WRITE ${dir}/sipvn.ini "[sip]\r\nlocal_address=127.0.0.1\r\n")
endfunction()

# Tests that show windows share a display, its focus and its pointer: when two
# run at once, one's activation cancels the other's mouse capture and a click
# or drag is lost. They take turns on their desktop (scripts/wine-session.sh
# starts two, each with its own display, prefix and wineserver); the others
# run alongside on desktop 0's session.
function(vonari_desktop_test name desktop)
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK vonari_desktop_${desktop})
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "VONARI_DESKTOP=${desktop}")
endfunction()

# Service stand-ins of their own for some tests, on free ports: a CTest
# fixture that starts them in RUN_DIR before the tests and stops them after.
# The tests read the ports from RUN_DIR/ready.json (tests/support/StandIns).
#   vonari_standins_fixture(NAME fx RUN_DIR dir [ARGS standins.py options...] TESTS t1 t2...)
function(vonari_standins_fixture)
  cmake_parse_arguments(F "" "NAME;RUN_DIR" "ARGS;TESTS" ${ARGN})
  add_test(NAME ${F_NAME}_start
    COMMAND python3 ${CMAKE_SOURCE_DIR}/services/standins.py start --run-dir ${F_RUN_DIR} ${F_ARGS})
  add_test(NAME ${F_NAME}_stop
    COMMAND python3 ${CMAKE_SOURCE_DIR}/services/standins.py stop --run-dir ${F_RUN_DIR})
  set_tests_properties(${F_NAME}_start PROPERTIES FIXTURES_SETUP ${F_NAME})
  set_tests_properties(${F_NAME}_stop PROPERTIES FIXTURES_CLEANUP ${F_NAME})
  foreach(t ${F_TESTS})
    set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED ${F_NAME})
  endforeach()
endfunction()
