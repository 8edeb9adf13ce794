# Shared build rules: warnings, sanitizers and the small helpers every folder's CMakeLists uses.

add_library(velko_options INTERFACE)

# The version header every program reads its name and version from.
set(VELKO_VERSION_BUILD 0)
configure_file("${CMAKE_CURRENT_LIST_DIR}/VelkoVersion.h.in" "${CMAKE_BINARY_DIR}/generated/VelkoVersion.h" @ONLY)
target_include_directories(velko_options INTERFACE "${CMAKE_BINARY_DIR}/generated")
target_compile_options(velko_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports impossible overlaps inside std::string's own inlined copies
  # ("literal" + std::string); the warning is a known false positive of that release.
  target_compile_options(velko_options INTERFACE -Wno-restrict)
endif()
if(VELKO_SANITIZE)
  target_compile_options(velko_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(velko_options INTERFACE -fsanitize=address,undefined)
endif()

# velko_add_module(<name> [SOURCES <files>...] [DEPS <targets>...])
# A static library from every .cpp in the calling folder (or from the SOURCES given, for a folder
# that holds two layers); the folder's parent (src/core) is the include root, so headers are
# included as "files/TxIniFiles.h".
function(velko_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(_sources ${ARG_SOURCES})
    set(_headers "")
  else()
    file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB _headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
  target_link_libraries(${name} PUBLIC velko_options ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# velko_add_test(<name> [DEPS <targets>...]): one GoogleTest program from every .cpp in the
# calling folder, registered with CTest. The shared test main points HOME and the XDG folders at a
# fresh temporary folder, so tests never touch the developer's settings.
function(velko_add_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE velko_options ${ARG_DEPS} velko_test_main)
  target_compile_definitions(${name} PRIVATE
    VELKO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELKO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# velko_add_fuzzer(<name> <source> [DEPS <targets>...])
function(velko_add_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE velko_options ${ARG_DEPS})
endfunction()
