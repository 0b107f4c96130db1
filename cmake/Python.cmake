# The modules are built for the system interpreter /usr/bin/python3, whatever python3 is first on PATH.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
# -DPython3_EXECUTABLE=... builds a folder for another interpreter, with that interpreter's headers.
# The modules link no libpython on any platform: they take the CPython symbols from the host
# process. On Linux neither does libcalldeck; on macOS libcalldeck links the host's Python runtime
# (calldeck/CMakeLists.txt), so there the interpreter's library is needed whatever the options.
# The C++ suites and the benchmarks embed the interpreter and need its library too.
set(calldeck_python_components Interpreter Development.Module)
if(APPLE OR CALLDECK_BUILD_TESTS OR CALLDECK_BUILD_BENCH)
  list(APPEND calldeck_python_components Development.Embed)
endif()
find_package(Python3 REQUIRED COMPONENTS ${calldeck_python_components})

# An extension module in build/lib named for the interpreter (callshim.cpython-311-x86_64-linux-gnu.so).
function(calldeck_python_module target)
  Python3_add_library(${target} MODULE WITH_SOABI ${ARGN})
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  calldeck_warnings(${target})
endfunction()
