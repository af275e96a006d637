# The browser build's two programs: the page (a static site in PEGDROP_WEB_SITE) and the same
# game for Node (PEGDROP_WEB_NODE), whose headless runs are checked against the native build.
set(PEGDROP_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page goes")
set(PEGDROP_WEB_NODE "${CMAKE_BINARY_DIR}/node" CACHE PATH "Where the Node build goes")
set(PEGDROP_FONTS "/usr/share/fonts/truetype/dejavu")

# The page is a plain file beside the script; the script fetches the .wasm and the package of
# levels and fonts from its own folder.
add_executable(pegdrop_page app/main.cpp app/game_scenes.cpp)
target_link_libraries(pegdrop_page PRIVATE pegdrop_game)
target_compile_definitions(pegdrop_page PRIVATE PEGDROP_CONTENT_DIR="/content")
target_link_options(pegdrop_page PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/levels@/content/levels"
  "SHELL:--preload-file ${PEGDROP_FONTS}/DejaVuSans.ttf@${PEGDROP_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${PEGDROP_FONTS}/DejaVuSans-Bold.ttf@${PEGDROP_FONTS}/DejaVuSans-Bold.ttf")
set_target_properties(pegdrop_page PROPERTIES
  OUTPUT_NAME pegdrop SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PEGDROP_WEB_SITE}")
add_custom_command(OUTPUT "${PEGDROP_WEB_SITE}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/platform/browser/index.html" "${PEGDROP_WEB_SITE}/index.html"
  DEPENDS "${CMAKE_SOURCE_DIR}/platform/browser/index.html")
add_custom_target(pegdrop_page_html ALL DEPENDS "${PEGDROP_WEB_SITE}/index.html")
add_dependencies(pegdrop_page pegdrop_page_html)

# One file for Node that reads and writes the real file system, so it takes the same command
# line and files as the native game.
add_executable(pegdrop_node app/main.cpp app/game_scenes.cpp)
target_link_libraries(pegdrop_node PRIVATE pegdrop_game)
target_compile_definitions(pegdrop_node PRIVATE PEGDROP_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_options(pegdrop_node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1)
set_target_properties(pegdrop_node PROPERTIES
  OUTPUT_NAME pegdrop SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PEGDROP_WEB_NODE}")
