# orv_add_program(<name> <sources>...): links a compiled program's image with the runtime and binds
# it, giving the bound executable <build folder>/<name> (target <name>_program).
function(orv_add_program name)
  add_executable(${name}_linked ${ARGN} ${ORV_RUNTIME_MAIN})
  target_link_libraries(${name}_linked PRIVATE orv_program_toolkit orv_runtime)
  target_link_options(${name}_linked PRIVATE ${ORV_PROGRAM_LINK_OPTIONS})
  # Plug-ins load the model library by its bare name: the system's search finds it in lib/ beside
  # the executable through this run path.
  set_target_properties(${name}_linked PROPERTIES BUILD_RPATH "\$ORIGIN/lib")
  set(bound ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${bound}
    COMMAND bind_image $<TARGET_FILE:${name}_linked> ${bound}
    DEPENDS ${name}_linked bind_image
    COMMENT "Binding the program image of ${name}")
  add_custom_target(${name}_program ALL DEPENDS ${bound})
endfunction()
