# Writes OUTPUT, a C++ source that holds each of FILES (paths separated by |) byte for byte as a
# string literal, with a table of them by name (the file name without its folder and suffix).
# Run as a script at build time, so it needs nothing but CMake on any host, cross builds included.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
foreach(path IN LISTS FILES)
    get_filename_component(name "${path}" NAME_WE)
    string(MAKE_C_IDENTIFIER "${name}" identifier)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # 32 bytes to a line of hex escapes: a string literal compiles far faster than a list of numbers.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){32})" "\\1\"\n    \"" escaped "${escaped}")
    string(APPEND body "constexpr char ${identifier}[] =\n    \"${escaped}\";\n\n")
    string(APPEND table "    {\"${name}\", {reinterpret_cast<const std::uint8_t*>(${identifier}), ${size}}},\n")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from the committed pictures by EmbedFiles.cmake; not to be edited.
#include \"EmbeddedFiles.h\"

namespace tuvralin {

namespace {

${body}const EmbeddedFile Files[] = {
${table}};

} // namespace

std::span<const EmbeddedFile> EmbeddedFiles() { return Files; }

} // namespace tuvralin
")
# Rewritten only when it differs, so that an unchanged picture rebuilds nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
