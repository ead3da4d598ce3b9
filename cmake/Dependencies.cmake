# Finds every third-party library once, for the whole tree. scripts/bootstrap installs them all.
find_package(PkgConfig REQUIRED)

find_package(nlohmann_json CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The sound synthesiser writes the music and long effects as Ogg Vorbis (libvorbis-dev).
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

# Bullet's own BulletConfig.cmake is broken on Debian; CMake's module works. Single precision:
# never define BT_USE_DOUBLE_PRECISION with these libraries.
find_package(Bullet REQUIRED)
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  target_include_directories(Bullet::Bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(Bullet::Bullet INTERFACE ${BULLET_LIBRARIES})
endif()

include(FindRecast)

if(BRAWL_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(BRAWL_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
