# cmake/CheckLayers.cmake on small trees, one planted include each: the check
# must refuse the bad ones with the message that names them and let the good
# ones through. Run by ctest as
#   cmake -DCHECK=cmake/CheckLayers.cmake -DWORK=<scratch folder> -P check_layers_test.cmake
#
# A case: the file the include is planted in (relative to src/), the include
# line, and what the check says: "ok", or a piece of its error message.
set(cases
  "game/state/a.cpp|#include <SDL.h>|window library outside the front-end: game/state/a.cpp (game) includes SDL.h"
  "platform/a.h|#  include <SDL2/SDL_mixer.h>|window library outside the front-end: platform/a.h (platform) includes SDL2/SDL_mixer.h"
  "engine/render/a.cpp|#include <GL/gl.h>|includes GL/gl.h"
  "cli/a.cpp|#include \"imgui.h\"|window library outside the front-end: cli/a.cpp (cli) includes imgui.h"
  "game/a.cpp|#include <tiny_gltf.h>|includes tiny_gltf.h"
  "frontend/render/a.cpp|#include <GL/gl.h>|ok"
  "frontend/ui/a.cpp|#include <imgui.h>|ok"
  "frontend/render/b.cpp|#include <tiny_gltf.h>|ok"
  "frontend/a.cpp|#include <SDL.h>|ok"
  "engine/core/a.cpp|#include <game/state/s.h>|layer violation: engine/core/a.cpp (engine) includes game"
  "platform/a.cpp|#include \"../game/state/s.h\"|layer violation: platform/a.cpp (platform) includes game"
  "game/state/b.cpp|#include \"../../frontend/f.h\"|layer violation: game/state/b.cpp (game) includes frontend"
  "frontend/a.h|#include \"game/state/s.h\"|ok"
  "cli/b.cpp|#include \"frontend/f.h\"|ok"
  "engine/scene/a.cpp|#include \"engine/app/engine.h\"|engine module order: engine/scene/a.cpp (scene) includes app, a module above it"
  "engine/scene/b.h|#include \"../app/engine.h\"|engine module order: engine/scene/b.h (scene) includes app"
  "engine/io/a.cpp|#include <engine/sequence/seq.h>|engine module order: engine/io/a.cpp (io) includes sequence"
  "engine/ui/a.cpp|#include \"engine/audio/audio.h\"|engine module order: engine/ui/a.cpp (ui) includes audio"
  "engine/sequence/a.cpp|#include \"engine/scene/object.h\"|engine module order: engine/sequence/a.cpp (sequence) includes scene"
  "engine/core/a.cpp|#include \"engine/io/file.h\"|engine module order: engine/core/a.cpp (core) includes io"
  "engine/app/a.cpp|#include \"engine/ui/widgets.h\"|ok"
  "engine/scene/c.cpp|#include \"object.h\"|ok"
  "engine/physics/a.cpp|#include \"../render/render.h\"|ok"
  "engine/newmodule/a.cpp|#include \"engine/core/log.h\"|engine module not in the order"
  "game/b.cpp|#include \"engine/app/engine.h\"|ok"
  "game/c.cpp|#include <vector>|ok"
)
# Headers the planted includes may name, so relative ones resolve.
set(headers game/state/s.h frontend/f.h engine/app/engine.h engine/sequence/seq.h engine/audio/audio.h
  engine/scene/object.h engine/io/file.h engine/ui/widgets.h engine/render/render.h engine/core/log.h)

set(failures 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 want)
  math(EXPR n "${n} + 1")
  set(root "${WORK}/case${n}/src")
  file(REMOVE_RECURSE "${WORK}/case${n}")
  foreach(h IN LISTS headers)
    file(WRITE "${root}/${h}" "#pragma once\n")
  endforeach()
  file(WRITE "${root}/${file}" "// planted\n${line}\nint x;\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${root} -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " said "${out}${err}")
  string(REGEX REPLACE "[ \t]+" " " said "${said}")
  if(want STREQUAL "ok")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${file}: `${line}` was refused: ${said}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${said}" "${want}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${file}: `${line}` should be refused with \"${want}\"; exit ${rc}: ${said}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${n} cases went wrong")
endif()
message(STATUS "${n} cases as expected")
