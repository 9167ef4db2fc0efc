# The plug-in's version is written once, in plugin/PluginVersion.h, which its entry
# file includes; the project (and so haloDeck.mod) takes its version from there.
function(halodeck_read_plugin_version header out_var)
  file(STRINGS "${header}" line REGEX "^#define HALODECK_VERSION \"[0-9]+\\.[0-9]+\"$")
  if(NOT line MATCHES "\"([0-9]+\\.[0-9]+)\"")
    message(FATAL_ERROR "The plug-in's version line #define HALODECK_VERSION \"MAJOR.MINOR\" "
      "is missing from ${header}: the plug-in reports that version to the host, and the "
      "project takes it from there")
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
