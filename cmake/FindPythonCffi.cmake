# Finds cffi (Debian's python3-cffi) for the interpreter the modules are built for.
# Sets PythonCffi_FOUND and PythonCffi_VERSION.
execute_process(
  COMMAND ${Python3_EXECUTABLE} -c "import cffi; print(cffi.__version__)"
  RESULT_VARIABLE _python_cffi_status
  OUTPUT_VARIABLE PythonCffi_VERSION
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
if(NOT _python_cffi_status EQUAL 0)
  unset(PythonCffi_VERSION)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PythonCffi REQUIRED_VARS PythonCffi_VERSION VERSION_VAR PythonCffi_VERSION)
