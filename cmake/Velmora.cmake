# moc only reruns when a file it scanned before changes, so a new globbed
# header with Q_OBJECT would go unnoticed in an existing build. This source
# lists the target's files and changes whenever the list does.
function(velmora_lista_fuentes target outvar)
  string(JOIN "\n// " lista ${ARGN})
  set(f ${CMAKE_CURRENT_BINARY_DIR}/${target}_fuentes.cpp)
  file(CONFIGURE OUTPUT ${f} CONTENT "// Sources of ${target}:\n// ${lista}\n")
  set(${outvar} ${f} PARENT_SCOPE)
endfunction()

# velmora_subsystem(<name> [DEPS lib...] [EXCLUDE regex])
# Builds the folder's sources (everything but *_test.cpp) as the library
# velmora_<name>, and its *_test.cpp files as one test program. EXCLUDE
# leaves out the files of a subfolder that builds a library of its own.
function(velmora_subsystem name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(REMOVE_ITEM srcs ${tests})
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
    list(FILTER tests EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(FILTER srcs EXCLUDE REGEX "/testdata/|/demo/")
  set(lib velmora_${name})
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    velmora_lista_fuentes(${lib} lista ${srcs})
    add_library(${lib} STATIC ${srcs} ${qrcs} ${lista})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${lib} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  else()
    # A folder still waiting for its first source.
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE ${ARG_DEPS})
  endif()
  if(VELMORA_TESTS AND tests)
    set(exe ${name}_tests)
    velmora_lista_fuentes(${exe} lista_tests ${tests})
    add_executable(${exe} ${tests} ${lista_tests})
    target_link_libraries(${exe} PRIVATE ${lib} ${ARG_TEST_DEPS} velmora_testsupport GTest::gtest GTest::gmock)
    target_precompile_headers(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_SRC=${CMAKE_SOURCE_DIR};VELMORA_BIN=${VELMORA_OUT}")
  endif()
endfunction()

# Runs the checks whose names match filter again on a screen at twice the
# scale: the texts that fit at one scale must fit at the other.
function(velmora_prueba_escala2 exe filter)
  if(VELMORA_TESTS AND TARGET ${exe})
    add_test(NAME ${exe}_escala2 COMMAND ${exe} --gtest_filter=${filter}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${exe}_escala2 PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;VELMORA_SRC=${CMAKE_SOURCE_DIR};VELMORA_BIN=${VELMORA_OUT}")
  endif()
endfunction()
