# Common settings shared by every target: C++20, warnings, sanitizers.
add_library(quorvane_common INTERFACE)
target_compile_features(quorvane_common INTERFACE cxx_std_20)
target_compile_options(quorvane_common INTERFACE -Wall -Wextra)
target_include_directories(quorvane_common INTERFACE ${PROJECT_SOURCE_DIR})
if(QUORVANE_WERROR)
  target_compile_options(quorvane_common INTERFACE -Werror)
endif()
if(QUORVANE_ASAN AND QUORVANE_TSAN)
  message(FATAL_ERROR "QUORVANE_ASAN and QUORVANE_TSAN cannot be combined")
endif()
if(QUORVANE_ASAN)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(quorvane_common INTERFACE ${_san})
  target_link_options(quorvane_common INTERFACE ${_san})
endif()
if(QUORVANE_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(quorvane_common INTERFACE ${_san})
  target_link_options(quorvane_common INTERFACE ${_san})
endif()

# The headers of the outside libraries that only platform/ includes. Qt's lie outside the
# compiler's own search path, so linking Qt privately to platform keeps them from every other
# folder. These lie in it: every other folder of the program compiles with a folder of
# stand-ins searched first, each of which stops the build.
set(QUORVANE_PLATFORM_ONLY_HEADERS ${PROJECT_BINARY_DIR}/platform_only_headers)
foreach(_dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  file(GLOB_RECURSE _in_folders RELATIVE ${_dir} ${_dir}/curl/*.h ${_dir}/openssl/*.h ${_dir}/X11/*.h)
  file(GLOB _loose RELATIVE ${_dir} ${_dir}/pcre2*.h ${_dir}/png*.h ${_dir}/libpng*/*.h ${_dir}/zlib.h
       ${_dir}/zconf.h ${_dir}/idn2.h)
  foreach(_header ${_in_folders} ${_loose})
    file(CONFIGURE OUTPUT ${QUORVANE_PLATFORM_ONLY_HEADERS}/${_header}
         CONTENT "#error \"<${_header}> is for platform/ only: call the platform layer instead\"\n")
  endforeach()
endforeach()

function(quorvane_block_platform_only_headers target)
  target_include_directories(${target} BEFORE PRIVATE ${QUORVANE_PLATFORM_ONLY_HEADERS})
endfunction()

# One static library per subsystem folder, made of every .cpp in it. DEPENDS: the program's
# libraries below it, whose types its headers may name. LIBRARIES: outside libraries, linked
# privately so that no folder above sees their headers; only platform/ has any. A folder
# without them compiles with the platform-only headers blocked.
function(quorvane_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBRARIES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_link_libraries(${name} PUBLIC quorvane_common ${ARG_DEPENDS} PRIVATE ${ARG_LIBRARIES})
    if(NOT ARG_LIBRARIES)
      quorvane_block_platform_only_headers(${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE quorvane_common ${ARG_DEPENDS})
  endif()
endfunction()

# One GoogleTest program per folder below tests/, made of every .cpp in it. A folder with
# its own main.cpp supplies main (GUI tests start the GUI runtime there); others use gtest_main.
function(quorvane_add_test_program name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE quorvane_common quorvane_test_support ${ARG_DEPENDS} GTest::gmock)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
