# orv_generate_catalogue(<name> <catalogue file> <output folder>): generates the command tables, the
# families' bare-entry declarations and the client declarations of a command catalogue into
# <output folder>/gen/, and makes:
#   <name>_gen            the target that runs the generator
#   <name>_decls          an interface library: the generated headers (families that define
#                         commands link it privately)
#   <name>_TABLE_SOURCES  (variable, in the caller's scope) the generated sources of the tables
# The generated files follow from the catalogue's family names and how many commands each family
# has, so the catalogue is read here too. A family's entries are written at most
# ORV_COMMANDS_PER_TABLE_FILE commands a file, so that no generated file takes long to compile
# and the files compile side by side.
set(ORV_COMMANDS_PER_TABLE_FILE 40)
function(orv_generate_catalogue name catalogue outdir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${catalogue})
  file(STRINGS ${catalogue} lines REGEX "^[0-9]+ .*family=")
  set(families)
  foreach(line IN LISTS lines)
    if(line MATCHES "family=([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND families ${CMAKE_MATCH_1})
      math(EXPR count_${CMAKE_MATCH_1} "${count_${CMAKE_MATCH_1}} + 1")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES families)

  set(gen ${outdir}/gen)
  set(headers ${gen}/command_count.h ${gen}/command_tables.h ${gen}/tables/entries.h ${gen}/client_commands.h
              ${gen}/plugin_table_init.h ${gen}/command_types.h)
  set(sources ${gen}/tables/unbuilt.cpp ${gen}/tables/bare_table.cpp ${gen}/tables/validating_table.cpp
              ${gen}/tables/probing_table.cpp ${gen}/tables/stub_table.cpp ${gen}/tables/catalogue.cpp)
  foreach(family IN LISTS families)
    list(APPEND headers ${gen}/commands/${family}.h)
    list(APPEND sources ${gen}/tables/${family}.cpp)
    math(EXPR parts "(${count_${family}} + ${ORV_COMMANDS_PER_TABLE_FILE} - 1) / ${ORV_COMMANDS_PER_TABLE_FILE}")
    if(parts GREATER 1)
      foreach(part RANGE 2 ${parts})
        list(APPEND sources ${gen}/tables/${family}.part${part}.cpp)
      endforeach()
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${headers} ${sources}
    COMMAND catalogue_gen ${catalogue} ${outdir} ${ORV_COMMANDS_PER_TABLE_FILE}
    DEPENDS catalogue_gen ${catalogue}
    COMMENT "Generating command tables from ${catalogue}")
  add_custom_target(${name}_gen DEPENDS ${headers} ${sources})
  add_library(${name}_decls INTERFACE)
  target_include_directories(${name}_decls INTERFACE ${outdir})
  add_dependencies(${name}_decls ${name}_gen)
  set(${name}_TABLE_SOURCES ${sources} PARENT_SCOPE)
endfunction()
