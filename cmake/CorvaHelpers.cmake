# corva_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One gtest executable per unit; GUI tests run on the offscreen platform.
function(corva_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT CORVA_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    CORVA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    CORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CORVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "")
  if(T_GUI)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 ENVIRONMENT "${env}")
endfunction()

# corva_version_record(target): bakes the program version into the binary so
# that update checks can compare versions without a resource section.
function(corva_version_record target)
  target_compile_definitions(${target} PRIVATE CORVA_PROGRAM_VERSION="${CORVA_VERSION}")
endfunction()
