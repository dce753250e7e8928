# ov_packed_plugin(name PLUGIN <ov_plugin target> PROJECT <project file>): at build time, a copy
# of the plug-in library with the project embedded by tools/ovpack, written as <name>.so in the
# current binary folder. The build's copy keeps its debug information; the one a user installs is
# packed without it (scripts/demo). `name` is the target that builds it; its target property OV_PACKED_FILE
# holds the packed file's path. Include this file where it is used: that may come before
# tools/ovpack is configured, since the tool target is resolved when the build is generated.
include_guard(GLOBAL)

function(ov_packed_plugin name)
  cmake_parse_arguments(ARG "" "PLUGIN;PROJECT" "" ${ARGN})
  if(NOT ARG_PLUGIN OR NOT ARG_PROJECT)
    message(FATAL_ERROR "ov_packed_plugin(${name}) needs PLUGIN and PROJECT")
  endif()
  get_filename_component(project ${ARG_PROJECT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.so)
  add_custom_command(OUTPUT ${output}
    COMMAND ovpack --keep-debug $<TARGET_FILE:${ARG_PLUGIN}> ${project} ${output}
    DEPENDS ovpack ${ARG_PLUGIN} ${project}
    COMMENT "Packing ${name}.so"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES OV_PACKED_FILE ${output})
endfunction()
