# Recast/Detour ship no CMake or pkg-config files on Debian: find the headers and libraries here.
# Defines Recast::Recast, Recast::Detour and Recast::DetourCrowd. 32-bit polygon refs: do not define
# DT_POLYREF64 or DT_VIRTUAL_QUERYFILTER anywhere.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  if(NOT TARGET Recast::${lib})
    add_library(Recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(Recast::${lib} PROPERTIES IMPORTED_LOCATION ${RECAST_${lib}_LIBRARY})
    target_include_directories(Recast::${lib} SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
  endif()
endforeach()
target_link_libraries(Recast::DetourCrowd INTERFACE Recast::Detour)
