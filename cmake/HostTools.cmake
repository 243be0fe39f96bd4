# The build machine's generators (host-tools/), built by its own compiler as
# a project of their own inside the cross build. Their paths:
# QIRO_MAKE_ARTWORK, QIRO_MAKE_RESOURCE_SCRIPT and the tests' QIRO_PANEL_DUMP
# (the Linux build's dump of a Start) and QIRO_DRAG_SOURCE (files dragged as
# a Linux file manager drags them); a step that runs one
# depends on the target qiro_host_tools.
include(ExternalProject)

set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
set(QIRO_MAKE_ARTWORK ${host_tools_dir}/MakeArtwork)
set(QIRO_MAKE_RESOURCE_SCRIPT ${host_tools_dir}/MakeResourceScript)
set(QIRO_PANEL_DUMP ${host_tools_dir}/PanelDump)
set(QIRO_DRAG_SOURCE ${host_tools_dir}/DragSource)

ExternalProject_Add(qiro_host_tools
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/host-tools
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQIRO_HOST_TEST_TOOLS=${QIRO_TESTS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QIRO_MAKE_ARTWORK} ${QIRO_MAKE_RESOURCE_SCRIPT} ${QIRO_PANEL_DUMP}
    ${QIRO_DRAG_SOURCE})
