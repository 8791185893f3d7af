# The hardening Debian builds its packages with: fortified libc calls (they
# need optimisation), a stack protector, and relocations read-only and bound
# at start. Sanitizer builds keep their own instrumentation alone.
if(NOT SNIP_SANITIZE)
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
