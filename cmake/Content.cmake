# Copies content/ beside the executable on every build (generated assets such as the synthesised
# sounds are written into the same folder by their own targets, which add themselves to
# brawl_content).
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
if(TARGET brawl_sounds)
  add_dependencies(brawl_content brawl_sounds)
endif()
