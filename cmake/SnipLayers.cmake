# snip_layer(NAME DIR [ROOMS room...] [DEPS dep...]): a static library of
# every .cpp in DIR and in each of its ROOMS (sub-folders of one service;
# folders with a library of their own are not rooms), that sees only what
# its layer may include (snip_layer_includes).
function(snip_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ROOMS;DEPS")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(room IN LISTS arg_ROOMS)
    if(NOT IS_DIRECTORY "${dir}/${room}")
      message(FATAL_ERROR "snip_layer(${name}): no room ${room} in ${dir}")
    endif()
    file(GLOB room_sources CONFIGURE_DEPENDS "${dir}/${room}/*.cpp")
    list(APPEND sources ${room_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  snip_layer_includes(${name})
  if(arg_DEPS)
    target_link_libraries(${name} ${scope} ${arg_DEPS})
  endif()
endfunction()

# snip_layer_includes(TARGET): TARGET, a library or program of the layer its
# folder belongs to, is built with that layer's include root alone
# (snip_layer_include_root), so the compiler refuses an include of anything
# its layer may not use. The root is the target's own: consumers see the
# headers through their own roots (tests, benches and fuzzers through the
# tree's root).
function(snip_layer_includes target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()  # nothing of its own is compiled
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
  snip_layer_of("${rel}/" layer)
  if(layer STREQUAL "")
    message(FATAL_ERROR "${target}: ${dir} is in no layer of cmake/LayerIncludes.cmake")
  endif()
  snip_layer_include_root("${layer}" root)
  target_include_directories(${target} PRIVATE "${root}")
  set_property(GLOBAL APPEND PROPERTY SNIP_LAYER_TARGETS "${target}=${layer}")
endfunction()
