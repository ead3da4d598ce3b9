# Copies content/ beside the executable on every build (generated assets, the synthesised sounds and
# the baked font, are written into the same folder by their own targets, which brawl_content
# depends on).
set(BRAWL_CONTENT_SOURCE ${CMAKE_SOURCE_DIR}/content)
file(GLOB_RECURSE BRAWL_CONTENT_FILES CONFIGURE_DEPENDS
  ${BRAWL_CONTENT_SOURCE}/*.json ${BRAWL_CONTENT_SOURCE}/*.png ${BRAWL_CONTENT_SOURCE}/*.wav
  ${BRAWL_CONTENT_SOURCE}/*.ogg ${BRAWL_CONTENT_SOURCE}/*.txt)
set(BRAWL_CONTENT_STAMP ${CMAKE_BINARY_DIR}/content.stamp)
add_custom_command(
  OUTPUT ${BRAWL_CONTENT_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRAWL_CONTENT_SOURCE} ${BRAWL_CONTENT_OUTPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${BRAWL_CONTENT_STAMP}
  DEPENDS ${BRAWL_CONTENT_FILES}
  COMMENT "Copying content")
add_custom_target(brawl_content ALL DEPENDS ${BRAWL_CONTENT_STAMP})
foreach(generated brawl_sounds brawl_fonts)
  if(TARGET ${generated})
    add_dependencies(brawl_content ${generated})
  endif()
endforeach()
