# Third-party libraries, all from Debian's packages (tools/setup.sh installs them).
find_package(SQLite3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(Threads REQUIRED)

if(SUPERMARKET_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(SUPERMARKET_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

# Bullet: CMake's own FindBullet module (Bullet's CONFIG file on Debian points at
# relative paths and a library that is not installed). No imported target comes with
# it, so wrap it in one with SYSTEM includes. Single precision: never define
# BT_USE_DOUBLE_PRECISION.
find_package(Bullet REQUIRED MODULE)
add_library(supermarket_bullet INTERFACE)
target_include_directories(supermarket_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(supermarket_bullet INTERFACE ${BULLET_LIBRARIES})
add_library(Bullet::Bullet ALIAS supermarket_bullet)

# Recast/Detour (recastnavigation): no CMake or pkg-config files, shared libraries only.
# Polygon refs stay 32-bit: do not define DT_POLYREF64 or DT_VIRTUAL_QUERYFILTER.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIBRARY DetourTileCache REQUIRED)
add_library(supermarket_recast INTERFACE)
target_include_directories(supermarket_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
# Order matters for the linker: the crowd and tile cache build on Detour.
target_link_libraries(supermarket_recast INTERFACE
  ${DETOUR_CROWD_LIBRARY} ${DETOUR_TILECACHE_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
add_library(RecastNavigation::RecastNavigation ALIAS supermarket_recast)
