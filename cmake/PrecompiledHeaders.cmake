# Precompiled headers. Most of our files include nlohmann/json (the runtime's invoke.h does), the tests
# GoogleTest and gMock, the Linux platform GTK and WebKitGTK: seconds of parsing per file, which on a
# two-core machine made up much of the build. Each set below is compiled once per build, in a donor
# target of its own, and reused by every target that names it. Reuse needs the donor's compile flags;
# -Winvalid-pch (which CMake adds; an error with CORVANTA_WARNINGS_AS_ERRORS) says when they differ.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, e.g. to check that files include what they use.
#   library  the standard library pieces our code uses most, and nlohmann/json
#   gtk      library, GIO, GTK, WebKitGTK and libsecret
#   test     library, GoogleTest and gMock
set(corvanta_pch_headers_library
  <algorithm> <atomic> <chrono> <functional> <map> <memory> <mutex> <optional> <string> <string_view>
  <thread> <utility> <variant> <vector> <nlohmann/json.hpp>)
set(corvanta_pch_libs_library nlohmann_json::nlohmann_json)
set(corvanta_pch_headers_gtk ${corvanta_pch_headers_library}
  <gio/gio.h> <gtk/gtk.h> <webkit2/webkit2.h> <libsecret/secret.h>)
set(corvanta_pch_libs_gtk ${corvanta_pch_libs_library} PkgConfig::WEBKIT PkgConfig::LIBSECRET)
set(corvanta_pch_headers_test ${corvanta_pch_headers_library} <gmock/gmock.h> <gtest/gtest.h>)
set(corvanta_pch_libs_test ${corvanta_pch_libs_library} GTest::gtest GTest::gmock)

# What a set's donor and users must agree on besides the build's flags. -pthread (it defines _REENTRANT):
# GLib's flags have it, so half of our targets do. And GCC 12 drops a header's `#pragma GCC diagnostic`
# when it precompiles it; libstdc++ silences with such pragmas these warnings, false alarms about its
# own string code inlined into ours.
set(corvanta_pch_options -pthread
  $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread>)

# corvanta_precompiled_headers(TARGET SET): TARGET's files start from the precompiled SET.
function(corvanta_precompiled_headers target set)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  set(donor corvanta_pch_${set})
  if(NOT TARGET ${donor})
    set(source ${CMAKE_BINARY_DIR}/precompiled/${set}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header set \"${set}\".\n")
    add_library(${donor} OBJECT ${source})
    target_link_libraries(${donor} PRIVATE ${corvanta_pch_libs_${set}})
    target_precompile_headers(${donor} PRIVATE ${corvanta_pch_headers_${set}})
    corvanta_warnings(${donor})
    target_compile_options(${donor} PRIVATE ${corvanta_pch_options})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  target_compile_options(${target} PRIVATE ${corvanta_pch_options})
endfunction()
