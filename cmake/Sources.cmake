# The sources that more than one build compiles, relative to the project's folder, listed once:
# the native build includes this file, and scripts/web.sh, which builds the page with
# Emscripten, runs it as a script (cmake -P cmake/Sources.cmake) and is told the page's sources.

# The program's drawing and input code, which every build of the viewer compiles.
set(benzene_scene_sources
  src/app/input.cpp
  src/app/render_state.cpp
  src/app/view_state.cpp
  src/scene/axes.cpp
  src/scene/benzene.cpp
  src/scene/frame.cpp
)
# The browser's OpenGL subset: its state and entry points, lighting, clipping, the lit batches
# and the meshes, the render modes, the pick, and its state as a snapshot.
set(web_subset_sources
  web/gl/fixed_function.cpp
  web/gl/matrix.cpp
  web/gl/lighting.cpp
  web/gl/clipping.cpp
  web/gl/strips.cpp
  web/gl/shader.cpp
  web/gl/mesh.cpp
  web/gl/mode.cpp
  web/gl/pick.cpp
  web/gl/state.cpp
)
# GLU's and GLUT's shapes on the subset, the explanation of a pixel, and the frame step by step,
# with the JSON that both answer the page in.
set(web_toolkit_sources
  web/glu/glu.cpp
  web/glut/shapes.cpp
  web/json/json.cpp
  web/explain/explain.cpp
  web/steps/calls.cpp
  web/steps/steps.cpp
)
# What only the page builds: the entry point, the renderer on WebGL 2, GLUT's window in the
# browser, and the page's ways to the explanation and to the steps.
set(web_page_sources
  src/app/main.cpp
  web/webgl/sink.cpp
  web/glut/browser.cpp
  web/explain/page.cpp
  web/steps/page.cpp
)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${web_page_sources} ${benzene_scene_sources}
                          ${web_subset_sources} ${web_toolkit_sources})
endif()
