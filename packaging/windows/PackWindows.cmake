# Run as a script at build time: packs the Windows program into a zip (the program, LICENSE.txt and
# README.txt in one folder) and an installer made by NSIS. Every file carries SOURCE_DATE_EPOCH,
# by default the time of the last commit, so the same commit gives the same bytes, as the .deb.
# Variables: PROGRAM SOURCE_DIR STAGE ZIP_FILE SETUP VERSION ZIP MAKENSIS.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    find_program(GIT git)
    if(GIT)
        execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    string(TIMESTAMP epoch "%s" UTC)
    message(STATUS "No git history in ${SOURCE_DIR} and no SOURCE_DATE_EPOCH: the packages carry the present time")
endif()

set(folder tuvralin-${VERSION})
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/${folder}")
file(COPY_FILE "${PROGRAM}" "${STAGE}/${folder}/tuvralin.exe")
# Texts with Windows' line ends.
foreach(pair IN ITEMS "LICENSE|LICENSE.txt" "packaging/windows/README.txt|README.txt")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(READ "${SOURCE_DIR}/${from}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${STAGE}/${folder}/${to}" "${text}")
endforeach()
set(files tuvralin.exe LICENSE.txt README.txt)
foreach(name IN LISTS files)
    execute_process(COMMAND touch -d "@${epoch}" "${STAGE}/${folder}/${name}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# zip keeps local times: in UTC they are the same on every machine. -X leaves out the owner and
# the extra time fields, -D the folder's own entry.
file(REMOVE "${ZIP_FILE}")
list(TRANSFORM files PREPEND "${folder}/" OUTPUT_VARIABLE members)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${ZIP}" -q -X -D -9 "${ZIP_FILE}" ${members}
                WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE "${SETUP}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} "${MAKENSIS}" -V2 -INPUTCHARSET UTF8
                        "-DVERSION=${VERSION}" "-DFILES=${STAGE}/${folder}" "-DOUTFILE=${SETUP}"
                        "${SOURCE_DIR}/packaging/windows/tuvralin.nsi"
                COMMAND_ERROR_IS_FATAL ANY)
