# The Windows zip package, made as a user of the cross build makes it (cpack -G ZIP):
# it holds basify.exe, README.md and LICENSE in one folder, and basify.exe needs no DLL
# but the system's own.
#
#   cmake -DBUILD=<cross build> -DOBJDUMP=<objdump> -P windows_package_test.cmake
set(work ${BUILD}/package-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND cpack -G ZIP -B ${work} --config ${BUILD}/CPackConfig.cmake
                RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cpack failed")
endif()
file(GLOB zips ${work}/basify-*-windows-x86_64.zip)
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one zip in ${work}, found: ${zips}")
endif()
file(ARCHIVE_EXTRACT INPUT ${zips} DESTINATION ${work}/unpacked)
file(GLOB folders LIST_DIRECTORIES true ${work}/unpacked/*)
get_filename_component(folder_name "${folders}" NAME)
if(NOT folder_name MATCHES "^basify-[0-9.]+-windows-x86_64$")
  message(FATAL_ERROR "the zip holds ${folders}, not one basify-<version>-windows-x86_64 folder")
endif()
foreach(name basify.exe README.md LICENSE)
  if(NOT EXISTS ${folders}/${name})
    message(FATAL_ERROR "${name} is missing from the zip")
  endif()
endforeach()

# Every DLL that basify.exe imports must come with Windows itself.
execute_process(COMMAND ${OBJDUMP} -p ${folders}/basify.exe OUTPUT_VARIABLE headers)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "no imports read from basify.exe")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOUPPER "${dll}" dll)
  if(NOT dll MATCHES "^(KERNEL32|MSVCRT|USER32|ADVAPI32)\\.DLL$")
    message(FATAL_ERROR "basify.exe needs ${dll}, which Windows does not bring")
  endif()
endforeach()
message(STATUS "zip ${folder_name}: basify.exe, README.md, LICENSE; imports: ${imports}")
