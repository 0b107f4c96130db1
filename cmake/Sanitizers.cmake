# One switch for the sanitizer builds that scripts/test runs the tests in: the address build
# (AddressSanitizer with UndefinedBehaviorSanitizer) serves the C++ and the Python suites, the
# thread build the C++ concurrency suites.
if(CALLDECK_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CALLDECK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT CALLDECK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CALLDECK_SANITIZE must be empty, 'address' or 'thread'")
endif()
