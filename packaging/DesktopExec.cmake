# One argument of a desktop entry's Exec line, as the Desktop Entry
# Specification writes it: '%' doubled (a field code otherwise); in double
# quotes when it holds a reserved character, with '"', '`', '$' and '\'
# escaped inside them; then each backslash escaped once more, and a line
# break or tab written as an escape, as in any string value of the file.
function(desktop_exec_argument argument result)
  string(REPLACE "%" "%%" value "${argument}")
  if(value MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${result} "${value}" PARENT_SCOPE)
endfunction()
