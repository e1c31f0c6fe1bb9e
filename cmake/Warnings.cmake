# Warnings: every target of ours builds with -Wall -Wextra -Wpedantic. They are errors only where
# TR_WERROR is on: CI (the CI environment variable) and the developer scripts turn it on, while a
# user's or packager's plain build of any build type never fails on a compiler's new warning.
if(DEFINED ENV{CI} AND "$ENV{CI}" MATCHES "^(1|[Tt][Rr][Uu][Ee]|[Yy][Ee][Ss]|[Oo][Nn])$")
  set(tr_werror_default ON)
else()
  set(tr_werror_default OFF)
endif()
option(TR_WERROR "Treat compiler warnings as errors" ${tr_werror_default})

function(tr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's optimiser reports -Wrestrict, -Wmaybe-uninitialized, -Warray-bounds and
    # -Wstringop-overflow inside libstdc++'s own string and optional code at -O2/-O3 (false
    # positives from inlining, more of them with precompiled headers); they stay warnings so
    # that Release builds still gate on everything else.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
      target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized
                             -Wno-error=array-bounds -Wno-error=stringop-overflow)
    endif()
  endif()
endfunction()

if(TR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Precompiled headers: the heavy headers nearly every file includes (the standard containers,
# glm, nlohmann/json, fmt) are compiled once rather than once per file; that keeps CI's builds
# short on a small machine. Off with -DTR_PCH=OFF (say, to check includes). The first target that
# asks for a set of headers compiles it and every later one with the same set reuses that
# artifact (their flags are the same): with unity builds a target has only a few files, and a
# header compiled for each of twenty targets would cost more than it saves.
option(TR_PCH "Precompile the common headers" ON)
function(tr_pch target)
  if(NOT TR_PCH)
    return()
  endif()
  string(MD5 key "${ARGN}")
  get_property(owner GLOBAL PROPERTY tr_pch_${key})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE <string> <vector> <functional> <memory>
                              <optional> <map> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
                              <nlohmann/json.hpp> <fmt/format.h> ${ARGN})
    set_property(GLOBAL PROPERTY tr_pch_${key} ${target})
  endif()
endfunction()

# One library per game layer: every .cpp in the folder, public headers beside them.
function(tr_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(tr_${name} STATIC ${srcs})
  target_include_directories(tr_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tr_${name} PUBLIC ${L_DEPS})
  tr_warnings(tr_${name})
  tr_pch(tr_${name})
endfunction()
