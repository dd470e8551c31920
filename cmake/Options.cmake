# Build settings compiled into the program.
set(CORVANTA_WEB_HOST "app.velmo.example" CACHE STRING "Host (optionally host:port) of the service's web origin")
set(CORVANTA_DEV_HOST "dev.velmo.example" CACHE STRING "Host (optionally host:port) of the service's development origin")
set(CORVANTA_ADMIN_HOST "admin.velmo.example" CACHE STRING "Host (optionally host:port) of the service's administration origin")
set(CORVANTA_DEV_SERVER_PORT "1420" CACHE STRING "Loopback port of the local development server")

option(CORVANTA_BUILD_TESTS "Build the tests" ON)
option(CORVANTA_BUILD_PLATFORM_TESTS "Build the tests that need a desktop session (CTest label platform)" ON)
option(CORVANTA_BUILD_BENCHMARKS "Build the benchmarks" ON)
option(CORVANTA_BUILD_LINUX_PLATFORM "Build the GTK/WebKitGTK platform and the corvanta program" ON)
option(CORVANTA_BUILD_PROGRAM "Build the corvanta program (needs CORVANTA_BUILD_LINUX_PLATFORM)" ON)
option(CORVANTA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(CORVANTA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(CORVANTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The program exports its symbols (GLib's gmodule links it with --export-dynamic), so the web engine,
  # built without RTTI, calls our copy of shared_ptr helpers such as std::_Sp_counted_base::_M_release,
  # whose vptr check then aborts on the engine's objects. Any library the program links may supply that
  # copy, and the unit tests link the same libraries, so vptr checks stay only in builds without it.
  if(CORVANTA_BUILD_LINUX_PLATFORM)
    add_compile_options(-fno-sanitize=vptr)
    add_link_options(-fno-sanitize=vptr)
  endif()
endif()

# The target's operating-system name as pages see it ("windows", "linux", ...).
string(TOLOWER "${CMAKE_SYSTEM_NAME}" CORVANTA_TARGET_OS)
