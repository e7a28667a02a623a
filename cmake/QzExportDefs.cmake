# The .def files of the DLLs, written at configure time from the one list of
# the exports, QZ_EXPORT_LIST in include/qz/export_names.h; and those of a
# 64-bit DLL written from a 32-bit .def (the tests' stand-in DLLs). x64 has one
# calling convention and decorates nothing: the compiled functions are
# plain names, and the decorated names a 32-bit host looked up become
# export names of their own.
#
# qz_x64_def(IN OUT [IMPORT_LIB OUT_LIB])
#   OUT      for ld: "Name@N @k" becomes "Name@N = Name @k" (exported as
#            Name@N, the function Name); "Name = Name@N", the 32-bit form of
#            an undecorated export, becomes "Name".
#   OUT_LIB  for llvm-dlltool: "Name@N @k" stays and gains "Name == Name@N",
#            a weak alias, so a host compiled against the header (calling
#            Name) links to the import of Name@N.
function(qz_x64_def in out)
  cmake_parse_arguments(D "" "IMPORT_LIB" "" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${in})
  file(READ ${in} text)
  get_filename_component(name ${in} NAME)
  string(PREPEND text "; The 64-bit DLL's, written from the 32-bit ${name}: the same names\n"
                      "; and ordinals, exported from undecorated functions.\n")
  set(decorated "([ \t]+)([A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)([ \t]+@[0-9]+)")
  string(REGEX REPLACE "${decorated}" "\\1\\2\\3 = \\2\\4" for_ld "${text}")
  string(REGEX REPLACE "([ \t]+)([A-Za-z_][A-Za-z0-9_]*) = ([A-Za-z_][A-Za-z0-9_]*)@[0-9]+"
         "\\1\\2" for_ld "${for_ld}")
  qz_write_if_changed(${out} "${for_ld}")
  if(D_IMPORT_LIB)
    string(REGEX REPLACE "${decorated}" "\\1\\2\\3\\4\n\\1\\2 == \\2\\3" for_lib "${text}")
    qz_write_if_changed(${D_IMPORT_LIB} "${for_lib}")
  endif()
endfunction()

# Unchanged files keep their time, so a new configure relinks nothing.
function(qz_write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# qz_export_list(HEADER OUT_VAR): the entries of QZ_EXPORT_LIST in HEADER as
# a list of "ordinal:name:argumentBytes", in ordinal order.
function(qz_export_list header out_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  # Read whole: each line of the macro ends in a backslash, which would
  # escape the separators of a list of lines.
  file(READ ${header} text)
  set(entry_pattern "X\\(([0-9]+), ([A-Za-z_][A-Za-z0-9_]*), ([0-9]+), [0-9]+\\)")
  string(REGEX MATCHALL "${entry_pattern}" matches "${text}")
  set(entries)
  set(expected 1)
  foreach(match IN LISTS matches)
    string(REGEX MATCH "${entry_pattern}" _ "${match}")
    if(NOT CMAKE_MATCH_1 EQUAL expected)
      message(FATAL_ERROR "${header}: ordinal ${CMAKE_MATCH_1} of ${CMAKE_MATCH_2} out of order")
    endif()
    math(EXPR expected "${expected} + 1")
    list(APPEND entries "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}:${CMAKE_MATCH_3}")
  endforeach()
  if(NOT entries)
    message(FATAL_ERROR "${header}: no QZ_EXPORT_LIST entries")
  endif()
  set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

# qz_library_defs(HEADER DLL_NAME DEF32 DEF64 IMPORT_DEF64 MSVC_DEF32
#                 MSVC_DEF64): the export tables of both DLLs from HEADER's
# list, ordinals from 1:
#   DEF32         "Name@N @k", for ld and llvm-dlltool on i686;
#   DEF64         "Name@N = Name @k", for ld on x64 (the 32-bit decorated
#                 name exported from the undecorated function);
#   IMPORT_DEF64  "Name@N @k" and "Name == Name@N", for llvm-dlltool on x64:
#                 a host compiled against the header (calling Name) links to
#                 the import of Name@N.
#   MSVC_DEF32    "_Name@N @k NONAME", MSVC_DEF64 "Name @k NONAME", for
#                 MSVC-style tools (lib /def, lld-link /def): the symbol the
#                 MSVC compiler references, imported by ordinal. Their .def
#                 rules take "Name@N" as the symbol without the underscore,
#                 and "_Name@N" by name as an import of "_Name@N", which the
#                 DLL does not export; no line of theirs imports the
#                 symbol _Name@N by the name Name@N.
function(qz_library_defs header dll_name def32 def64 import_def64 msvc_def32 msvc_def64)
  qz_export_list(${header} entries)
  file(RELATIVE_PATH from ${PROJECT_SOURCE_DIR} ${header})
  string(CONCAT text32
    "; Export table of ${dll_name}, written from QZ_EXPORT_LIST in ${from}:\n"
    "; names decorated with their 32-bit argument bytes, ordinals in the\n"
    "; ascending byte order of the names, base 1.\n"
    "LIBRARY \"${dll_name}\"\nEXPORTS\n")
  set(text64 "${text32}")
  set(import64 "${text32}")
  string(CONCAT msvc32
    "; Export table of ${dll_name} for MSVC-style tools (lib /def, lld-link\n"
    "; /def), written from QZ_EXPORT_LIST in ${from}: each\n"
    "; function under the symbol the MSVC compiler references, imported by its\n"
    "; ordinal (the same ordinal as the DLL's decorated name).\n"
    "LIBRARY \"${dll_name}\"\nEXPORTS\n")
  set(msvc64 "${msvc32}")
  foreach(entry IN LISTS entries)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 ordinal)
    list(GET entry 1 name)
    list(GET entry 2 bytes)
    string(APPEND text32 "  ${name}@${bytes} @${ordinal}\n")
    string(APPEND text64 "  ${name}@${bytes} = ${name} @${ordinal}\n")
    string(APPEND import64 "  ${name}@${bytes} @${ordinal}\n  ${name} == ${name}@${bytes}\n")
    string(APPEND msvc32 "  _${name}@${bytes} @${ordinal} NONAME\n")
    string(APPEND msvc64 "  ${name} @${ordinal} NONAME\n")
  endforeach()
  qz_write_if_changed(${def32} "${text32}")
  qz_write_if_changed(${def64} "${text64}")
  qz_write_if_changed(${import_def64} "${import64}")
  qz_write_if_changed(${msvc_def32} "${msvc32}")
  qz_write_if_changed(${msvc_def64} "${msvc64}")
endfunction()
