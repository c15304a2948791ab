# SPDX-License-Identifier: MIT
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Whether this compiler and its linker take the two options, asked once per build tree.
check_cxx_compiler_flag(-fno-semantic-interposition DVEXPXML_CXX_HAS_NO_SEMANTIC_INTERPOSITION)
check_linker_flag(CXX "LINKER:-Bsymbolic-functions" DVEXPXML_LINKER_HAS_BSYMBOLIC_FUNCTIONS)

# dvexpxml_bind_calls_locally(<shared library target>)
# The library's calls between its own exported functions bind inside the
# library instead of going through the PLT: -fno-semantic-interposition lets
# the compiler assume it, -Bsymbolic-functions makes the linker do it. Each is
# given only where the compiler or linker takes it; without them the library
# works the same, a little slower. Virtual functions stay overridable as ever.
function(dvexpxml_bind_calls_locally target)
  if(DVEXPXML_CXX_HAS_NO_SEMANTIC_INTERPOSITION)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
  if(DVEXPXML_LINKER_HAS_BSYMBOLIC_FUNCTIONS)
    target_link_options(${target} PRIVATE "LINKER:-Bsymbolic-functions")
  endif()
endfunction()
