# corva_add_test(NAME name SOURCES ... LIBS ... [GUI] [DATA_DIR dir] [TIMEOUT s])
# One gtest executable per unit; GUI tests run on the offscreen platform.
# DATA_DIR is the folder of the test's fixtures and golden files, by default
# the calling folder's tests/. TIMEOUT (seconds, 600 by default) bounds each
# test: a unit whose tests take seconds gives up sooner on one that hangs.
function(corva_add_test)
  cmake_parse_arguments(T "GUI" "NAME;DATA_DIR;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT CORVA_BUILD_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(NOT T_DATA_DIR)
    set(T_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    CORVA_TEST_DATA_DIR="${T_DATA_DIR}"
    CORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CORVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "")
  if(T_GUI)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# corva_add_area(<area>): the client area in the folder <area> below the
# calling one (trade/stock, office/money, ...) as a library of its windows.
# An area builds on foundation alone. Its windows register themselves with
# the module registry when linked, so the client links every area whole
# (CORVA_CLIENT_AREAS). The area's tests/ make one test program, and an area
# without sources yet adds nothing.
function(corva_add_area area)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${area})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(lib corva_${group}_${area})
  add_library(${lib} STATIC ${sources} ${headers})
  set_target_properties(${lib} PROPERTIES AUTOMOC ON)
  target_link_libraries(${lib} PUBLIC corva_foundation)
  set_property(GLOBAL APPEND PROPERTY CORVA_CLIENT_AREAS ${lib})

  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp ${dir}/tests/*.h)
  if(tests)
    corva_add_test(NAME ${group}_${area}_tests SOURCES ${tests}
                   LIBS ${lib} corva_testing_client GUI DATA_DIR ${dir}/tests)
    if(TARGET ${group}_${area}_tests)
      set_target_properties(${group}_${area}_tests PROPERTIES AUTOMOC ON)
    endif()
  endif()
endfunction()

# corva_version_record(target [VERSION a.b.c.d]): bakes the program version
# into the binary as a record that the update checks can read from the FILE of
# another program (there is no resource section here). The record is a marker
# followed by the thirteen words of Windows' fixed file information, so the
# readers build version numbers exactly as they would from a resource.
function(corva_version_record target)
  cmake_parse_arguments(V "" "VERSION" "" ${ARGN})
  if(NOT V_VERSION)
    set(V_VERSION "${CORVA_VERSION}")
  endif()
  if(NOT V_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "version of ${target} must be four numbers a.b.c.d, not '${V_VERSION}'")
  endif()
  set(parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  foreach(part ${parts})
    if(part GREATER 65535)
      message(FATAL_ERROR "version part ${part} of ${target} exceeds 65535")
    endif()
  endforeach()
  list(GET parts 0 VERSION_MAJOR)
  list(GET parts 1 VERSION_MINOR)
  list(GET parts 2 VERSION_RELEASE)
  list(GET parts 3 VERSION_BUILD)
  string(MAKE_C_IDENTIFIER "${target}" VERSION_TARGET_ID)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
  file(CONFIGURE OUTPUT ${src} @ONLY CONTENT [=[
// Generated at configure time: the version record of @target@ (@V_VERSION@).
#include <cstdint>

namespace {

constexpr std::uint32_t kMostSignificant = (@VERSION_MAJOR@u << 16) | @VERSION_MINOR@u;
constexpr std::uint32_t kLeastSignificant = (@VERSION_RELEASE@u << 16) | @VERSION_BUILD@u;

constexpr unsigned char Byte(std::uint32_t word, int index)
{
    return static_cast<unsigned char>((word >> (8 * index)) & 0xFFu);
}

}  // namespace

#define CORVA_WORD(w) Byte(w, 0), Byte(w, 1), Byte(w, 2), Byte(w, 3)

// Marker, then signature, structure version, file version (MS, LS), product
// version (MS, LS), flags mask, flags, OS, file type (application), subtype
// and the two date words, all little-endian.
extern "C" __attribute__((used, section(".corva_version")))
const unsigned char corva_version_record_@VERSION_TARGET_ID@[] = {
    'C', 'o', 'r', 'v', 'a', 'V', 'e', 'r', 's', 'i', 'o', 'n', 0x1A, 0x1B, 0x1C, 0x1D,
    CORVA_WORD(0xFEEF04BDu), CORVA_WORD(0x00010000u),
    CORVA_WORD(kMostSignificant), CORVA_WORD(kLeastSignificant),
    CORVA_WORD(kMostSignificant), CORVA_WORD(kLeastSignificant),
    CORVA_WORD(0x3Fu), CORVA_WORD(0u), CORVA_WORD(0u), CORVA_WORD(1u), CORVA_WORD(0u),
    CORVA_WORD(0u), CORVA_WORD(0u),
};
]=])
  target_sources(${target} PRIVATE ${src})
  target_compile_definitions(${target} PRIVATE CORVA_PROGRAM_VERSION="${V_VERSION}")
endfunction()
