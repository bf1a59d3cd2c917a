# moc only reruns when a file it scanned before changes, so a new globbed
# header with Q_OBJECT would go unnoticed in an existing build. This source
# lists the target's files and changes whenever the list does.
function(velmora_lista_fuentes target outvar)
  string(JOIN "\n// " lista ${ARGN})
  set(f ${CMAKE_CURRENT_BINARY_DIR}/${target}_fuentes.cpp)
  file(CONFIGURE OUTPUT ${f} CONTENT "// Sources of ${target}:\n// ${lista}\n")
  set(${outvar} ${f} PARENT_SCOPE)
endfunction()

# velmora_cabeceras(<target> PUBLIC|PRIVATE|INTERFACE file...)
# Gives the target an include folder of its own in the build tree that holds
# a link to each of the given headers under its path in the sources
# (inc/velmora_data/data/cDatabase.h). Nothing else adds the source root to
# a search path, so `#include "data/cDatabase.h"` builds only in targets
# that link velmora_data: a library reaches the headers of the libraries it
# declares, and no others. The folder is laid anew at every configure, so a
# header moved elsewhere leaves no stale link behind.
function(velmora_cabeceras target alcance)
  set(inc ${CMAKE_BINARY_DIR}/inc/${target})
  file(REMOVE_RECURSE ${inc})
  file(MAKE_DIRECTORY ${inc})
  foreach(h IN LISTS ARGN)
    if(h MATCHES "\\.(h|inc)$")
      file(RELATIVE_PATH r ${CMAKE_SOURCE_DIR} ${h})
      get_filename_component(d ${inc}/${r} DIRECTORY)
      file(MAKE_DIRECTORY ${d})
      file(CREATE_LINK ${h} ${inc}/${r} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${alcance} ${inc})
endfunction()

# Files that only tests use: fixtures, stand-ins for a device, demos of the
# widgets. They build into the folder's test-support library, never into the
# library the programs link.
set(VELMORA_PRUEBA_REGEX "Prueba[^/]*\\.(h|cpp)$|/testdata/|_test\\.h$")

# velmora_subsystem(<name> [DEPS lib...] [TEST_DEPS lib...] [EXCLUDE regex]
#                   [PRUEBA regex])
# Builds the folder's sources (everything but *_test.cpp) as the library
# velmora_<name>, its test-only files (VELMORA_PRUEBA_REGEX, or PRUEBA) as
# velmora_<name>_prueba, and its *_test.cpp files as one test program linking
# the library, TEST_DEPS and the test-support libraries of everything it
# declares. EXCLUDE leaves out the files of a subfolder that builds a library
# of its own.
function(velmora_subsystem name)
  cmake_parse_arguments(ARG "" "EXCLUDE;PRUEBA" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(REMOVE_ITEM srcs ${tests})
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
    list(FILTER tests EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(FILTER srcs EXCLUDE REGEX "/demo/")
  set(prueba ${srcs})
  set(patron "${VELMORA_PRUEBA_REGEX}")
  if(ARG_PRUEBA)
    string(APPEND patron "|${ARG_PRUEBA}")
  endif()
  list(FILTER prueba INCLUDE REGEX "${patron}")
  list(FILTER srcs EXCLUDE REGEX "${patron}")
  set(lib velmora_${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_BIBLIOTECAS ${lib})
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    velmora_lista_fuentes(${lib} lista ${srcs})
    add_library(${lib} STATIC ${srcs} ${qrcs} ${lista})
    velmora_cabeceras(${lib} PUBLIC ${srcs})
    target_link_libraries(${lib} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${lib} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  else()
    # A folder still waiting for its first source.
    add_library(${lib} INTERFACE)
    velmora_cabeceras(${lib} INTERFACE ${srcs})
    target_link_libraries(${lib} INTERFACE ${ARG_DEPS})
  endif()
  if(NOT VELMORA_TESTS)
    return()
  endif()

  # Every library has a test-support library, empty or not, so a test program
  # can ask for those of everything it links.
  set(apoyo)
  foreach(d IN LISTS ARG_DEPS ARG_TEST_DEPS)
    if(d MATCHES "^velmora_")
      list(APPEND apoyo $<TARGET_NAME_IF_EXISTS:${d}_prueba>)
    endif()
  endforeach()
  set(pruebas ${lib}_prueba)
  set(cpps ${prueba})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${pruebas} STATIC ${prueba})
    velmora_cabeceras(${pruebas} PUBLIC ${prueba})
    target_link_libraries(${pruebas} PUBLIC ${lib} ${ARG_TEST_DEPS} ${apoyo} velmora_testsupport)
  else()
    add_library(${pruebas} INTERFACE)
    velmora_cabeceras(${pruebas} INTERFACE ${prueba})
    target_link_libraries(${pruebas} INTERFACE ${lib} ${ARG_TEST_DEPS} ${apoyo} velmora_testsupport)
  endif()

  if(tests)
    set(exe ${name}_tests)
    velmora_lista_fuentes(${exe} lista_tests ${tests})
    add_executable(${exe} ${tests} ${lista_tests})
    target_link_libraries(${exe} PRIVATE ${lib} ${pruebas} ${ARG_TEST_DEPS} velmora_testsupport GTest::gtest GTest::gmock)
    target_precompile_headers(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_SRC=${CMAKE_SOURCE_DIR};VELMORA_BIN=${VELMORA_OUT}")
  endif()
endfunction()
