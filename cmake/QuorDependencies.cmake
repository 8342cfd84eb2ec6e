# Every third-party package Quor builds with, found once for all libraries.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Xml Network PrintSupport Concurrent Svg Test)
find_package(Boost 1.74 REQUIRED COMPONENTS system date_time)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Eigen ships a config file, but its header-only include path is all we need.
find_path(EIGEN3_INCLUDE_DIR Eigen/Core PATH_SUFFIXES eigen3 REQUIRED)
if(NOT TARGET Eigen3::Eigen)
  add_library(Eigen3::Eigen INTERFACE IMPORTED)
  set_target_properties(Eigen3::Eigen PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${EIGEN3_INCLUDE_DIR}")
endif()

# Debian's libopencv-core-dev has no CMake package file; find the core module directly.
find_path(OPENCV_CORE_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_path(OPENCV_CVCONFIG_DIR opencv2/cvconfig.h PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/opencv4)
add_library(OpenCV::core UNKNOWN IMPORTED)
set_target_properties(OpenCV::core PROPERTIES
  IMPORTED_LOCATION "${OPENCV_CORE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${OPENCV_CORE_INCLUDE_DIR};${OPENCV_CVCONFIG_DIR}")

# Qwt for Qt 5: a library and a header folder, no package file.
find_path(QWT_INCLUDE_DIR qwt.h PATH_SUFFIXES qwt REQUIRED)
find_library(QWT_LIBRARY NAMES qwt-qt5 REQUIRED)
add_library(Qwt::Qwt UNKNOWN IMPORTED)
set_target_properties(Qwt::Qwt PROPERTIES
  IMPORTED_LOCATION "${QWT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${QWT_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "Qt5::Widgets;Qt5::Svg;Qt5::PrintSupport;Qt5::Concurrent")

find_package(ZLIB REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
# The X11 protocol's names, for the window system's close requests that Qt drops.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
