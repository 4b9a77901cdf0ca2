# Holds the layers of src: a file includes a header of another folder
# (#include "folder/...") only when the table below allows it, and nothing
# outside src/qt includes a Qt header. Run with -DSOURCE_DIR=<src>.
cmake_minimum_required(VERSION 3.22)

# The folders each folder's files may include besides its own, lowest floor
# first. The window system and the grid sit at the bottom; the model is data
# alone; readers, stages and fits work on the model; the graph draws it
# through the platform's canvas; app drives them all, and the CLI and the Qt
# view sit on app.
set(allowed_platform   "")
set(allowed_table      platform)
set(allowed_model      "")
set(allowed_import     model)
set(allowed_methodfile import model)
set(allowed_processing methodfile model)
set(allowed_analysis   model)
set(allowed_graph      table model platform)
set(allowed_app        graph methodfile analysis processing import model table platform)
set(allowed_cli        app graph methodfile analysis processing import model table platform)
set(allowed_qt         app graph table platform)
# Single files with more: kelvaris-cli's entry point hands the runner the
# Qt writers when it is built with the view.
set(allowed_file_cli/main.cpp qt)

file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(bad_qt "")
set(bad_layer "")
foreach(f ${files})
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
  string(REGEX MATCH "^[^/]+" folder "${rel}")
  if(NOT DEFINED allowed_${folder})
    list(APPEND bad_layer "${rel}: the folder ${folder} has no row in the layer table")
    continue()
  endif()
  set(allowed ${folder} ${allowed_${folder}} ${allowed_file_${rel}})

  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(NOT folder STREQUAL "qt" AND line MATCHES "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/)")
      list(APPEND bad_qt "${rel}")
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/[^\"]*\"")
      set(target "${CMAKE_MATCH_1}")
      if(DEFINED allowed_${target} AND NOT target IN_LIST allowed)
        string(STRIP "${line}" line)
        list(APPEND bad_layer "${rel}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

if(bad_qt)
  list(REMOVE_DUPLICATES bad_qt)
  message(FATAL_ERROR "Qt headers included outside src/qt: ${bad_qt}")
endif()
if(bad_layer)
  list(JOIN bad_layer "\n  " lines)
  message(FATAL_ERROR "Includes that cross the layers (see the table in tests/check_layers.cmake):\n  ${lines}")
endif()
