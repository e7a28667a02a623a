# qz_install_split_debug(FILE): strips a file that an earlier rule of the
# same folder installs (FILE, relative to the prefix) and keeps its debug
# information in .debug/ beside it, where gdb looks for the file that its
# .gnu_debuglink names (the build id in both ties them too). The installed
# file is the one stripped, as installed (the tool's RPATH is set then);
# installing again copies it anew and gives the same files. The debug file
# is listed in install_manifest.txt like every other.
function(qz_install_split_debug file)
  get_filename_component(dir ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  set(debug ${dir}/.debug/${name}.debug)
  install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${root}/${dir}/.debug\")
    message(STATUS \"Splitting debug information: \${root}/${debug}\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug
                    \"\${root}/${file}\" \"\${root}/${debug}\"
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-unneeded
                    \"--add-gnu-debuglink=\${root}/${debug}\" \"\${root}/${file}\"
                    COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${root}/${debug}\")
  ")
endfunction()
