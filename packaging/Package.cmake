# Builds one package from a staged tree: -DSTAGE (the tree, every file at its
# device path), -DCONTROL (the control file without Installed-Size) and -DOUT
# (the .deb). The control archive gets md5sums (each file's checksum beside
# its path) and Installed-Size (KiB as dpkg-gencontrol counts them: each file
# or link rounded up to whole KiB, one for every other entry).
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${STAGE} ${STAGE}/*)
list(SORT entries)
set(md5sums "")
set(kib 0)
foreach(entry IN LISTS entries)
  if(entry MATCHES "^DEBIAN(/|$)")
    continue()
  endif()
  set(path ${STAGE}/${entry})
  if(IS_SYMLINK ${path})
    file(READ_SYMLINK ${path} target)
    string(LENGTH "${target}" size)
  elseif(IS_DIRECTORY ${path})
    math(EXPR kib "${kib} + 1")
    continue()
  else()
    file(SIZE ${path} size)
    file(MD5 ${path} sum)
    string(APPEND md5sums "${sum}  ${entry}\n")
  endif()
  math(EXPR kib "${kib} + (${size} + 1023) / 1024")
endforeach()

file(READ ${CONTROL} control)
string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Installed-Size: ${kib}\n" control "${control}")
file(WRITE ${STAGE}/DEBIAN/control "${control}")
file(WRITE ${STAGE}/DEBIAN/md5sums "${md5sums}")
get_filename_component(folder ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${STAGE} ${OUT}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
