# The Windows build (included from the top-level CMakeLists.txt when WIN32).
find_package(Qt6 6.4 QUIET COMPONENTS Core Test)
if(Qt6_FOUND)
    set(CMAKE_AUTOMOC ON)
endif()


add_subdirectory(src/platform/os)
if(Qt6_FOUND)
    add_subdirectory(src/platform/ado)
else()
    message(STATUS "No Qt for Windows in ${VELTO_QT_WINDOWS_PREFIX}: the client layer and its tests are left out")
endif()

include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests/windows)
endif()
