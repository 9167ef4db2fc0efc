# The settings that every target of the plug-in's own code shares (host/, context/,
# command/, plugin/, and the test doubles of the module): the source root as include
# root, the host SDK, symbols hidden unless exported, the project's warnings and
# the plug-in's dialect (cmake/Warnings.cmake). A module is linked by nothing, so
# its SDK link is private; a library hands the SDK and the include root on.
function(halodeck_plugin_target target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "MODULE_LIBRARY")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} ${scope} Maya::SDK)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  halodeck_warnings(${target})
  halodeck_plugin_dialect(${target})
endfunction()
