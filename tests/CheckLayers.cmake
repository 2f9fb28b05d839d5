# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer above its own, in either form of
# include: the platform knows no program folder, its data part not its toolkit part; the
# word table nothing above the platform's data part; the media routines no window, lesson
# or settings code. The data part and the word table know no GUI either: of Qt they
# include only Qt Core's headers. Run as
#   cmake -DSOURCE_DIR=<src> "-DDATA_PART=<the data part's sources>" -DQT_CORE_DIR=<QtCore's
#         include folder> -P CheckLayers.cmake
foreach(needed SOURCE_DIR QT_CORE_DIR)
  if(NOT IS_DIRECTORY "${${needed}}")
    message(FATAL_ERROR "${needed} is not a folder: '${${needed}}'")
  endif()
endforeach()

set(names "")
foreach(source IN LISTS DATA_PART)
  get_filename_component(name "${source}" NAME_WE)
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(JOIN names "|" data_part)
set(data_part "(${data_part})")
set(moc "[A-Za-z0-9_]+\\.moc")
# The program's folders: an include that starts with one of them is the program's own,
# whether it is written "platform/Image.h" or <platform/Image.h>.
set(layers "(app|lesson|media|platform|settings|words)/")
set(include "^[ \t]*#[ \t]*include[ \t]*")

set(failures "")
# Every include of the program's own headers in the files must match allowed; with
# coreOnly, every Qt header must be one of Qt Core's.
function(check layer files allowed coreOnly)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "${include}[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "${include}[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
      if(line MATCHES "${include}\"" OR header MATCHES "^${layers}")
        if(NOT header MATCHES "^(${allowed})$")
          list(APPEND failures "${file}: ${line} (${layer})")
        endif()
      elseif(coreOnly AND header MATCHES "^Q")
        if(NOT (header MATCHES "^QtCore/" OR (EXISTS "${QT_CORE_DIR}/${header}" AND NOT header MATCHES "/")))
          list(APPEND failures "${file}: ${line} (${layer}; of Qt, Qt Core alone)")
        endif()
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
file(GLOB media "${SOURCE_DIR}/media/*.cpp" "${SOURCE_DIR}/media/*.h")

# A folder with nothing in it would pass whatever the rules said.
foreach(layer platform words media)
  if(NOT ${layer})
    message(FATAL_ERROR "no sources in ${SOURCE_DIR}/${layer}")
  endif()
endforeach()

check("the platform includes only itself" "${platform}" "platform/[A-Za-z0-9]+\\.h|${moc}" OFF)
check("the platform's data part includes only itself" "${data}" "platform/${data_part}\\.h|${moc}" ON)
check("the word table includes only itself and the platform's data part" "${words}"
      "words/[A-Za-z0-9]+\\.h|platform/${data_part}\\.h|${moc}" ON)
check("the media routines include only themselves, the word table and the platform" "${media}"
      "(media|words|platform)/[A-Za-z0-9]+\\.h|${moc}" OFF)

if(failures)
  # One line each, as the file says it (a fatal error's text would be wrapped).
  list(JOIN failures "\n" text)
  message(NOTICE "Includes across the layers:\n${text}")
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} includes across the layers")
endif()
message(STATUS "The layers' includes are in order: ${SOURCE_DIR}")
