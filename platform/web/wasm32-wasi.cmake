# Cross build for the web page: Debian's clang to wasm32-wasi, with WASI's C library and LLVM's
# C++ library built for it (wasi-libc, libc++-dev-wasm32, libclang-rt-dev-wasm32). The module
# runs in a browser, not under a WASI runtime: the page gives it the few imports it has.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Nothing can be run while configuring; a static library is enough to check the compiler.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
