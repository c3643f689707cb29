# CMake reads a toolchain file only when a build folder is first configured; a later
# configure that names one again (scripts/test-windows.sh, the README's Windows line) is
# given the same file, which is right, and another file would be passed over without a
# word. So the folder keeps the toolchain it was first configured with, none included,
# and a configure that names a different one stops and says to use a new folder.
function(basify_toolchain_path out given)
  set(path "")
  if(given)
    set(path "${given}")
    if(NOT IS_ABSOLUTE "${path}")
      # Relative names are looked up in the build folder first, then in the sources.
      if(EXISTS "${CMAKE_BINARY_DIR}/${path}")
        set(path "${CMAKE_BINARY_DIR}/${path}")
      else()
        set(path "${CMAKE_SOURCE_DIR}/${path}")
      endif()
    endif()
    file(REAL_PATH "${path}" path)
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

basify_toolchain_path(basify_toolchain "${CMAKE_TOOLCHAIN_FILE}")
if(NOT DEFINED BASIFY_FIRST_TOOLCHAIN)
  set(BASIFY_FIRST_TOOLCHAIN "${basify_toolchain}" CACHE INTERNAL
      "The toolchain file this build folder was first configured with")
elseif(NOT basify_toolchain STREQUAL BASIFY_FIRST_TOOLCHAIN)
  set(first "${BASIFY_FIRST_TOOLCHAIN}")
  if(first STREQUAL "")
    set(first "none")
  endif()
  set(now "${basify_toolchain}")
  if(now STREQUAL "")
    set(now "none")
  endif()
  message(FATAL_ERROR "${CMAKE_BINARY_DIR} was first configured with the toolchain file "
                      "${first}, not ${now}; CMake reads a toolchain file only at a "
                      "folder's first configure: use a new build folder for this one.")
endif()
