# Helpers for the layer libraries and the rules that keep the layers honest.

# ccache hashes a header's text with the paths under the repository made
# relative, so two clones of the repository would share one precompiled header;
# but a precompiled header names its headers by absolute paths, and in the other
# clone #pragma once no longer knows them (every declaration is then made twice).
# Each precompiled header therefore also takes this header, which names its own
# build tree.
set(IMAGISCOPIA_PCH_TREE_HEADER ${CMAKE_BINARY_DIR}/imagiscopia_pch_tree.h)
file(CONFIGURE OUTPUT ${IMAGISCOPIA_PCH_TREE_HEADER}
  CONTENT "#pragma once\ninline constexpr char imagiscopia_pch_tree[] = \"@CMAKE_BINARY_DIR@\";\n" @ONLY)

# The optional shared precompiled header for the widget layers (controls and
# above, tests and benchmarks). It carries Qt Widgets and OpenCV, so only
# targets that link Qt Widgets may reuse it.
add_library(imagiscopia_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(imagiscopia_pch PUBLIC Qt6::Widgets opencv_core opencv_imgproc)
set_target_properties(imagiscopia_pch PROPERTIES AUTOMOC OFF)
if(IMAGISCOPIA_PCH)
  target_precompile_headers(imagiscopia_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h ${IMAGISCOPIA_PCH_TREE_HEADER})
endif()

# Gives a target that links Qt Widgets the shared precompiled header.
function(imagiscopia_use_pch target)
  if(IMAGISCOPIA_PCH)
    target_precompile_headers(${target} REUSE_FROM imagiscopia_pch)
  endif()
endfunction()

# Unity builds: each library and test program compiles its sources in batches
# (one translation unit per batch), so the Qt, OpenCV and GoogleTest headers
# are parsed once per batch instead of once per source.
option(IMAGISCOPIA_UNITY "Compile each target's sources in unity batches" ON)
set(IMAGISCOPIA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# A batch hides a source that uses a header it does not include, when an
# earlier source of the batch includes it. The sanitizer pass turns this off,
# so that every source of src/ is compiled on its own there; the test programs
# keep their batches, which the compiler cache serves from the plain build.
option(IMAGISCOPIA_UNITY_SRC "With IMAGISCOPIA_UNITY, also batch the libraries of src/" ON)

# Targets (by name) or sources (by path from the repository root) kept out of
# the unity batches, because two of their files declare the same file-local
# name, which one translation unit cannot hold. Remove an entry once its names
# are distinct.
set(IMAGISCOPIA_UNITY_OFF
  imagiscopia_calls                 # IsDataDeclaration
  test_calls                        # Carrying
  test_catalog_histogramtemplate    # Gray, TwoChannel, Range
  test_catalog_imageanalysis        # SquareImage
  test_catalog_matrixoperation      # A, B, Mask, Number, SDirectCase, DirectCases, Square
)

function(imagiscopia_unity target)
  if(NOT IMAGISCOPIA_UNITY OR target IN_LIST IMAGISCOPIA_UNITY_OFF)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${IMAGISCOPIA_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    if(path IN_LIST IMAGISCOPIA_UNITY_OFF)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The test programs' own sources are checks and fixtures: compiled without
# optimisation they build in about half the time (most of all under the
# sanitizers), while the product libraries they test keep the build's flags.
set(IMAGISCOPIA_TEST_OPTIMIZATION -O0 CACHE STRING "Optimisation flag of the test programs' own sources")

#
# Under the sanitizers the test code is compiled as in the plain build: the
# product libraries it calls carry the checks, and test sources with the very
# flags of the plain build are answered from the compiler cache there, so a
# CI run compiles them once for both builds instead of twice (the sanitizer
# build of the test programs took two thirds of that pass).
#
# GCC refuses a precompiled header built at another optimisation level or with
# other sanitizer flags, so with the shared one (IMAGISCOPIA_PCH) test code
# keeps the build's flags.
function(imagiscopia_test_code target)
  # QtTest names the build folder in a definition (for QFINDTESTDATA, which the
  # tests do not use); the source folder, the same for every build, takes its
  # place so that the definition does not keep the cache from serving a build.
  set_property(TARGET ${target} PROPERTY QT_TESTCASE_BUILDDIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(IMAGISCOPIA_PCH)
    return()
  endif()
  if(IMAGISCOPIA_SANITIZE_COMPILE_OPTIONS)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options ${IMAGISCOPIA_SANITIZE_COMPILE_OPTIONS})
      set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${options})
    endif()
  endif()
  if(IMAGISCOPIA_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${IMAGISCOPIA_TEST_OPTIMIZATION})
  endif()
  # A test file's fixture lives in an anonymous namespace; in a unity batch the
  # file is an included one, and GCC takes the tests derived from it for
  # header code that could be defined twice, which a batch never does. The
  # option is GCC's own; clang would warn about it on every batch.
  if(IMAGISCOPIA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The test programs' precompiled header: GoogleTest and the Qt and OpenCV
# headers most test sources include, built with the test code's flags (GCC
# takes a precompiled header only at the same optimisation level). It spares
# each unity batch of a test program about a fifth of its compile time. QtTest
# stays out: its headers depend on per-program definitions.
option(IMAGISCOPIA_TEST_PCH "Use a precompiled header for the test programs" ON)

function(imagiscopia_add_test_pch)
  if(IMAGISCOPIA_TEST_PCH AND NOT IMAGISCOPIA_PCH)
    add_library(imagiscopia_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(imagiscopia_test_pch PUBLIC Qt6::Widgets GTest::gtest opencv_core opencv_imgproc)
    set_target_properties(imagiscopia_test_pch PROPERTIES AUTOMOC OFF)
    imagiscopia_test_code(imagiscopia_test_pch)
    target_precompile_headers(imagiscopia_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/test_pch.h ${IMAGISCOPIA_PCH_TREE_HEADER})
  endif()
endfunction()

# Gives test code its precompiled header: the shared one when IMAGISCOPIA_PCH
# is on, else the test programs' own.
function(imagiscopia_use_test_pch target)
  if(IMAGISCOPIA_PCH)
    imagiscopia_use_pch(${target})
  elseif(TARGET imagiscopia_test_pch)
    target_precompile_headers(${target} REUSE_FROM imagiscopia_test_pch)
  endif()
endfunction()

# Runs the target's moc pass again when its list of sources changed (a header
# added by a glob, say): with Ninja, CMake reruns the pass only for headers it
# has already seen, so a new class's meta-object code would be missing.
function(imagiscopia_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen_sources.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(WRITE "${list_file}" "${sources}")
  endif()
endfunction()

# The link items of QT modules and OPENCV modules, given by their short names.
function(imagiscopia_third_party out)
  cmake_parse_arguments(T "" "" "QT;OPENCV" ${ARGN})
  set(libs)
  foreach(module IN LISTS T_QT)
    list(APPEND libs Qt6::${module})
  endforeach()
  foreach(module IN LISTS T_OPENCV)
    list(APPEND libs opencv_${module})
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# The layers from low to high, by folder under src/; every catalogue group
# (catalog/<group>) stands at "catalog". imagiscopia_layer_rules() holds the
# libraries to this order.
set(IMAGISCOPIA_LAYER_ORDER cvfile common platform data calls controls datacontrols dialogs models traincascade tools
    catalog app)

# imagiscopia_layer(<name> SOURCES ... [DEPENDS <layers>...] [QT <modules>...] [OPENCV <modules>...])
# One library per layer folder; headers are included as "<layer>/<file>.h".
# Each library names the Qt and OpenCV modules its own code uses; what the
# layers below it use comes with them. A folder without sources yet is an
# interface library, so the layer exists in the graph from the start.
function(imagiscopia_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS;QT;OPENCV" ${ARGN})
  imagiscopia_third_party(third QT ${L_QT} OPENCV ${L_OPENCV})
  set(compiled ${L_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${third})
    imagiscopia_autogen_follows_sources(${name})
    if(IMAGISCOPIA_UNITY_SRC)
      imagiscopia_unity(${name})
    endif()
    if(Widgets IN_LIST L_QT)
      imagiscopia_use_pch(${name})
    endif()
  else()
    add_library(${name} INTERFACE ${L_SOURCES})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPENDS} ${third})
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES IMAGISCOPIA_FOLDER "${folder}" IMAGISCOPIA_SOURCES "${L_SOURCES}")
  set_property(GLOBAL APPEND PROPERTY IMAGISCOPIA_LAYERS ${name})
endfunction()

# The place of a layer library in IMAGISCOPIA_LAYER_ORDER.
function(_imagiscopia_layer_rank target out)
  get_target_property(folder ${target} IMAGISCOPIA_FOLDER)
  string(REGEX REPLACE "/.*" "" level "${folder}")
  list(FIND IMAGISCOPIA_LAYER_ORDER "${level}" rank)
  if(rank LESS 0)
    message(FATAL_ERROR "${target}: src/${folder} has no place in IMAGISCOPIA_LAYER_ORDER")
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# The stated order of the layers as rules over every layer library, called
# once they all exist:
# - no layer links a layer above it, directly or through another;
# - no catalogue group links the widget layers (controls, the data-item
#   groups, the dialogs) or the application itself, directly or through
#   another layer: it reaches the form's groups and the frame through the
#   interfaces in calls (IFormGroup, IShapeBoundGroup, IImageShapeDocuments);
# - every layer's sources include, by path and in any form, only its own
#   headers and those of the layers below it that it links (a catalogue
#   group: of the groups it links), and no catalogue group includes
#   controls/, datacontrols/, dialogs/ or app/. The include check runs with
#   the build, so that a new include line is held to it at once.
function(imagiscopia_layer_rules)
  get_property(layers GLOBAL PROPERTY IMAGISCOPIA_LAYERS)
  list(FIND IMAGISCOPIA_LAYER_ORDER catalog catalog_rank)
  set(widget_items imagiscopia_controls imagiscopia_datacontrols imagiscopia_dialogs imagiscopia_app)
  set(folders ${IMAGISCOPIA_LAYER_ORDER})
  foreach(target IN LISTS layers)
    _imagiscopia_layer_rank(${target} rank)
    get_target_property(folder ${target} IMAGISCOPIA_FOLDER)
    set(above)
    foreach(other IN LISTS layers)
      _imagiscopia_layer_rank(${other} other_rank)
      if(other_rank GREATER rank)
        list(APPEND above ${other})
      endif()
    endforeach()
    if(above)
      imagiscopia_forbid_links(${target} ${above} BECAUSE "src/${folder} may use only the layers below it.")
    endif()

    # The include prefixes the layer may use.
    set(allowed "${folder}/")
    _imagiscopia_link_closure(${target} closure)
    foreach(used IN LISTS closure)
      if(NOT used IN_LIST layers)
        continue()
      endif()
      if(rank EQUAL catalog_rank AND used IN_LIST widget_items)
        continue()
      endif()
      get_target_property(used_folder ${used} IMAGISCOPIA_FOLDER)
      list(APPEND allowed "${used_folder}/")
    endforeach()
    if(rank GREATER catalog_rank)
      list(APPEND allowed "catalog/")
    endif()
    if(rank EQUAL catalog_rank)
      imagiscopia_forbid_links(${target} ${widget_items}
        BECAUSE "a catalogue group reaches the form's groups and the frame through the interfaces in calls.")
    endif()

    get_target_property(sources ${target} IMAGISCOPIA_SOURCES)
    set(paths)
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR}/src/${folder})
      list(APPEND paths ${path})
    endforeach()
    set(check ${CMAKE_BINARY_DIR}/layer_rules/${target}_includes.cmake)
    file(CONFIGURE OUTPUT ${check} CONTENT
      "set(LAYER \"${target}\")\nset(FOLDERS \"${folders}\")\nset(ALLOWED \"${allowed}\")\nset(SOURCES \"${paths}\")\nset(SRC \"${CMAKE_SOURCE_DIR}/src\")\n")
    set(stamp ${CMAKE_BINARY_DIR}/layer_rules/${target}_includes.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
      DEPENDS ${paths} ${check} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
      COMMENT "Checking the include lines of ${target}" VERBATIM)
    add_custom_target(${target}_include_check ALL DEPENDS ${stamp})
    add_dependencies(${target} ${target}_include_check)
  endforeach()
endfunction()

# What a target names in its own links (an interface library: its interface).
function(_imagiscopia_direct_links target out)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# Everything a target links, directly or through the targets it links.
function(_imagiscopia_link_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    _imagiscopia_direct_links(${current} links)
    foreach(link IN LISTS links)
      # Imported targets wrap some links in $<LINK_ONLY:...>; other generator
      # expressions name nothing a layer could pull in.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<" AND TARGET ${link})
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# imagiscopia_forbid_links(<target> <forbidden>... BECAUSE <reason text>...)
# Fails the configuration, giving the reason, when a target links (directly or
# through another target) one of the forbidden targets.
function(imagiscopia_forbid_links target)
  cmake_parse_arguments(F "" "" "BECAUSE" ${ARGN})
  string(JOIN "" reason ${F_BECAUSE})
  _imagiscopia_link_closure(${target} closure)
  foreach(forbidden IN LISTS F_UNPARSED_ARGUMENTS)
    if(TARGET ${forbidden})
      get_target_property(aliased ${forbidden} ALIASED_TARGET)
      if(aliased)
        set(forbidden ${aliased})
      endif()
    endif()
    if(forbidden IN_LIST closure)
      message(FATAL_ERROR "${target} must not link ${forbidden}: ${reason}")
    endif()
  endforeach()
endfunction()

# Compiles every header of the layer in one translation unit and fails the
# build when one of them pulls in features2d, ml or dpm: catalogue code
# includes these headers, and those modules belong to the functions that use them.
function(imagiscopia_check_headers layer)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT headers)
    return()
  endif()
  set(text "// Generated: every header of ${layer}, then the modules none of them may include.\n")
  foreach(header IN LISTS headers)
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  string(APPEND text
    "#ifdef OPENCV_FEATURES_2D_HPP\n#error \"a header of ${layer} includes opencv2/features2d.hpp\"\n#endif\n"
    "#ifdef OPENCV_ML_HPP\n#error \"a header of ${layer} includes opencv2/ml.hpp\"\n#endif\n"
    "#ifdef __OPENCV_LATENTSVM_HPP__\n#error \"a header of ${layer} includes opencv2/dpm.hpp\"\n#endif\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${layer}_header_check.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  add_library(${layer}_header_check OBJECT ${file})
  target_link_libraries(${layer}_header_check PRIVATE ${layer})
  set_target_properties(${layer}_header_check PROPERTIES AUTOMOC OFF)
endfunction()

# imagiscopia_test(<name> SOURCES ... DEPENDS ...)
# One GoogleTest executable per layer, run by CTest on Qt's offscreen platform.
# NO_TEST: the caller registers the program's runs with CTest itself.
function(imagiscopia_test name)
  cmake_parse_arguments(T "NO_TEST" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} imagiscopia_test_support GTest::gtest)
  imagiscopia_autogen_follows_sources(${name})
  imagiscopia_unity(${name})
  imagiscopia_test_code(${name})
  imagiscopia_use_test_pch(${name})
  if(T_NO_TEST)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 600)
endfunction()
