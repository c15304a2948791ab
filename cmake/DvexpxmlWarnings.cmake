# Warnings for every target of this project. CI adds -Werror through CXXFLAGS.
function(dvexpxml_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
