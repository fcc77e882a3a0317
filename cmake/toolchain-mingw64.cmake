# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads flavour); tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${VELTO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${VELTO_MINGW_TRIPLE}-windres)

# Qt for Windows is cross-built once into this cache folder outside the clone.
set(VELTO_QT_WINDOWS_PREFIX /var/cache/velto/qt6-6.4.2-mingw64 CACHE PATH "Qt built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${VELTO_MINGW_TRIPLE} ${VELTO_QT_WINDOWS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${VELTO_QT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's host tools (moc, rcc, uic) come from the build machine's own Qt.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
