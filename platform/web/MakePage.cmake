# Writes OUTPUT, the page PAGE with the script SCRIPT inlined and, in the script, the module
# MODULE gzip-compressed as base64: one file of a few tens of KB that works opened from disk.
# Run as a script at build time.
cmake_policy(VERSION 3.25)
find_program(GZIP gzip REQUIRED)
find_program(BASE64 base64 REQUIRED)
# The pictures are mostly one colour: packed, the module is a tenth of its size. -n keeps the
# time out, so the same module gives the same page.
execute_process(COMMAND ${GZIP} -9 -n -c ${MODULE}
    COMMAND ${BASE64} -w 0
    OUTPUT_VARIABLE TUVRALIN_MODULE RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
    message(FATAL_ERROR "MakePage: packing ${MODULE} failed: ${results}")
endif()
file(READ ${SCRIPT} script)
string(REPLACE "@TUVRALIN_MODULE@" "${TUVRALIN_MODULE}" TUVRALIN_SCRIPT "${script}")
file(READ ${PAGE} page)
string(REPLACE "@TUVRALIN_SCRIPT@" "${TUVRALIN_SCRIPT}" page "${page}")
# Written whole and then renamed, so that a failed build leaves no page that looks complete.
file(WRITE ${OUTPUT}.new "${page}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
