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
