# The .def files of a 64-bit DLL, written from its 32-bit .def, so both DLLs
# export the same names under the same ordinals from one list. x64 has one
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
