# A plain full-screen Qt gradient, the yardstick of backdrop_start.sh.
if(TARGET snip_qt)
  add_executable(gradient_start ${CMAKE_CURRENT_LIST_DIR}/gradient_start.cpp)
  target_link_libraries(gradient_start PRIVATE Qt6::Widgets)
endif()
