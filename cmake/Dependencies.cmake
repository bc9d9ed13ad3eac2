# Third-party libraries, all from Debian packages except luabind,
# which tools/setup-deps builds against Lua 5.1 into third_party/luabind.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread filesystem system)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec ogg)
# The encoder writes the movie files that tests and benchmarks play.
pkg_check_modules(THEORAENC REQUIRED IMPORTED_TARGET theoraenc ogg)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# The page map of Ogg sound files.
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
# Rate conversion of the parts of a chained sound file.
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
# The SWF player's rasteriser and decoders.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(GIF REQUIRED IMPORTED_TARGET libgif)
# Access ACLs, which a file written in place of a private one carries over.
pkg_check_modules(ACL REQUIRED IMPORTED_TARGET libacl)

set(LUABIND_ROOT "${CMAKE_SOURCE_DIR}/third_party/luabind")
if(NOT EXISTS "${LUABIND_ROOT}/lib/libluabind.a")
  message(FATAL_ERROR "luabind is not built: run tools/setup-deps first")
endif()
add_library(luabind STATIC IMPORTED GLOBAL)
set_target_properties(luabind PROPERTIES
  IMPORTED_LOCATION "${LUABIND_ROOT}/lib/libluabind.a"
  INTERFACE_INCLUDE_DIRECTORIES "${LUABIND_ROOT}/include"
  INTERFACE_COMPILE_DEFINITIONS "BOOST_BIND_GLOBAL_PLACEHOLDERS;LUABIND_USE_CXX11"
  INTERFACE_LINK_LIBRARIES "PkgConfig::LUA51;Boost::boost")

# utfcpp and stb are header-only.
find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
