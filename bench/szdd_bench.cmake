# The SZDD codec against libmspack's SZDD decompressor, side by side in one
# program (bench only: libmspack is a yardstick, not a dependency).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(MSPACK QUIET IMPORTED_TARGET libmspack)
endif()
if(MSPACK_FOUND)
  add_executable(szdd_bench ${CMAKE_CURRENT_LIST_DIR}/szdd_codec.cpp)
  target_link_libraries(szdd_bench PRIVATE snip_szdd PkgConfig::MSPACK)
endif()
