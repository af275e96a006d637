# The browser build's two programs: the page (a static site in PEGDROP_WEB_SITE) and the same
# game for Node (PEGDROP_WEB_NODE), whose headless runs are checked against the native build.
set(PEGDROP_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page goes")
set(PEGDROP_WEB_NODE "${CMAKE_BINARY_DIR}/node" CACHE PATH "Where the Node build goes")
set(PEGDROP_FONTS "/usr/share/fonts/truetype/dejavu")

# The page carries the fonts cut down to the letters and signs the game writes (Latin, punctuation,
# arrows, shapes and symbols): most of the fonts' size is scripts the game never shows. Without
# pyftsubset the whole fonts go.
find_program(PEGDROP_PYFTSUBSET pyftsubset)
set(PEGDROP_PAGE_FONTS "${CMAKE_BINARY_DIR}/page-fonts")
set(PEGDROP_PAGE_GLYPHS "U+0020-007E,U+00A0-017F,U+2010-203A,U+20AC,U+2190-21FF,U+2500-27BF")
set(page_fonts)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(out "${PEGDROP_PAGE_FONTS}/${font}.ttf")
  if(PEGDROP_PYFTSUBSET)
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${PEGDROP_PAGE_FONTS}"
      COMMAND ${PEGDROP_PYFTSUBSET} "${PEGDROP_FONTS}/${font}.ttf" --unicodes=${PEGDROP_PAGE_GLYPHS}
              --layout-features=* --output-file=${out}
      DEPENDS "${PEGDROP_FONTS}/${font}.ttf" VERBATIM)
  else()
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E copy "${PEGDROP_FONTS}/${font}.ttf" "${out}"
      DEPENDS "${PEGDROP_FONTS}/${font}.ttf" VERBATIM)
  endif()
  list(APPEND page_fonts "${out}")
endforeach()
add_custom_target(pegdrop_page_fonts DEPENDS ${page_fonts})

# The page is a plain file beside the script; the script fetches the .wasm and the package of
# levels and fonts from its own folder.
add_executable(pegdrop_page app/main.cpp app/game_scenes.cpp)
target_link_libraries(pegdrop_page PRIVATE pegdrop_game)
target_compile_definitions(pegdrop_page PRIVATE PEGDROP_CONTENT_DIR="/content")
target_link_options(pegdrop_page PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/levels@/content/levels"
  "SHELL:--preload-file ${PEGDROP_PAGE_FONTS}/DejaVuSans.ttf@${PEGDROP_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${PEGDROP_PAGE_FONTS}/DejaVuSans-Bold.ttf@${PEGDROP_FONTS}/DejaVuSans-Bold.ttf")
set_property(TARGET pegdrop_page APPEND PROPERTY LINK_DEPENDS
  "${PEGDROP_PAGE_FONTS}/DejaVuSans.ttf" "${PEGDROP_PAGE_FONTS}/DejaVuSans-Bold.ttf")
add_dependencies(pegdrop_page pegdrop_page_fonts)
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
