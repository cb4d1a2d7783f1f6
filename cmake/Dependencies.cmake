# Every outside library, as an imported target. scripts/packages.txt lists their Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
find_package(ZLIB REQUIRED)

pkg_check_modules(avcodec REQUIRED IMPORTED_TARGET libavcodec libavutil)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(jsoncpp REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(mad REQUIRED IMPORTED_TARGET mad)
pkg_check_modules(sdl2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(sodium REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(sqlite3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(swresample REQUIRED IMPORTED_TARGET libswresample libavutil)
pkg_check_modules(swscale REQUIRED IMPORTED_TARGET libswscale libavutil)

if(VEMLA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
