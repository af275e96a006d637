# The libraries of the browser build: compiled by scripts/web-libs into PEGDROP_WEB_LIBS, never
# taken from the host (whose headers and archives are for another machine).
set(PEGDROP_WEB_LIBS "" CACHE PATH "Libraries built for the browser by scripts/web-libs")
if(NOT EXISTS "${PEGDROP_WEB_LIBS}/.complete")
  message(FATAL_ERROR "PEGDROP_WEB_LIBS (${PEGDROP_WEB_LIBS}) holds no libraries: run scripts/web-libs "
                      "and pass the folder it prints, or use make web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${PEGDROP_WEB_LIBS}")
list(APPEND CMAKE_PREFIX_PATH "${PEGDROP_WEB_LIBS}")
# Named outright: emscripten's own folder has an SDL2 stand-in that would fetch a port.
foreach(package SDL2 SDL2_ttf box2d fmt)
  set(${package}_DIR "${PEGDROP_WEB_LIBS}/lib/cmake/${package}")
endforeach()

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
set(SQLite3_INCLUDE_DIR "${PEGDROP_WEB_LIBS}/include")
set(SQLite3_LIBRARY "${PEGDROP_WEB_LIBS}/lib/libsqlite3.a")
find_package(SQLite3 REQUIRED)
set(OPENSSL_INCLUDE_DIR "${PEGDROP_WEB_LIBS}/include")
set(OPENSSL_CRYPTO_LIBRARY "${PEGDROP_WEB_LIBS}/lib/libcrypto.a")
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()
# Header-only: copied from their -dev packages.
foreach(header_only nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${header_only} INTERFACE IMPORTED)
  target_include_directories(${header_only} INTERFACE "${PEGDROP_WEB_LIBS}/include")
endforeach()
# SDL's browser audio and events call helpers of emscripten's JavaScript library that a program
# gets only when asked for (named in a file: their names begin with "$").
add_link_options("-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/browser/sdl_library_functions.json")
