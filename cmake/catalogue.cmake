# orv_generate_catalogue(<catalogue file> <output folder> <variable>): generates the command tables
# and client declarations from a command catalogue into <output folder>, and sets <variable> to the
# generated source file to compile.
function(orv_generate_catalogue catalogue outdir variable)
  file(MAKE_DIRECTORY ${outdir}/host ${outdir}/orrivane)
  add_custom_command(
    OUTPUT ${outdir}/host/command_tables_gen.cpp ${outdir}/host/command_count.h
           ${outdir}/host/command_bare_entries.h ${outdir}/orrivane/client_commands.h
    COMMAND catalogue_gen ${catalogue} ${outdir}
    DEPENDS catalogue_gen ${catalogue}
    COMMENT "Generating command tables from ${catalogue}")
  set(${variable} ${outdir}/host/command_tables_gen.cpp PARENT_SCOPE)
endfunction()
