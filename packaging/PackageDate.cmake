# Read by CPack before it packs: the time stamped on every file of the package. As Debian's
# reproducible builds have it, SOURCE_DATE_EPOCH from the environment decides; without it, the
# time of the last commit of the source tree, so that the same commit always gives the same bytes.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    return()
endif()
find_program(TUVRALIN_GIT git)
if(TUVRALIN_GIT)
    execute_process(COMMAND "${TUVRALIN_GIT}" -C "${CPACK_TUVRALIN_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(TUVRALIN_GIT AND status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
else()
    # Set but empty, it would stop CPack.
    unset(ENV{SOURCE_DATE_EPOCH})
    message(STATUS "CPack: no git history in ${CPACK_TUVRALIN_SOURCE_DIR} and no SOURCE_DATE_EPOCH: "
                   "the package carries the present time")
endif()
