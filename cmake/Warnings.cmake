# Warnings for the project's own targets.
function(halodeck_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(HALODECK_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
      -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wnull-dereference)
    if(HALODECK_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# The plug-in's own code (host/, context/, command/, plugin/) is C++98, the language of
# the host's SDK and of the compiler its plug-ins are built with; it is compiled as
# such here too, strictly, so that anything newer fails in this build first.
# Visual C++ has no switch for C++98 and is left at its own dialect.
function(halodeck_plugin_dialect target)
  if(MSVC)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD 98
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -pedantic-errors)
endfunction()
