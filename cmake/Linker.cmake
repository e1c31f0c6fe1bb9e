# The linker: LLVM's lld where the compiler can use it. It links the game's large programs
# (the app, the test programs with their debug information) in about a third of the CPU time
# GNU ld takes, which every one of CI's builds pays some thirty times. -DTR_LINKER= (empty)
# keeps the compiler's own choice; any other name goes to -fuse-ld=.
include(CheckLinkerFlag)
if(NOT DEFINED TR_LINKER)
  check_linker_flag(CXX -fuse-ld=lld tr_have_lld)
  if(tr_have_lld)
    set(tr_linker_default lld)
  else()
    set(tr_linker_default "")
  endif()
  set(TR_LINKER "${tr_linker_default}" CACHE STRING "Linker passed to -fuse-ld= (empty: the compiler's default)")
endif()
if(TR_LINKER)
  add_link_options(-fuse-ld=${TR_LINKER})
endif()
