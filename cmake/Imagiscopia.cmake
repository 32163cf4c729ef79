# Shared helpers for the layer libraries: one precompiled header for Qt and
# OpenCV, built once and reused by every target that compiles C++.

add_library(imagiscopia_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(imagiscopia_pch PUBLIC Qt6::Widgets ${OpenCV_LIBS})
set_target_properties(imagiscopia_pch PROPERTIES AUTOMOC OFF)
if(IMAGISCOPIA_PCH)
  target_precompile_headers(imagiscopia_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
endif()

# Gives a target the shared precompiled header.
function(imagiscopia_use_pch target)
  if(IMAGISCOPIA_PCH)
    target_precompile_headers(${target} REUSE_FROM imagiscopia_pch)
  endif()
endfunction()

# imagiscopia_layer(<name> SOURCES ... DEPENDS ...)
# One static library per layer folder; headers are included as "<layer>/<file>.h".
function(imagiscopia_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  # Every target sees the same Qt and OpenCV flags, so the one precompiled
  # header can be reused everywhere.
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} Qt6::Widgets ${OpenCV_LIBS})
  imagiscopia_use_pch(${name})
endfunction()

# imagiscopia_test(<name> SOURCES ... DEPENDS ...)
# One GoogleTest executable per layer, run by CTest on Qt's offscreen platform.
function(imagiscopia_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} imagiscopia_test_support GTest::gtest)
  imagiscopia_use_pch(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 600)
endfunction()
