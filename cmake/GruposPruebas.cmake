# Read by ctest before it runs: lists a test program's checks and registers
# them in groups, each group one process. Starting a test program (loader,
# Qt, the application object, the prepared databases) costs more than most
# checks, so one process per check spent most of the run starting programs.
# A group holds the checks of one suite and one engine (the part after the
# last "/" of a parameterised name), at most VELMORA_GRUPO_MAXIMO of them, so
# ctest still spreads the work over every core and a slow server suite does
# not hold the run at its end. Each group names its checks one by one: every
# check runs exactly once, whatever its suite or parameter is called.

set(VELMORA_GRUPO_MAXIMO 20)
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# velmora_grupos_pruebas(<program> <out file> <label> <working dir> <env>)
# Writes into <out file> the add_test and set_tests_properties calls of the
# program's groups. <env> is a ";"-list of VAR=value.
function(velmora_grupos_pruebas programa salida etiqueta directorio entorno)
  execute_process(COMMAND "${programa}" --gtest_list_tests
    WORKING_DIRECTORY "${directorio}"
    OUTPUT_VARIABLE lista ERROR_VARIABLE errores RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    # A program that cannot list its checks is one failing test, not a
    # silently empty run.
    file(WRITE "${salida}"
      "add_test([=[${etiqueta}.lista]=] \"${programa}\" --gtest_list_tests)\n"
      "set_tests_properties([=[${etiqueta}.lista]=] PROPERTIES LABELS [=[${etiqueta}]=]"
      " WORKING_DIRECTORY [=[${directorio}]=])\n")
    return()
  endif()
  # The printed parameters go first: a bracket in them would bend CMake's
  # list splitting.
  string(REGEX REPLACE "  *#[^\n]*" "" lista "${lista}")
  string(REPLACE ";" "\\;" lista "${lista}")
  string(REPLACE "\n" ";" lineas "${lista}")
  set(suite "")
  set(claves "")
  foreach(linea IN LISTS lineas)
    if(linea STREQUAL "")
      continue()
    endif()
    if(linea MATCHES "^  (.+)$")
      set(prueba "${CMAKE_MATCH_1}")
      set(clave "${suite}")
      # Engines apart; numbered cases of a table stay together.
      set(parametro "")
      if(prueba MATCHES "/([^/]+)$")
        set(parametro "${CMAKE_MATCH_1}")
      endif()
      if(parametro STREQUAL "" OR parametro MATCHES "^[0-9]+$")
        string(APPEND clave "*")
      else()
        string(APPEND clave "*/${parametro}")
      endif()
      string(MD5 id "${clave}")
      if(NOT DEFINED _n_${id})
        set(_n_${id} 0)
        set(_g_${id} 0)
        list(APPEND claves "${clave}")
      endif()
      if(_n_${id} EQUAL VELMORA_GRUPO_MAXIMO)
        math(EXPR _g_${id} "${_g_${id}} + 1")
        set(_n_${id} 0)
      endif()
      math(EXPR _n_${id} "${_n_${id}} + 1")
      set(g "${_g_${id}}")
      list(APPEND _l_${id}_${g} "${suite}${prueba}")
    elseif(linea MATCHES "^([^ ].*\\.)$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(texto "")
  foreach(clave IN LISTS claves)
    string(MD5 id "${clave}")
    foreach(g RANGE ${_g_${id}})
      set(nombre "${etiqueta}/${clave}")
      if(_g_${id} GREATER 0)
        math(EXPR numero "${g} + 1")
        string(APPEND nombre " #${numero}")
      endif()
      list(JOIN _l_${id}_${g} ":" filtro)
      string(APPEND texto
        "add_test([=[${nombre}]=] \"${programa}\" [=[--gtest_filter=${filtro}]=])\n"
        "set_tests_properties([=[${nombre}]=] PROPERTIES LABELS [=[${etiqueta}]=]"
        " WORKING_DIRECTORY [=[${directorio}]=] ENVIRONMENT \"${entorno}\" SKIP_RETURN_CODE 77)\n")
    endforeach()
  endforeach()
  file(WRITE "${salida}" "${texto}")
endfunction()
cmake_policy(POP)
