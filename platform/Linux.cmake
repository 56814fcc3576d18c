# The program on Linux: Qt's window on X11, the program's own on Wayland, its tools, package, tests
# and benchmarks.
include(GNUInstallDirs)
# Installing and packing build nothing themselves, so that a package made in a tree configured
# for the tests does not build every test first; `make package` builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Debian keeps the programs of games in /usr/games, which its users have on PATH.
set(TUVRALIN_INSTALL_BINDIR games CACHE STRING "Folder of the installed program, relative to the prefix")
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus)
qt_standard_project_setup()

add_subdirectory(platform/qt)
add_subdirectory(platform/wayland)
add_subdirectory(app)
add_subdirectory(tools/common)
add_subdirectory(tools/draw-pictures)
add_subdirectory(tools/scene-trace)
add_subdirectory(tools/scene-render)
add_subdirectory(packaging)

include(CTest)
if(BUILD_TESTING)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_subdirectory(tests)
endif()

option(TUVRALIN_BENCH "Build the benchmarks" OFF)
if(TUVRALIN_BENCH)
    # The benchmarks look at the real window with the tests' X11 probe and reference scene,
    # which need no GoogleTest: without the tests, tests/support is built for the benchmarks alone.
    if(NOT BUILD_TESTING)
        add_subdirectory(tests/support)
    endif()
    add_subdirectory(bench)
endif()
