# snip_layer(NAME DIR [ROOMS room...] [DEPS dep...]): a static library of
# every .cpp in DIR and in each of its ROOMS (sub-folders of one service;
# folders with a library of their own are not rooms), with the tree's root
# on its include path.
function(snip_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ROOMS;DEPS")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(room IN LISTS arg_ROOMS)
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
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  if(arg_DEPS)
    target_link_libraries(${name} ${scope} ${arg_DEPS})
  endif()
endfunction()
