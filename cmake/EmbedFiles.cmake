# Turns text files into C++ strings at build time, so the program carries them
# and nothing reads them at run time. Run as a script:
#   cmake -DOUT_HEADER=... -DOUT_SOURCE=... -DHEADER_INCLUDE=dir/name.h -DNAMESPACE=frontend::shaders
#         -DFILES="a.glsl;b.glsl" -P cmake/EmbedFiles.cmake
# Each file becomes `extern const char NAME[]` (NAME its file name without the
# extension), its bytes exactly, ending in a null.
set(header "#pragma once\n// Made by cmake/EmbedFiles.cmake from the files named below; edit those.\nnamespace ${NAMESPACE} {\n")
set(source "#include \"${HEADER_INCLUDE}\"\n\nnamespace ${NAMESPACE} {\n")
foreach(f IN LISTS FILES)
  get_filename_component(name ${f} NAME_WE)
  if(NOT name MATCHES "^[a-z_][a-z0-9_]*$")
    message(FATAL_ERROR "EmbedFiles: ${f}: the file name must be a C++ name in lower case and underscores")
  endif()
  file(READ ${f} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  # One line of the file a line of the array.
  string(REPLACE "'\\x0a'," "'\\x0a',\n    " bytes "${bytes}")
  get_filename_component(fname ${f} NAME)
  string(APPEND header "// ${fname}\nextern const char ${name}[];\n")
  string(APPEND source "extern const char ${name}[] = {\n    ${bytes}'\\0'};\n")
endforeach()
string(APPEND header "}  // namespace ${NAMESPACE}\n")
string(APPEND source "}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUT_HEADER} "${header}")
file(WRITE ${OUT_SOURCE} "${source}")
