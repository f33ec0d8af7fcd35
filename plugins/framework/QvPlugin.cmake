# qv_add_plugin(<target>
#     SOURCES <files...>
#     [EXPORTS <symbols or patterns...>]   exported besides createOMXComponent and
#                                          destroyOMXComponent (e.g. "AE_*")
#     [LIBS <targets...>]
#     [MODULE <name>]                      the file and module name, when not <target>
#     [OUTPUT_DIRECTORY <folder>])         where it goes, when not the plug-in folder
#
# Builds a loadable media plug-in "plugins/<module>.so" (no "lib" prefix: the module name is
# the file name without extension).  Symbols are hidden and only the export list leaves the
# library, so plug-ins that share class and function names never bind to each other.
# QV_OMX_MODULE_NAME holds "<module>" for the entry file: QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, ...).
function(qv_add_plugin target)
    cmake_parse_arguments(P "" "MODULE;OUTPUT_DIRECTORY" "SOURCES;EXPORTS;LIBS" ${ARGN})
    if(NOT P_MODULE)
        set(P_MODULE ${target})
    endif()
    if(NOT P_OUTPUT_DIRECTORY)
        set(P_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/plugins)
    endif()
    add_library(${target} MODULE ${P_SOURCES})
    # The program's plug-in folder, where the engine's host looks for them.
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${P_MODULE}
        LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)

    set(symbols createOMXComponent destroyOMXComponent ${P_EXPORTS})
    list(JOIN symbols ";\n        " globals)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
    file(CONFIGURE OUTPUT ${script}
        CONTENT "{\n    global:\n        ${globals};\n    local:\n        *;\n};\n")
    target_link_options(${target} PRIVATE
        "LINKER:--version-script=${script}"
        "LINKER:--no-undefined")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    # The module name the library registers under is its file name without extension.
    target_compile_definitions(${target} PRIVATE QV_OMX_MODULE_NAME="${P_MODULE}")
    target_link_libraries(${target} PRIVATE QvOMXFramework ${P_LIBS})
endfunction()
