# The game itself: the store simulation (core/), the player and stock (player/),
# progression and screens (progression/) and the services layer (services/).
# Their classes call one another across folders (the store manager, the desk, the
# HUD), so they build into one library; the folders keep the subsystems apart.
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/core/*.cpp
  ${PROJECT_SOURCE_DIR}/player/*.cpp
  ${PROJECT_SOURCE_DIR}/progression/*.cpp
  ${PROJECT_SOURCE_DIR}/services/*.cpp
  # The guide's words are read by the player's guide steps as well as by the scenes.
  ${PROJECT_SOURCE_DIR}/content/Guide.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_include_directories(game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(game PUBLIC engine sdk PRIVATE nlohmann_json::nlohmann_json)
