# Reproducible builds: the same sources make the same bytes whatever the
# folder they are built in and whenever they are built.
#
# SNIP_SOURCE_DATE_EPOCH is the one time every date of the build comes from:
# SOURCE_DATE_EPOCH when the environment sets it, else the date of the last
# commit, else nothing (dates are then the wall clock's). The build hands it
# to mkinstall and to the sample data file through snip_source_date_env.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(SNIP_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(SNIP_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE SNIP_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_rc ERROR_QUIET)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir
      OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT git_rc EQUAL 0)
      set(SNIP_SOURCE_DATE_EPOCH "")
    elseif(EXISTS "${git_dir}/logs/HEAD")
      # A new commit configures again, so the epoch follows it.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()
if(NOT SNIP_SOURCE_DATE_EPOCH STREQUAL "" AND NOT SNIP_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${SNIP_SOURCE_DATE_EPOCH}' is not a count of seconds")
endif()
if(SNIP_SOURCE_DATE_EPOCH STREQUAL "")
  message(STATUS "No SOURCE_DATE_EPOCH and no commit: dates come from the clock")
  set(snip_source_date_env "")
else()
  set(snip_source_date_env ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SNIP_SOURCE_DATE_EPOCH} TZ=UTC)
endif()

# No build folder or source folder in any binary: paths in debug
# information and in __FILE__ begin with "." instead (the build folder's
# map comes last, so it wins for a build folder inside the sources).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
