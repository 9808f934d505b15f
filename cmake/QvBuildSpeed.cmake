# Compiler cache and linker choices that keep rebuilds (and CI on a fresh clone) fast.
# The cache is keyed on paths relative to the source tree, so another checkout of the
# same commit on this machine reuses the objects an earlier build left in the cache.
find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${QV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} CACHE STRING "" FORCE)
endif()

find_program(QV_LLD ld.lld)
if(QV_LLD)
  add_link_options(-fuse-ld=lld)
endif()
