# plindra_layer(<layer> PUBLIC <libs...> PRIVATE <libs...>)
# Makes the static library plindra_<layer> from every .cpp of the folder and records it for the benchmarks.
# PUBLIC: what the layer's headers expose; PRIVATE: what only its sources use. A plindra_* library that
# the layer graph (PLINDRA_MAY_USE_<layer>, top-level CMakeLists.txt) does not allow stops the configure.
function(plindra_layer layer)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  foreach(lib IN LISTS ARG_PUBLIC ARG_PRIVATE)
    if(lib MATCHES "^plindra_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST PLINDRA_MAY_USE_${layer})
      message(FATAL_ERROR "layer ${layer} may not use ${lib} (allowed: ${PLINDRA_MAY_USE_${layer}})")
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A layer of headers only: its users get its include path and what its headers expose.
    add_library(plindra_${layer} INTERFACE)
    target_include_directories(plindra_${layer} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(plindra_${layer} INTERFACE ${ARG_PUBLIC})
    set_property(GLOBAL APPEND PROPERTY PLINDRA_LIBS plindra_${layer})
    return()
  endif()
  add_library(plindra_${layer} STATIC ${sources})
  target_include_directories(plindra_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(plindra_${layer} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} plindra_src_warnings)
  set_property(GLOBAL APPEND PROPERTY PLINDRA_LIBS plindra_${layer})
endfunction()

# plindra_test_suite(<layer> <libs...>): tests/<layer>/*.cpp into one GoogleTest program.
function(plindra_test_suite layer)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${layer} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
  target_link_libraries(test_${layer} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock plindra_warnings)
  target_compile_definitions(test_${layer} PRIVATE
    PLINDRA_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples"
    PLINDRA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    PLINDRA_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
  gtest_discover_tests(test_${layer} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
