# Every target of ours builds with warnings as errors.
function(tr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

if(TR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# One library per game layer: every .cpp in the folder, public headers beside them.
function(tr_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(tr_${name} STATIC ${srcs})
  target_include_directories(tr_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tr_${name} PUBLIC ${L_DEPS})
  tr_warnings(tr_${name})
endfunction()
