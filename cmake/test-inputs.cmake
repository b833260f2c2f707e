# What a test or benchmark program reads besides its own code, named once here
# so each program lists its inputs instead of repeating the paths and the
# build order that produce them:
#   game-binary   the game's executable (ZVZ_GAME_BINARY), built first
#   fixtures      tests/fixtures (ZVZ_FIXTURES_DIR)
#   demo-project  the generated demo project (ZVZ_DEMO_PROJECT_DIR), generated first
#   demo-saves    the demo's prepared saves (ZVZ_DEMO_SAVES_DIR), written first
#   demo-colours  the demo generator's headers, for the backdrop colours that
#                 tell the demo's places apart on screen and the places of
#                 its tiles
#   pictures      where screenshots go (ZVZ_PICTURE_DIR, the build directory)
function(zvz_add_inputs target)
  foreach(input IN LISTS ARGN)
    if(input STREQUAL "game-binary")
      target_compile_definitions(${target} PRIVATE ZVZ_GAME_BINARY="$<TARGET_FILE:zevu-vuziduzu-zoz>")
      add_dependencies(${target} zevu-vuziduzu-zoz)
    elseif(input STREQUAL "fixtures")
      target_compile_definitions(${target} PRIVATE ZVZ_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    elseif(input STREQUAL "demo-project")
      target_compile_definitions(${target} PRIVATE ZVZ_DEMO_PROJECT_DIR="${ZVZ_DEMO_PROJECT_DIR}")
      add_dependencies(${target} demo-project)
    elseif(input STREQUAL "demo-saves")
      target_compile_definitions(${target} PRIVATE ZVZ_DEMO_SAVES_DIR="${ZVZ_DEMO_SAVES_DIR}")
      add_dependencies(${target} demo-prepared-saves)
    elseif(input STREQUAL "demo-colours")
      target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/demo)
    elseif(input STREQUAL "pictures")
      target_compile_definitions(${target} PRIVATE ZVZ_PICTURE_DIR="${PROJECT_BINARY_DIR}")
    else()
      message(FATAL_ERROR "${target}: unknown input '${input}'")
    endif()
  endforeach()
endfunction()
