# The Windows build's tests run under Wine, in a prefix of the build's own
# (wine/prefix), made afresh once per ctest run by the fixture "wine.prefix".
# GoogleTest is built from Debian's googletest sources by the cross compiler,
# with the GTest:: names the Linux build's find_package gives.
#
# qiro_add_wine_test(<target> [<name>]) registers a Windows test program as
# one ctest test, run under Wine with no display.
#
# qiro_add_wine_cases(<group> <driver> <source> ARGUMENTS <argument>...
# [ENVIRONMENT <variable>=<value>...]) registers one ctest test <group>.<case>
# per row of <source>'s table kCases, read from there: `<driver> <case>
# <argument>...` in a Wine session of its own (session.sh).

set(QIRO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
# A 64-bit prefix, as most operators' PCs are, for the installer's test:
# made by the fixture "wine.prefix64", used with QIRO_WINE_ARCH=win64.
set(QIRO_WINE_PREFIX64 ${CMAKE_BINARY_DIR}/wine/prefix64)
set(QIRO_WINE_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})
# Every test program of this build, add_test(COMMAND <target>) included, runs
# through run.sh; it must be set before the first target is made.
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/bash ${QIRO_WINE_SCRIPTS}/run.sh ${QIRO_WINE_PREFIX})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

add_test(NAME wine.prefix COMMAND /bin/sh ${QIRO_WINE_SCRIPTS}/prefix.sh ${QIRO_WINE_PREFIX})
add_test(NAME wine.end COMMAND /bin/sh -c "WINEPREFIX='${QIRO_WINE_PREFIX}' wineserver -k; true")
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
set_tests_properties(wine.end PROPERTIES FIXTURES_CLEANUP wine_prefix)
add_test(NAME wine.prefix64 COMMAND /bin/sh ${QIRO_WINE_SCRIPTS}/prefix.sh ${QIRO_WINE_PREFIX64})
add_test(NAME wine.end64 COMMAND /bin/sh -c "WINEPREFIX='${QIRO_WINE_PREFIX64}' wineserver -k; true")
set_tests_properties(wine.prefix64 wine.end64 PROPERTIES ENVIRONMENT QIRO_WINE_ARCH=win64)
set_tests_properties(wine.prefix64 PROPERTIES FIXTURES_SETUP wine_prefix64 TIMEOUT 300)
set_tests_properties(wine.end64 PROPERTIES FIXTURES_CLEANUP wine_prefix64)

function(qiro_add_wine_test target)
  set(name ${ARGV1})
  if(NOT name)
    set(name ${target})
  endif()
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine)
endfunction()

function(qiro_add_wine_cases group driver source)
  cmake_parse_arguments(PARSE_ARGV 3 wine "" "" "ARGUMENTS;ENVIRONMENT")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  file(STRINGS ${source} rows REGEX "^    {\"[a-z_]+\", [A-Z][A-Za-z]+},$")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^    {\"([a-z_]+)\".*" "\\1" case "${row}")
    add_test(NAME ${group}.${case}
      COMMAND /bin/bash ${QIRO_WINE_SCRIPTS}/session.sh ${QIRO_WINE_PREFIX}
        $<TARGET_FILE:${driver}> ${case} ${wine_ARGUMENTS})
    set_tests_properties(${group}.${case} PROPERTIES
      FIXTURES_REQUIRED wine_prefix LABELS "wine;e2e" TIMEOUT 300)
    if(wine_ENVIRONMENT)
      set_tests_properties(${group}.${case} PROPERTIES ENVIRONMENT "${wine_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
