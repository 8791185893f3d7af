# Holds each layer's libraries and programs to what their layer reaches
# (cmake/LayerIncludes.cmake): with the include folders a target is built
# with, a header of every layer it reaches is found and a header of every
# other layer is not; and the compiler, given those folders, refuses to
# include one of the others.
#
#   cmake -DSNIP_SOURCE_DIR=<tree> -DROOTS=<file> -DCXX=<compiler> -P layer_reach.cmake
#
# ROOTS is written by the build: SNIP_REACH_TARGETS lists "target=layer",
# SNIP_REACH_DIRS_<target> the target's include folders.
cmake_minimum_required(VERSION 3.25)
include("${SNIP_SOURCE_DIR}/cmake/LayerIncludes.cmake")
include("${ROOTS}")
set(PROJECT_SOURCE_DIR "${SNIP_SOURCE_DIR}")

# A header that belongs to `layer` itself (not to a deeper one), or "".
function(probe_of layer out)
  file(GLOB_RECURSE headers RELATIVE "${SNIP_SOURCE_DIR}" "${SNIP_SOURCE_DIR}/${layer}/*.h")
  list(SORT headers)
  foreach(header IN LISTS headers)
    snip_layer_of("${header}" own)
    if(own STREQUAL layer)
      set(${out} "${header}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(found_in dirs header out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(dir IN LISTS dirs)
    if(EXISTS "${dir}/${header}")
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(wrong "")
foreach(entry IN LISTS SNIP_REACH_TARGETS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 target)
  list(GET parts 1 layer)
  set(dirs "${SNIP_REACH_DIRS_${target}}")
  snip_layer_reach("${layer}" reach)
  set(refused "")
  foreach(other IN LISTS SNIP_LAYERS)
    probe_of("${other}" probe)
    if(probe STREQUAL "")
      continue()
    endif()
    found_in("${dirs}" "${probe}" found)
    if(other IN_LIST reach AND NOT found)
      string(APPEND wrong "\n  ${target} (${layer}) cannot include ${probe}")
    elseif(NOT other IN_LIST reach AND found)
      string(APPEND wrong "\n  ${target} (${layer}) can include ${probe}")
    elseif(NOT found AND refused STREQUAL "")
      set(refused "${probe}")
    endif()
  endforeach()
  foreach(use IN LISTS reach)
    if(NOT use IN_LIST SNIP_LAYERS)
      found_in("${dirs}" "${use}" found)
      if(NOT found)
        string(APPEND wrong "\n  ${target} (${layer}) cannot include ${use}")
      endif()
    endif()
  endforeach()
  if(NOT refused STREQUAL "")
    set(flags "")
    foreach(dir IN LISTS dirs)
      list(APPEND flags "-I${dir}")
    endforeach()
    execute_process(
      COMMAND "${CXX}" -std=c++20 -fsyntax-only ${flags} -include "${refused}" -x c++ /dev/null
      WORKING_DIRECTORY "${SNIP_SOURCE_DIR}/cmake"
      RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    string(FIND "${err}" "${refused}: No such file" said)
    if(rc EQUAL 0 OR said EQUAL -1)
      string(APPEND wrong "\n  ${target} (${layer}): the compiler did not refuse ${refused}: ${err}")
    endif()
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "include folders that do not match the layers:${wrong}")
endif()
list(LENGTH SNIP_REACH_TARGETS n)
message(STATUS "${n} targets see what their layers reach, and only that")
