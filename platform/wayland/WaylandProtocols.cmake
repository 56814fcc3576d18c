# The protocol code of the program's own Wayland window, generated from Debian's wayland-protocols
# by wayland-scanner at build time: the shell (xdg-shell), the compositor's own decorations, the
# viewport (a buffer's device pixels mapped onto the window's logical size) and the compositor's
# preferred fractional scale. wl_compositor, wl_shm, wl_seat and wl_output come with
# wayland-client itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client wayland-cursor)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR)
    message(FATAL_ERROR "wayland-scanner and wayland-protocols are needed (Debian: libwayland-dev, wayland-protocols)")
endif()

enable_language(C)
set(TUVRALIN_WAYLAND_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
set(generated_sources)
foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1
                 stable/viewporter/viewporter staging/fractional-scale/fractional-scale-v1)
    get_filename_component(name ${protocol} NAME)
    set(xml ${WAYLAND_PROTOCOLS_DIR}/${protocol}.xml)
    add_custom_command(
        OUTPUT ${TUVRALIN_WAYLAND_GENERATED}/${name}-client-protocol.h ${TUVRALIN_WAYLAND_GENERATED}/${name}-protocol.c
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TUVRALIN_WAYLAND_GENERATED}
        COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${TUVRALIN_WAYLAND_GENERATED}/${name}-client-protocol.h
        COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${TUVRALIN_WAYLAND_GENERATED}/${name}-protocol.c
        DEPENDS ${xml}
        VERBATIM)
    list(APPEND generated_sources ${TUVRALIN_WAYLAND_GENERATED}/${name}-client-protocol.h
                                  ${TUVRALIN_WAYLAND_GENERATED}/${name}-protocol.c)
endforeach()

add_library(tuvralin_wayland_window_protocols STATIC ${generated_sources})
target_include_directories(tuvralin_wayland_window_protocols PUBLIC ${TUVRALIN_WAYLAND_GENERATED})
target_link_libraries(tuvralin_wayland_window_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)
