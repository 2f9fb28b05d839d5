# Fails when a source file includes a header of a layer above its own: the platform knows
# no program folder, its data part not its toolkit part, and the word table nothing above
# the platform's data part. Run as
#   cmake -DSOURCE_DIR=<src> "-DDATA_PART=<the data part's sources>" -P CheckLayers.cmake
set(names "")
foreach(source IN LISTS DATA_PART)
  get_filename_component(name "${source}" NAME_WE)
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(JOIN names "|" data_part)
set(data_part "(${data_part})")
set(moc "[A-Za-z0-9_]+\\.moc")

set(failures "")
# Every quoted include of the files must match allowed.
function(check layer files allowed)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "\"(${allowed})\"")
        list(APPEND failures "${file}: ${line} (${layer})")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(GLOB platform "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h")
set(data "")
foreach(file IN LISTS platform)
  get_filename_component(name "${file}" NAME_WE)
  if(name MATCHES "^${data_part}$")
    list(APPEND data "${file}")
  endif()
endforeach()
file(GLOB words "${SOURCE_DIR}/words/*.cpp" "${SOURCE_DIR}/words/*.h")

check("the platform includes only itself" "${platform}" "platform/[A-Za-z0-9]+\\.h|${moc}")
check("the platform's data part includes only itself" "${data}" "platform/${data_part}\\.h|${moc}")
check("the word table includes only itself and the platform's data part" "${words}"
      "words/[A-Za-z0-9]+\\.h|platform/${data_part}\\.h|${moc}")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Includes across the layers:\n${text}")
endif()
