# The layers of the tree and what each may include. Includes are written
# from the root ("store/item_store.h"). Each layer's libraries and programs
# are built with an include root of their own in the build tree, made of
# links to their layer and to what it may use (snip_layer_include_root), so
# the compiler refuses an include across the layers; tests, benches and
# fuzzers see the whole tree. The test `layer_include_roots` holds every
# layer's targets to that.
#
# This check says the same earlier and more plainly: it reads every
# `#include "..."` of the layers' .cpp and .h files and names each one that
# names a file of a layer not listed for it (a used layer's headers may
# include what that layer uses, so a root also reaches those; only this
# check holds a file to its own layer's list), and it refuses Qt and POSIX
# headers in the logic layers. It runs when the build is configured (a
# refused include stops the configure) and as the test `layer_includes`.
#
#   cmake -DSNIP_SOURCE_DIR=<tree> -P cmake/LayerIncludes.cmake
#
# A layer is a folder; a file belongs to the deepest layer that holds it.
# A layer added here, or a use, needs nothing more: its targets get their
# root from snip_layer, or from snip_layer_includes for one made otherwise.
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
set(SNIP_LAYER_USES_installer script platform/szdd platform)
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

# Everything `layer` reaches: itself, what it may use, and what those use in
# turn (their headers include it).
function(snip_layer_reach layer out)
  set(reach "${layer}")
  set(todo "${layer}")
  while(todo)
    list(POP_FRONT todo item)
    foreach(use IN LISTS SNIP_LAYER_USES_${item})
      if(NOT use IN_LIST reach)
        list(APPEND reach "${use}")
        list(APPEND todo "${use}")
      endif()
    endforeach()
  endwhile()
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# Links `folder` (a layer, relative to the root) into the include root
# `root`: each of its entries, save the deeper layers inside it.
function(_snip_link_folder root folder)
  file(MAKE_DIRECTORY "${root}/${folder}")
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${PROJECT_SOURCE_DIR}"
       "${PROJECT_SOURCE_DIR}/${folder}/*")
  foreach(entry IN LISTS entries)
    set(holds_layer FALSE)
    foreach(layer IN LISTS SNIP_LAYERS)
      string(FIND "${layer}/" "${entry}/" at)
      if(at EQUAL 0)
        set(holds_layer TRUE)
      endif()
    endforeach()
    if(entry IN_LIST SNIP_LAYERS)
      continue()  # a layer of its own, linked where it is reached
    elseif(holds_layer)
      _snip_link_folder("${root}" "${entry}")
    elseif(NOT EXISTS "${root}/${entry}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${entry}" "${root}/${entry}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The include root of `layer` in the build tree, made afresh at each
# configure: the folders of the layers it reaches and the single files it
# may use, as links to the tree, and nothing else.
function(snip_layer_include_root layer out)
  string(REPLACE "/" "-" slug "${layer}")
  set(root "${PROJECT_BINARY_DIR}/layer-include/${slug}")
  get_property(made GLOBAL PROPERTY SNIP_LAYER_ROOT_${slug})
  if(NOT made)
    file(REMOVE_RECURSE "${root}")  # links only: the tree is not followed
    snip_layer_reach("${layer}" reach)
    foreach(item IN LISTS reach)
      if(item IN_LIST SNIP_LAYERS)
        _snip_link_folder("${root}" "${item}")
      endif()
    endforeach()
    foreach(item IN LISTS reach)
      if(NOT item IN_LIST SNIP_LAYERS AND NOT EXISTS "${root}/${item}")
        get_filename_component(parent "${root}/${item}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${item}" "${root}/${item}" SYMBOLIC)
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY SNIP_LAYER_ROOT_${slug} TRUE)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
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

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  snip_check_layer_includes("${SNIP_SOURCE_DIR}")
endif()
