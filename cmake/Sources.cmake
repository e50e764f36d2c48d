# The files that more than one build or script names, relative to the project's folder, listed
# once: the native build includes this file, and the scripts run it as a script and are told one
# list, by its name (cmake -DLIST=NAME -P cmake/Sources.cmake; the page's C++ sources where no
# name is given), on one line:
#   page_sources     the C++ that scripts/web.sh compiles into the page
#   page_scripts     the page's own scripts, as the page carries them, in their order
#   page_libraries   the JavaScript libraries that Emscripten links into the module
#   checked_sources  the C++ that clang-tidy reads: the program's, and the browser build's that
#                    builds natively
#   checked_folders  the folders of the browser build that cppcheck reads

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
  web/gl/call.cpp
  web/gl/fixed_function.cpp
  web/gl/matrix.cpp
  web/gl/lighting.cpp
  web/gl/clipping.cpp
  web/gl/strips.cpp
  web/gl/shader.cpp
  web/gl/mesh.cpp
  web/gl/mode.cpp
  web/gl/cut.cpp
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
  web/steps/record.cpp
  web/steps/groups.cpp
  web/steps/depth_range.cpp
  web/steps/steps_json.cpp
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

# The page's own scripts, without which it does nothing: the loader, then each teaching mode's
# panel, each before the module that calls them.
set(page_scripts
  web/page/loader.js
  web/explain/panel.js
  web/steps/steps.js
)
# The JavaScript that the module's imports come from: the renderer, GLUT's window, and each
# teaching mode's own (the explanation's, the steps' with their depth view).
set(page_libraries
  web/webgl/renderer.js
  web/glut/browser.js
  web/explain/page.js
  web/steps/page.js
  web/steps/depth.js
)
set(page_sources ${web_page_sources} ${benzene_scene_sources} ${web_subset_sources}
  ${web_toolkit_sources})
# Everything that builds natively, less the page's own window and entry points, which build with
# Emscripten alone.
set(checked_sources ${benzene_scene_sources} src/app/main.cpp ${web_subset_sources}
  ${web_toolkit_sources} web/native/capture.cpp)
set(checked_folders web/gl web/glu web/glut web/native web/json web/steps/calls.cpp
  web/steps/record.cpp web/steps/groups.cpp web/steps/depth_range.cpp web/steps/steps_json.cpp)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED LIST)
    set(LIST page_sources)
  endif()
  if(NOT LIST MATCHES "^(page_sources|page_scripts|page_libraries|checked_sources|checked_folders)$")
    message(FATAL_ERROR "no list ${LIST} in cmake/Sources.cmake")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${${LIST}})
endif()
