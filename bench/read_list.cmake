# The read dialog's list of subjects on Qt's offscreen platform (needs the Qt
# backend, so it is not one of the logic benches).
if(TARGET snip_qt)
  add_executable(read_list_bench ${CMAKE_CURRENT_LIST_DIR}/read_list.cpp)
  target_link_libraries(read_list_bench PRIVATE snip_qt snip_store snip_headless snip_resources_utility
                        benchmark::benchmark)
endif()
