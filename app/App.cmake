add_executable(brawl-isle main.cpp CommandLine.cpp ContentCheck.cpp RenderScaleSetting.cpp WindowRunner.cpp ShowcaseComponents.cpp)
target_compile_options(brawl-isle PRIVATE ${BRAWL_WARNINGS})
target_include_directories(brawl-isle PRIVATE ${BRAWL_ROOT})
target_link_libraries(brawl-isle PRIVATE brawl_game engine_types engine_audio engine_nav engine_ui engine_anim engine_physics engine_physics_nav engine_render_scene engine_particles CLI11::CLI11
  # The window runner; the hooks keep Mesa's leaks at exit from failing LeakSanitizer in window runs.
  engine_platform engine_platform_gl_sanitizer_hooks)
# The executable sits beside its content folder (build/<preset>/brawl-isle and build/<preset>/content).
set_target_properties(brawl-isle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(brawl-isle brawl_content)
