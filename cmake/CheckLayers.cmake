# Refuses an #include that points up the order of the code. Run before anything
# compiles (cmake/Layers.cmake), and on its own as
#   cmake -DSRC=path/to/src -P cmake/CheckLayers.cmake
#
# - Layers, lowest first: engine, platform, game, then frontend and cli, which
#   may both use game (cli may also use frontend).
# - The engine's own modules, lowest first (see docs/architecture.md):
#     core io sequence scene render physics input ui audio app
#   A module includes its own headers and those of the modules below it; the
#   layers above include any of them. A new module needs its place here.
# - SDL, OpenGL, Dear ImGui and tinygltf are included by the front-end only.
#
# Both "..." and <...> includes are read. A quoted name is first looked for
# beside the including file, as the compiler does ("../app/engine.h" counts
# as engine/app/engine.h); a name under one of the layer folders is our own
# header, whichever quotes it uses.
cmake_minimum_required(VERSION 3.25)
set(layers engine platform game frontend cli)
set(allowed_engine engine)
set(allowed_platform engine platform)
set(allowed_game engine platform game)
set(allowed_frontend engine platform game frontend)
set(allowed_cli engine platform game frontend cli)
set(engine_modules core io sequence scene render physics input ui audio app)
# The window libraries' headers: SDL2 (and SDL_mixer), OpenGL, Dear ImGui (and
# its backends), tinygltf.
set(window_headers "^(SDL[^/]*|GL|GLES[0-9]*|EGL|KHR|imgui[^/]*|backends/imgui[^/]*|tiny_gltf[^/]*)(/|$)")

if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "CheckLayers: SRC (${SRC}) is not a folder")
endif()
cmake_path(SET src NORMALIZE "${SRC}/")

# The layer and, in the engine, the module of a path relative to src/.
function(sc_place rel out_layer out_module)
  string(REGEX MATCH "^([^/]+)/(([^/]+)/)?" m "${rel}")
  set(${out_layer} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${out_module} "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

# Our own header an include names, relative to src/, or "" for anyone else's.
function(sc_own_header file quote name out)
  set(${out} "" PARENT_SCOPE)
  if(quote STREQUAL "\"")
    get_filename_component(dir "${file}" DIRECTORY)
    cmake_path(SET beside NORMALIZE "${dir}/${name}")
    if(EXISTS "${beside}")
      cmake_path(IS_PREFIX src "${beside}" NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH rel "${src}" "${beside}")
        set(${out} "${rel}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endif()
  sc_place("${name}" layer module)
  if(layer IN_LIST layers)
    cmake_path(SET rel NORMALIZE "${name}")
    set(${out} "${rel}" PARENT_SCOPE)
  endif()
endfunction()

set(failed FALSE)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files "${src}${layer}/*.h" "${src}${layer}/*.cpp")
  foreach(f IN LISTS files)
    file(RELATIVE_PATH from "${src}" "${f}")
    sc_place("${from}" from_layer from_module)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      sc_own_header("${f}" "${quote}" "${name}" target)
      if(target STREQUAL "")
        if(name MATCHES "${window_headers}" AND NOT layer STREQUAL "frontend")
          message(SEND_ERROR "window library outside the front-end: ${from} (${layer}) includes ${name}: ${line}")
          set(failed TRUE)
        endif()
        continue()
      endif()
      sc_place("${target}" to_layer to_module)
      if(NOT to_layer IN_LIST allowed_${layer})
        message(SEND_ERROR "layer violation: ${from} (${layer}) includes ${to_layer}: ${line}")
        set(failed TRUE)
      elseif(layer STREQUAL "engine" AND to_layer STREQUAL "engine")
        list(FIND engine_modules "${from_module}" from_rank)
        list(FIND engine_modules "${to_module}" to_rank)
        if(from_rank EQUAL -1 OR to_rank EQUAL -1)
          message(SEND_ERROR "engine module not in the order of cmake/CheckLayers.cmake: ${from} includes ${target}: ${line}")
          set(failed TRUE)
        elseif(to_rank GREATER from_rank)
          message(SEND_ERROR "engine module order: ${from} (${from_module}) includes ${to_module}, a module above it: ${line}")
          set(failed TRUE)
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "includes point up the layer order")
endif()
