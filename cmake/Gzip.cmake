# Compresses IN into OUT as Debian wants its documentation: the best compression,
# and no file name or time stamp in the header, so the same input gives the same bytes.
#   cmake -DGZIP=/bin/gzip -DIN=file -DOUT=file.gz -P cmake/Gzip.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${GZIP}" -9 --no-name --stdout "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip could not compress ${IN}: ${rc}")
endif()
