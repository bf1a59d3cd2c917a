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

# velmora_unidad(<target> [SOLOS name...] FUENTES source...)
# Compiles the target's sources in batches of VELMORA_UNIDAD_LOTE, each batch
# one source that includes its files: the Qt and library headers are read
# once per batch instead of once per file, which is most of a cold build.
# CMake's own unity build writes absolute paths into the batches, which
# would make every checkout miss the compiler cache; these batches name their
# files relative to the batch, so a clone in another folder hits it.
function(velmora_unidad target)
  cmake_parse_arguments(ARG "" "" "SOLOS;FUENTES" ${ARGN})
  set(fuentes ${ARG_FUENTES})
  list(FILTER fuentes INCLUDE REGEX "\\.cpp$")
  list(SORT fuentes)
  # A file whose file-local names clash with another's builds alone: put
  # last in batches of its own.
  set(solos)
  foreach(f IN LISTS fuentes)
    get_filename_component(nombre ${f} NAME)
    if(nombre IN_LIST ARG_SOLOS)
      list(APPEND solos ${f})
    endif()
  endforeach()
  set(todas ${fuentes})
  if(solos)
    list(REMOVE_ITEM fuentes ${solos})
  endif()
  if(VELMORA_UNIDAD_LOTE LESS 2 OR NOT fuentes AND NOT solos)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_lotes)
  # Each batch starts with the common header the precompiled header would
  # have put first.
  file(RELATIVE_PATH comun ${dir} ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  set(cabecera "#include \"${comun}\"\n")
  set(lotes)
  set(texto ${cabecera})
  set(i 0)
  set(k 0)
  foreach(f IN LISTS fuentes)
    file(RELATIVE_PATH r ${dir} ${f})
    string(APPEND texto "#include \"${r}\"\n")
    math(EXPR i "${i} + 1")
    if(i EQUAL VELMORA_UNIDAD_LOTE)
      file(CONFIGURE OUTPUT ${dir}/lote${k}.cpp CONTENT "${texto}")
      list(APPEND lotes ${dir}/lote${k}.cpp)
      math(EXPR k "${k} + 1")
      set(i 0)
      set(texto ${cabecera})
    endif()
  endforeach()
  if(i GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/lote${k}.cpp CONTENT "${texto}")
    list(APPEND lotes ${dir}/lote${k}.cpp)
  endif()
  foreach(f IN LISTS solos)
    get_filename_component(nombre ${f} NAME_WE)
    file(RELATIVE_PATH r ${dir} ${f})
    file(CONFIGURE OUTPUT ${dir}/solo_${nombre}.cpp CONTENT "${cabecera}#include \"${r}\"\n")
    list(APPEND lotes ${dir}/solo_${nombre}.cpp)
  endforeach()
  # Still sources of the target (moc scans them, editors list them), but
  # compiled only through their batch.
  set_source_files_properties(${todas} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${lotes})
  # In a batch every source is an included file, where GCC warns of each
  # test fixture in an anonymous namespace as if it sat in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The precompiled header, only without batches: with them the common headers
# are read once per eight files already, while a precompiled header is one
# more compile per target, and CMake's names the header by absolute path,
# so a checkout in another folder would miss the compiler cache.
function(velmora_pch target)
  if(VELMORA_PCH OR VELMORA_UNIDAD_LOTE LESS 2)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  endif()
endfunction()

# The test programs' own sources (the checks, not the libraries they check)
# build unoptimised with line tables only: near half the compile time of
# -O1, the checks run as fast (their time is in the libraries), and every
# stack still names its file and line.
function(velmora_prueba_ligera target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O0;-g1>")
endfunction()

# Files that only tests use: fixtures, stand-ins for a device, demos of the
# widgets. They build into the folder's test-support library, never into the
# library the programs link.
set(VELMORA_PRUEBA_REGEX "Prueba[^/]*\\.(h|cpp)$|/testdata/|_test\\.h$")

# velmora_filtra(<list> INCLUDE|EXCLUDE regex)
# list(FILTER) on the paths below the current folder, each with a leading
# "/": the folders above it, where the checkout lies, never match (a clone in
# a folder named "ventanas" or "demo" would otherwise lose its sources).
function(velmora_filtra var modo regex)
  set(r)
  foreach(f IN LISTS ${var})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    if("/${rel}" MATCHES "${regex}")
      set(coincide TRUE)
    else()
      set(coincide FALSE)
    endif()
    if(modo STREQUAL "INCLUDE" AND coincide OR modo STREQUAL "EXCLUDE" AND NOT coincide)
      list(APPEND r ${f})
    endif()
  endforeach()
  set(${var} ${r} PARENT_SCOPE)
endfunction()

# velmora_subsystem(<name> [DEPS lib...] [TEST_DEPS lib...] [EXCLUDE regex]
#                   [PRUEBA regex] [SOLOS file...] [LECTORES file...])
# Builds the folder's sources (everything but *_test.cpp) as the library
# velmora_<name>, its test-only files (VELMORA_PRUEBA_REGEX, or PRUEBA) as
# velmora_<name>_prueba, and its *_test.cpp files as one test program linking
# the library, TEST_DEPS and the test-support libraries of everything it
# declares. EXCLUDE leaves out the files of a subfolder that builds a library
# of its own. SOLOS names the files that build outside the batches, because
# a name of theirs clashes with one of another file's (velmora_unidad).
# LECTORES names the test files of the readers of files from outside: with
# VELMORA_PRUEBAS_LECTORES on (the sanitizer run of the readers) the test
# program is built of those alone.
function(velmora_subsystem name)
  cmake_parse_arguments(ARG "" "EXCLUDE;PRUEBA" "DEPS;TEST_DEPS;SOLOS;LECTORES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(REMOVE_ITEM srcs ${tests})
  if(VELMORA_PRUEBAS_LECTORES AND ARG_LECTORES)
    list(TRANSFORM ARG_LECTORES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(tests ${ARG_LECTORES})
  endif()
  if(ARG_EXCLUDE)
    velmora_filtra(srcs EXCLUDE "${ARG_EXCLUDE}")
    velmora_filtra(tests EXCLUDE "${ARG_EXCLUDE}")
  endif()
  velmora_filtra(srcs EXCLUDE "/demo/")
  set(prueba ${srcs})
  set(patron "${VELMORA_PRUEBA_REGEX}")
  if(ARG_PRUEBA)
    string(APPEND patron "|${ARG_PRUEBA}")
  endif()
  velmora_filtra(prueba INCLUDE "${patron}")
  velmora_filtra(srcs EXCLUDE "${patron}")
  set(lib velmora_${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_BIBLIOTECAS ${lib})
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    velmora_lista_fuentes(${lib} lista ${srcs})
    add_library(${lib} STATIC ${srcs} ${qrcs} ${lista})
    velmora_cabeceras(${lib} PUBLIC ${srcs})
    target_link_libraries(${lib} PUBLIC ${ARG_DEPS})
    velmora_unidad(${lib} SOLOS ${ARG_SOLOS} FUENTES ${srcs})
    velmora_pch(${lib})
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
    velmora_unidad(${pruebas} SOLOS ${ARG_SOLOS} FUENTES ${prueba})
    velmora_pch(${pruebas})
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
    velmora_unidad(${exe} SOLOS ${ARG_SOLOS} FUENTES ${tests})
    velmora_pch(${exe})
    velmora_prueba_ligera(${exe})
    velmora_pruebas_agrupadas(${exe})
  endif()
endfunction()

# Registers the test program's checks with ctest in groups of one suite and
# engine, each group one process (cmake/GruposPruebas.cmake). The list is
# read again when ctest starts after the program was rebuilt.
function(velmora_pruebas_agrupadas exe)
  set(lista ${CMAKE_CURRENT_BINARY_DIR}/${exe}_grupos.cmake)
  set(entorno "QT_QPA_PLATFORM=offscreen;VELMORA_SRC=${CMAKE_SOURCE_DIR};VELMORA_BIN=${VELMORA_OUT};VELMORA_CODIGO_SALTADAS=77")
  set(incluir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_incluir.cmake)
  file(GENERATE OUTPUT ${incluir} CONTENT
"if(NOT EXISTS \"${lista}\" OR \"$<TARGET_FILE:${exe}>\" IS_NEWER_THAN \"${lista}\"
   OR \"${CMAKE_SOURCE_DIR}/cmake/GruposPruebas.cmake\" IS_NEWER_THAN \"${lista}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/GruposPruebas.cmake\")
  velmora_grupos_pruebas(\"$<TARGET_FILE:${exe}>\" \"${lista}\" ${exe} \"${CMAKE_BINARY_DIR}\" \"${entorno}\")
endif()
include(\"${lista}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${incluir})
endfunction()

# Runs the checks whose names match filter again on a screen at twice the
# scale: the texts that fit at one scale must fit at the other.
function(velmora_prueba_escala2 exe filter)
  if(VELMORA_TESTS AND TARGET ${exe})
    add_test(NAME ${exe}_escala2 COMMAND ${exe} --gtest_filter=${filter}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${exe}_escala2 PROPERTIES LABELS ${exe} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;VELMORA_SRC=${CMAKE_SOURCE_DIR};VELMORA_BIN=${VELMORA_OUT}")
  endif()
endfunction()
