# vsc_library(name [WIDGETS] SOURCES ... LIBS ...)
#   A library of ours: warnings on, the source root on the include path.
function(vsc_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE vsc_warnings)
endfunction()

# vsc_app_executable(name SOURCES ... LIBS ...): a program installed into the program folder.
function(vsc_app_executable name)
  cmake_parse_arguments(A "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vsc_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VSC_APP_DIR})
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
endfunction()

# vsc_tool_executable(name SOURCES ... LIBS ...): a helper program outside the program folder.
function(vsc_tool_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vsc_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VSC_TOOLS_DIR})
endfunction()

# vsc_test(name [GUI] [X11] [OWN_DISPLAY] SOURCES ... LIBS ...)
#   A GoogleTest program. Tests are listed when ctest runs (not at build time), so a
#   test program may need a display or the program folder without breaking the build.
#   Without GUI the program runs a QCoreApplication; GUI gives it a QApplication on the
#   offscreen platform; X11 runs its windows on the xcb platform of the display that
#   scripts/test started (VSC_TEST_DISPLAY); its tests skip when there is none.
#   OWN_DISPLAY (implies X11): each run starts an Xvfb of its own instead, so that the
#   input focus and the keys it presses are not shared with tests running beside it.
function(vsc_test name)
  cmake_parse_arguments(A "GUI;X11;OWN_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  if(A_OWN_DISPLAY)
    set(A_X11 TRUE)
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_GUI OR A_X11)
    set(main vsc_test_main_gui)
  else()
    set(main vsc_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${main} vsc_test_support GTest::gtest GTest::gmock vsc_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "VSC_APP_DIR=${VSC_APP_DIR}" "VSC_TOOLS_DIR=${VSC_TOOLS_DIR}"
          "VSC_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts")
  if(A_OWN_DISPLAY)
    list(APPEND env "VSC_TEST_OWN_DISPLAY=1")
  endif()
  if(A_X11)
    list(APPEND env "VSC_TEST_X11=1")
    set(labels x11)
    # Tests on the one shared display take turns: the input focus, the pointer and the
    # stacking order belong to the whole display, so two tests at once would steal
    # each other's keys and clicks.
    # A test with a display of its own needs no turn.
    if(A_OWN_DISPLAY)
      set(serial)
    else()
      set(serial RESOURCE_LOCK vsc_x11_display)
    endif()
  else()
    set(labels unit)
    set(serial)
  endif()
  # PRE_TEST discovery passes the properties through two argument parsings and a
  # generated script, which split a list value into separate arguments (CMake 3.25):
  # escape the separators so ENVIRONMENT stays one list of variables.
  string(REPEAT "\\" 7 escape)
  string(REPLACE ";" "${escape};" env "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT 300 ${serial})
endfunction()
