# The manual page qzmap(1), made from the manual docs/qzmap.md: a NAME and
# SYNOPSIS (man_head.md) before the manual's text, whose sections become
# the page's, its links their words (a man page has no links to follow).
# cmake -DMANUAL=docs/qzmap.md -DHEAD=man_head.md -DLOWDOWN=lowdown
#       -DVERSION=1.0.0 -DDATE=2026-01-01 -DOUT=qzmap.1 -P man_page.cmake
file(READ ${HEAD} head)
file(READ ${MANUAL} manual)
# The manual's title is the page's NAME; its ## sections are the page's.
string(REGEX REPLACE "^# [^\n]*\n" "" manual "${manual}")
string(REGEX REPLACE "\n##(#*) " "\n#\\1 " manual "${manual}")
string(REGEX REPLACE "\\[([^]\n]*)\\]\\([^)\n]*\\)" "\\1" manual "${manual}")
get_filename_component(out_dir ${OUT} DIRECTORY)
set(source ${out_dir}/qzmap.1.md)
file(WRITE ${source} "${head}${manual}")
execute_process(COMMAND ${LOWDOWN} -s -Tman --out-no-smarty -M "title=QZMAP" -M "section=1" -M "date=${DATE}"
                        -M "source=qzmap ${VERSION}" -M "volume=User Commands" ${source}
                OUTPUT_VARIABLE page COMMAND_ERROR_IS_FATAL ANY)
# First line: the page has tables, for man to run tbl.
file(WRITE ${OUT} "'\\\" t\n${page}")
