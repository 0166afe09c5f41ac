# cmake --install of the build into a scratch prefix puts bin/kepla and
# share/man/man1/kepla.1.gz there, and the installed kepla runs.
# -D BUILD_DIR=<the build> -D WORK_DIR=<scratch> -D VERSION=<X.Y.Z>
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

foreach(file bin/kepla share/man/man1/kepla.1.gz)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "cmake --install did not put ${file} under the prefix:\n${output}")
  endif()
endforeach()

execute_process(COMMAND "${prefix}/bin/kepla" --version
  RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT version STREQUAL "kepla ${VERSION}\n")
  message(FATAL_ERROR "the installed kepla --version gave (${result}) '${version}' '${error}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
