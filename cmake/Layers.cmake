# sc_layer(NAME [EXCLUDE file...]) builds src/NAME/**/*.cpp into the library sc_NAME.
# Every layer sees src/ as its include root; cmake/CheckLayers.cmake, run before
# each layer compiles, refuses an #include that points up the layer order or the
# order of the engine's modules, and a window library's header outside the front-end.
set(SC_LAYER_ORDER engine platform game frontend cli)

add_custom_target(sc_layer_check
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking the layer order of #includes")

function(sc_layer name)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  foreach(ex IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/src/${name}/${ex})
  endforeach()
  if(NOT srcs)
    # A layer with no code yet still links, so the layers above it can name it.
    set(stub ${CMAKE_BINARY_DIR}/layer_stub_${name}.cpp)
    file(WRITE ${stub} "namespace sc { int layer_stub_${name} = 0; }\n")
    set(srcs ${stub})
  endif()
  add_library(sc_${name} STATIC ${srcs})
  target_include_directories(sc_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(sc_${name} PRIVATE ${SC_WARNINGS})
  add_dependencies(sc_${name} sc_layer_check)
endfunction()
