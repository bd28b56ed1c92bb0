# Installs the Seekpane package into a fresh prefix, builds the example host
# against it with find_package, and lets the host choose the third product
# in the search window. Also checks that the installed library needs nothing
# of the invoicing program.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P host_example_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/data)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix --component Seekpane)

file(GLOB library ${WORK_DIR}/prefix/lib*/libSeekpane.so)
run(readelf -d ${library})
string(REGEX MATCHALL "NEEDED[^\n]*\\[([^]]*)\\]" needed "${output}")
message(STATUS "libSeekpane needs: ${needed}")
# A sanitized build also needs the sanitizers' runtimes, and keeps the OpenGL
# libraries that Qt Gui brings.
set(allowed "Qt6Widgets|Qt6Gui|Qt6Core|stdc\\+\\+|m|gcc_s|c")
if(SANITIZE)
  string(APPEND allowed "|asan|ubsan|GLX|OpenGL")
  set(host_flags -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined)
endif()
foreach(entry IN LISTS needed)
  if(NOT entry MATCHES "\\[lib(${allowed})\\.so")
    message(FATAL_ERROR "libSeekpane needs more than Qt and the C++ runtime: ${entry}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/seekpane/examples/host -B ${WORK_DIR}/build -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DRECORDS_SOURCE_DIR=${SOURCE_DIR}/records
    ${host_flags})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/seekpane_host --fill 30 --choose 3 ${WORK_DIR}/data/Product.dat)
message(STATUS "The host chose:\n${output}")
if(NOT output MATCHES "ProductKey=P0003\nProductDescription=Sample product 3\n")
  message(FATAL_ERROR "The host did not get the third product back")
endif()
