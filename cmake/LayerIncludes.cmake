# The layers of the tree and what each may include. Every library is built
# with the tree's root on its include path (includes are written from the
# root: "store/item_store.h"), so the compiler alone would let any file
# include any other; this check reads every `#include "..."` of the layers'
# .cpp and .h files and refuses one that names a file of a layer not listed
# for it. It runs when the build is configured (a refused include stops the
# configure) and as the test `layer_includes`, for an edit made since.
#
#   cmake -DSNIP_SOURCE_DIR=<tree> -P cmake/LayerIncludes.cmake
#
# A layer is a folder; a file belongs to the deepest layer that holds it.
# The programs' folders (apps/) compose a run and may use every library.
set(SNIP_LAYERS
    platform platform/szdd platform/posix platform/headless platform/qt resources store shell script installer
    tools/mkinstall apps/snipvault apps/install)
# What each layer may include besides itself: layers, or single files.
set(SNIP_LAYER_USES_platform)
set(SNIP_LAYER_USES_platform/posix platform)
set(SNIP_LAYER_USES_platform/szdd platform)
set(SNIP_LAYER_USES_platform/headless platform)
set(SNIP_LAYER_USES_platform/qt platform)
set(SNIP_LAYER_USES_resources platform)
set(SNIP_LAYER_USES_store platform)
set(SNIP_LAYER_USES_shell store platform)
set(SNIP_LAYER_USES_script platform)
set(SNIP_LAYER_USES_installer script platform/szdd platform/headless resources platform)
set(SNIP_LAYER_USES_tools/mkinstall script platform/szdd platform)
set(SNIP_LAYER_USES_apps/snipvault
    shell store resources platform/qt platform/headless platform/szdd platform/posix platform)
set(SNIP_LAYER_USES_apps/install
    installer script resources platform/qt platform/headless platform/szdd platform/posix platform)

# The layers of logic, and the system headers they may not include (besides
# Qt's and any header in a folder, such as sys/stat.h).
set(SNIP_LOGIC_LAYERS store shell script installer)
set(SNIP_POSIX_HEADERS
    unistd.h fcntl.h dirent.h poll.h pthread.h signal.h spawn.h termios.h dlfcn.h pwd.h
    grp.h glob.h fnmatch.h syslog.h utime.h)

# The layer that `path` (relative to the root) belongs to, or "" for none.
function(snip_layer_of path out)
  set(best "")
  foreach(layer IN LISTS SNIP_LAYERS)
    string(LENGTH "${layer}" n)
    string(LENGTH "${best}" b)
    string(FIND "${path}" "${layer}/" at)
    if(at EQUAL 0 AND n GREATER b)
      set(best "${layer}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Fails with every include across the layers named, file and line.
function(snip_check_layer_includes root)
  set(refused "")
  foreach(layer IN LISTS SNIP_LAYERS)
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${layer}/*.cpp" "${root}/${layer}/*.h")
    foreach(file IN LISTS files)
      snip_layer_of("${file}" own)
      if(NOT own STREQUAL layer)
        continue()  # a deeper layer's file: checked with that layer
      endif()
      file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
        if(NOT EXISTS "${root}/${target}")
          continue()  # beside the file, or generated: not a path from the root
        endif()
        snip_layer_of("${target}" theirs)
        if(theirs STREQUAL "" OR theirs STREQUAL layer)
          continue()
        endif()
        set(ok FALSE)
        foreach(use IN LISTS SNIP_LAYER_USES_${layer})
          if(use STREQUAL theirs OR use STREQUAL target)
            set(ok TRUE)
          endif()
        endforeach()
        if(NOT ok)
          string(APPEND refused "\n  ${file}: \"${target}\" (${layer} may not use ${theirs})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  # The logic layers speak to the system only through platform/: no Qt and
  # no POSIX header (the C and C++ standard libraries' are fine).
  foreach(layer IN LISTS SNIP_LOGIC_LAYERS)
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${layer}/*.cpp" "${root}/${layer}/*.h")
    foreach(file IN LISTS files)
      file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
        list(FIND SNIP_POSIX_HEADERS "${header}" posix)
        if(header MATCHES "^Q|/" OR NOT posix EQUAL -1)
          string(APPEND refused "\n  ${file}: <${header}> (${layer} reaches the system through platform/)")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(refused)
    message(FATAL_ERROR "includes across the layers:${refused}\n"
                        "Each layer's uses are listed in cmake/LayerIncludes.cmake.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  snip_check_layer_includes("${SNIP_SOURCE_DIR}")
endif()
