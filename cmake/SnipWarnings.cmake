# Warnings for every target of the tree; -Werror where the preset asks.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
if(SNIP_WERROR)
  add_compile_options(-Werror)
endif()
