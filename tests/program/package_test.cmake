# cpack -G DEB on the build makes the Debian package kepla: its fields, its
# Depends as dpkg-shlibdeps found them (SQLite, ncursesw, libsodium), and
# the program and manual page it holds, unpacked with dpkg-deb -x into a
# scratch root, where kepla --version runs.
# -D BUILD_DIR=<the build> -D WORK_DIR=<scratch> -D VERSION=<X.Y.Z> -D CPACK=<cpack>
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages "${WORK_DIR}/kepla_*.deb")
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB made no single kepla package (${result}):\n${output}")
endif()

function(field name out)
  execute_process(COMMAND dpkg-deb --field "${packages}" ${name}
    RESULT_VARIABLE result OUTPUT_VARIABLE value ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --field ${name} failed: ${error}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

field(Package package)
field(Version version)
field(Section section)
field(Maintainer maintainer)
field(Description description)
field(Depends depends)
if(NOT package STREQUAL "kepla" OR NOT version STREQUAL "${VERSION}" OR NOT section STREQUAL "database"
   OR NOT maintainer MATCHES "^KEPLA developers <.+>$" OR description STREQUAL "")
  message(FATAL_ERROR "package fields: '${package}' '${version}' '${section}' '${maintainer}' '${description}'")
endif()
foreach(library libsqlite3 libncursesw libsodium)
  if(NOT depends MATCHES "(^|, )${library}[^,]* \\(>= ")
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()

set(root "${WORK_DIR}/root")
execute_process(COMMAND dpkg-deb -x "${packages}" "${root}" RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT EXISTS "${root}/usr/share/man/man1/kepla.1.gz")
  message(FATAL_ERROR "dpkg-deb -x gave no /usr/share/man/man1/kepla.1.gz (${result}): ${error}")
endif()
execute_process(COMMAND "${root}/usr/bin/kepla" --version
  RESULT_VARIABLE result OUTPUT_VARIABLE shown ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT shown STREQUAL "kepla ${VERSION}\n")
  message(FATAL_ERROR "the packaged kepla --version gave (${result}) '${shown}' '${error}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
