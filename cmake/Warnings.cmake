# Warnings on for the project's own targets; call calldeck_warnings(<target>).
function(calldeck_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
