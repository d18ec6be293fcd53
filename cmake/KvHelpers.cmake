# kv_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [QT])
#   A GoogleTest executable registered with CTest. QT marks a test that needs the
#   Qt side: it is skipped in builds without Qt, and runs with a QApplication
#   (offscreen platform) created by the shared main.
#   On Windows only the tests named in KV_WINDOWS_TESTS are built, each one
#   CTest test (run through the cross build's emulator, Wine).
function(kv_add_gtest name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT AND NOT KV_WITH_QT)
    return()
  endif()
  if(WIN32 AND NOT name IN_LIST KV_WINDOWS_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_qt_gtest_main Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gmock)
  if(WIN32)
    add_test(NAME win.${name} COMMAND ${name})
    kv_wine_test(win.${name})
    return()
  endif()
  # NO_PRETTY_VALUES: a parameterised case is named as GoogleTest names it, so
  # `ctest -R` and `--gtest_filter` agree and a name never carries a printed
  # struct's bytes (which differ from build to build).
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# kv_wine_test(<test>)
#   A test of the Windows build that runs under Wine: in the build's own Wine
#   prefix (made once by the test win.prefix), without a display.
function(kv_wine_test test)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;DISPLAY=;WAYLAND_DISPLAY="
      FIXTURES_REQUIRED kv_wine_prefix)
  endif()
endfunction()

# kv_add_bench(<name> SOURCES <files...> [LIBS <targets...>] [QT])
#   A Google Benchmark executable; `./kv bench` runs every bench_* program.
function(kv_add_bench name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT AND NOT KV_WITH_QT)
    return()
  endif()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
endfunction()

# kv_add_fuzz(<name> SOURCES <files...> [LIBS <targets...>] [SECONDS n])
#   A libFuzzer target fuzz_<name>; CTest runs it for a few seconds on the
#   corpus in fuzz/corpus/<name> (created if missing).
# The test's inputs come from a fixed seed, so a tree that passes here passes
# again in CI rather than failing on a draw of the dice; KV_FUZZ_SEED=0 gives
# a new seed each run, for hunting.
set(KV_FUZZ_SEED 1 CACHE STRING "libFuzzer seed of the fuzz.* tests (0: a new one each run)")
function(kv_add_fuzz name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 5)
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  set(seed ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
  add_test(NAME fuzz.${name}
    COMMAND sh -c "mkdir -p '${work}' && exec \"$0\" -seed=${KV_FUZZ_SEED} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${work}' $([ -d '${seed}' ] && echo '${seed}')"
      $<TARGET_FILE:fuzz_${name}>)
endfunction()

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt.
function(kv_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
