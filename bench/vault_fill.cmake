# A vault of N items on disk, for snipvault_cli.sh.
add_executable(vault_fill ${CMAKE_CURRENT_LIST_DIR}/vault_fill.cpp)
target_link_libraries(vault_fill PRIVATE snip_store snip_headless snip_platform)
