# Fuzzing. With PLINDRA_FUZZ (clang only) every library is built with libFuzzer's coverage hooks and
# ASan + UBSan, and each fuzz target becomes a libFuzzer program (target `fuzzers` builds them all) that
# scripts/fuzz runs. Whatever the compiler, each target is also built with a plain replay main into a
# test that feeds it every input of tests/fuzz/corpus/<name>/ and its seeds.
if(PLINDRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PLINDRA_FUZZ needs clang and its libFuzzer runtime: -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  if(PLINDRA_SANITIZE)
    message(FATAL_ERROR "PLINDRA_FUZZ brings its own sanitizers: leave PLINDRA_SANITIZE off")
  endif()
  # float-cast-overflow is part of clang's `undefined`; named so that it stays on whatever the default.
  set(PLINDRA_FUZZ_SANITIZERS address,undefined,float-cast-overflow)
  # -UNDEBUG: asserts guard the callers' contracts, and a fuzz input that reaches one is a finding.
  add_compile_options(-fsanitize=fuzzer-no-link,${PLINDRA_FUZZ_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -UNDEBUG)
  add_link_options(-fsanitize=${PLINDRA_FUZZ_SANITIZERS})
  add_custom_target(fuzzers)
endif()

# plindra_fuzz_target(<name> SOURCES <files...> LIBS <libs...> [DICT <file>] [MAX_LEN <bytes>]
#                     [SEEDS <globs...>] [SEED_TOOL <target>])
# The sources define LLVMFuzzerTestOneInput (and may define LLVMFuzzerInitialize). SEED_TOOL is a program
# of ours that writes further seeds into the folder it is given.
function(plindra_fuzz_target name)
  cmake_parse_arguments(ARG "" "DICT;MAX_LEN;SEED_TOOL" "SOURCES;LIBS;SEEDS" ${ARGN})
  file(GLOB corpus CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}/*)
  file(GLOB seeds CONFIGURE_DEPENDS ${ARG_SEEDS})
  list(SORT corpus)
  list(SORT seeds)

  if(PLINDRA_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} plindra_warnings)
    add_dependencies(fuzzers fuzz_${name})
    # What scripts/fuzz needs to run it: a shell file of settings and the seeds one per line.
    set(settings "exe='$<TARGET_FILE:fuzz_${name}>'\ncorpus='${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}'\n")
    if(ARG_DICT)
      string(APPEND settings "dict='${ARG_DICT}'\n")
    endif()
    if(ARG_MAX_LEN)
      string(APPEND settings "max_len=${ARG_MAX_LEN}\n")
    endif()
    if(ARG_SEED_TOOL)
      add_dependencies(fuzzers ${ARG_SEED_TOOL})
      string(APPEND settings "seed_tool='$<TARGET_FILE:${ARG_SEED_TOOL}>'\n")
    endif()
    list(JOIN seeds "\n" seed_lines)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets/${name}/settings CONTENT "${settings}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets/${name}/seeds CONTENT "${seed_lines}\n")
  endif()

  if(PLINDRA_BUILD_TESTS)
    add_executable(fuzz_replay_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp
                   ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE ${ARG_LIBS} plindra_warnings)
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} ${corpus} ${seeds})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
