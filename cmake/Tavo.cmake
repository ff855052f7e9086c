# Shared build rules for the subsystem libraries and their tests.

set(TAVO_WARNINGS -Wall -Wextra -Werror)

# The core's records library links no widgets: its precompiled header leaves them out.
set(TAVO_CORE_PCH_HEADERS
  <QtCore/QtCore>
  <QtSql/QtSql>
  <QtGui/QtGui>
  <vector>
  <memory>
  <functional>
)

# One precompiled header, built once with the core's windows library and reused everywhere else.
set(TAVO_PCH_HEADERS
  <QtCore/QtCore>
  <QtSql/QtSql>
  <QtWidgets/QtWidgets>
  <vector>
  <memory>
  <functional>
)

# tavo_library(<name> [DIRS dir...] [DEPENDS lib...] [LIBS extra...] [QT module...])
# Every .cpp/.h in the listed folders (default: the CMakeLists folder itself) belongs to the
# library; new files are picked up without editing CMake. DEPENDS names other tavo_ libraries;
# QT the Qt modules (default: those of the windows).
function(tavo_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPENDS;LIBS;QT" ${ARGN})
  if(NOT ARG_QT)
    set(ARG_QT Core Widgets Sql PrintSupport Network)
  endif()
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(_src)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND _src ${_s})
  endforeach()
  # Shared: a test program then links in about a second instead of pulling every archive in again,
  # which over some 150 test programs was a good part of a build on two cores. No export macro,
  # so every library and program compiles with the same definitions and shares one precompiled
  # header.
  add_library(tavo_${name} SHARED ${_src})
  set_target_properties(tavo_${name} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(tavo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(tavo_${name} PRIVATE ${TAVO_WARNINGS})
  foreach(m IN LISTS ARG_QT)
    target_link_libraries(tavo_${name} PUBLIC Qt6::${m})
  endforeach()
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(tavo_${name} PUBLIC tavo_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(tavo_${name} PUBLIC ${ARG_LIBS})
  endif()
  if(name STREQUAL "core")
    target_precompile_headers(tavo_core PRIVATE ${TAVO_CORE_PCH_HEADERS})
  elseif(name STREQUAL "core_ui")
    target_precompile_headers(tavo_core_ui PRIVATE ${TAVO_PCH_HEADERS})
  else()
    target_precompile_headers(tavo_${name} REUSE_FROM tavo_core_ui)
  endif()
endfunction()

# tavo_subsystem(<folder> DEPENDS lib... UI_DEPENDS lib...)
# A subsystem folder: its records library tavo_<folder> from the folder itself, and, when the
# folder has a ui/ subfolder, its windows library tavo_<folder>_ui on top of it.
function(tavo_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;UI_DEPENDS" ${ARGN})
  tavo_library(${name} DEPENDS ${ARG_DEPENDS})
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    tavo_library(${name}_ui DIRS ui DEPENDS ${name} ${ARG_UI_DEPENDS})
  endif()
endfunction()

# tavo_tests(<folder>)
# Each tests/<folder>/<module>_test.cpp becomes one executable, run once on SQLite and once on PostgreSQL.
function(tavo_tests folder)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  foreach(src IN LISTS _tests)
    get_filename_component(base ${src} NAME_WE)
    set(exe ${folder}_${base})
    add_executable(${exe} ${src})
    target_compile_options(${exe} PRIVATE ${TAVO_WARNINGS})
    target_link_libraries(${exe} PRIVATE tavo_testsupport Qt6::Test)
    target_precompile_headers(${exe} REUSE_FROM tavo_testsupport)
    # A test's moc output is included by its own source, so this file is all but empty; loading the
    # 300 MB precompiled header for it cost seconds per test.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${exe}_autogen/mocs_compilation.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    foreach(engine sqlite postgresql)
      add_test(NAME ${exe}_${engine} COMMAND ${exe})
      set_tests_properties(${exe}_${engine} PROPERTIES
        LABELS "${engine};${folder}"
        ENVIRONMENT "TAVO_TEST_ENGINE=${engine};QT_QPA_PLATFORM=offscreen"
        SKIP_REGULAR_EXPRESSION "TAVO-SKIP: no PostgreSQL server configured")
    endforeach()
    set_tests_properties(${exe}_postgresql PROPERTIES FIXTURES_REQUIRED tavo_pg_template
      ENVIRONMENT "TAVO_TEST_ENGINE=postgresql;QT_QPA_PLATFORM=offscreen;TAVO_PG_TEMPLATE=${TAVO_PG_TEMPLATE}")
  endforeach()
endfunction()
