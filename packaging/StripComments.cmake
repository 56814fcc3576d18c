# Run by CPack on the staged files before it builds the package: removes the compilers'
# .comment and .note sections from the program, as Debian's dh_strip does for every package.
set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TUVRALIN_PROGRAM}")
execute_process(COMMAND "${CPACK_TUVRALIN_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
                RESULT_VARIABLE status ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}: ${problem}")
endif()
