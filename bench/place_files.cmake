# The floor under installing many small files: the ways of putting a file in
# place (place_files), with no logic layer.
add_executable(place_files ${CMAKE_CURRENT_LIST_DIR}/place_files.cpp)
