# SPDX-License-Identifier: MIT
# Fenced blocks of a Markdown file, for the tests that compile and compare them.

# _dvexpxml_next_block(<text var> <info var> <body var>)
# Takes the next fenced block off the front of the text in <text var>: <info
# var> receives its info string ("cpp", "text", or empty), <body var> its lines
# (each ending in a newline), and <text var> what follows it. <info var> is
# set to "NONE" when no block is left.
function(_dvexpxml_next_block text_var info_var body_var)
  set(text "${${text_var}}")
  string(FIND "${text}" "\n```" open)
  if(open EQUAL -1)
    set(${info_var} NONE PARENT_SCOPE)
    return()
  endif()
  math(EXPR after_fence "${open} + 4")
  string(SUBSTRING "${text}" ${after_fence} -1 text)
  string(FIND "${text}" "\n" end_of_info)
  string(SUBSTRING "${text}" 0 ${end_of_info} info)
  math(EXPR body_start "${end_of_info} + 1")
  string(SUBSTRING "${text}" ${body_start} -1 text)
  string(FIND "${text}" "\n```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "a fenced block (```${info}) is not closed")
  endif()
  math(EXPR body_length "${close} + 1")
  string(SUBSTRING "${text}" 0 ${body_length} body)
  math(EXPR rest "${close} + 4")
  string(SUBSTRING "${text}" ${rest} -1 text)
  string(STRIP "${info}" info)
  set(${text_var} "${text}" PARENT_SCOPE)
  set(${info_var} "${info}" PARENT_SCOPE)
  set(${body_var} "${body}" PARENT_SCOPE)
endfunction()

# Rewrites a file only when its text changed, so that a reconfigure does not
# rebuild what depends on it.
function(_dvexpxml_write_if_changed path content)
  file(WRITE "${path}.new" "${content}")
  configure_file("${path}.new" "${path}" COPYONLY)
  file(REMOVE "${path}.new")
endfunction()

# dvexpxml_readme_programs(<markdown file> <output dir> <out var>)
# Every ```cpp block of the file is a complete program: it is written to
# <output dir>/readme_example_<n>.cpp. When the next fenced block after it is
# a ```text block, that block is the program's expected standard output and is
# written to readme_example_<n>.out. <out var> receives the list of <n>.
function(dvexpxml_readme_programs markdown output_dir out_var)
  file(READ "${markdown}" text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${markdown}")
  set(numbers "")
  set(n 0)
  set(pending "")  # number of the program whose output block may follow
  while(TRUE)
    _dvexpxml_next_block(text info body)
    if(info STREQUAL "NONE")
      break()
    elseif(info STREQUAL "cpp")
      math(EXPR n "${n} + 1")
      _dvexpxml_write_if_changed("${output_dir}/readme_example_${n}.cpp" "${body}")
      list(APPEND numbers ${n})
      set(pending ${n})
    elseif(info STREQUAL "text" AND pending)
      _dvexpxml_write_if_changed("${output_dir}/readme_example_${pending}.out" "${body}")
      set(pending "")
    else()
      set(pending "")
    endif()
  endwhile()
  if(NOT numbers)
    message(FATAL_ERROR "${markdown} holds no ```cpp block")
  endif()
  set(${out_var} ${numbers} PARENT_SCOPE)
endfunction()

# dvexpxml_readme_block_after(<markdown file> <heading line> <output file>)
# Writes the first fenced block after the line <heading line> to <output file>.
function(dvexpxml_readme_block_after markdown heading output)
  file(READ "${markdown}" text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${markdown}")
  string(FIND "${text}" "\n${heading}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${markdown}: no line '${heading}'")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  _dvexpxml_next_block(text info body)
  if(info STREQUAL "NONE")
    message(FATAL_ERROR "${markdown}: no fenced block after '${heading}'")
  endif()
  _dvexpxml_write_if_changed("${output}" "${body}")
endfunction()
