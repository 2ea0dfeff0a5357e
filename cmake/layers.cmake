# The layers of the program, each a folder and a library, and the layers each may include and link:
# the one place that says which way includes may point. Each layer is compiled in a folder of the
# build tree of its own, build/layers/LAYER/LAYER/, which holds a link to each of the layer's files
# and nothing else: its sources are compiled there, and a layer sees only that folder and those of
# the layers listed after it, so an include that runs up a layer fails to build, and so does one
# that climbs out of the folder ("../os/folder.h"), since beside the layer's folder there is none.
# Every header is also compiled alone, in a one-line source of its own with its layer's include
# folders only: so each header stands alone, and one that no source of its layer includes is held
# to the table all the same. tests/layers_test.py reads the same table and names every include
# that breaks it; tests/layer_guard_test.py proves on a scratch copy that the build refuses them.
# A layer may still see the headers of a layer that one it uses shows in its own headers (format/
# sees store/ through the answers' values); the test holds its includes to the table all the same.
set(STOCKMARKET_LAYERS model os store market load answer format app)
set(STOCKMARKET_LAYER_model_USES)
set(STOCKMARKET_LAYER_os_USES)
set(STOCKMARKET_LAYER_store_USES model)
set(STOCKMARKET_LAYER_market_USES store model)
set(STOCKMARKET_LAYER_load_USES market store model os)
set(STOCKMARKET_LAYER_answer_USES market store model)
set(STOCKMARKET_LAYER_format_USES answer market model)
set(STOCKMARKET_LAYER_app_USES format answer load market store model os)

# Links each .h and .cpp file of `layer`'s folder, sub-folders too, into `view`, removes the links of
# files gone from it, and sets `files_var` to the files as paths below the source folder.
function(stockmarket_link_layer_files layer view files_var)
  if(IS_SYMLINK ${view}/${layer})
    file(REMOVE ${view}/${layer})  # a build tree of the time the whole folder was one link
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
  file(GLOB_RECURSE linked LIST_DIRECTORIES false RELATIVE ${view} ${view}/${layer}/*)
  foreach(file IN LISTS linked)
    if(NOT file IN_LIST files)
      file(REMOVE ${view}/${file})
    endif()
  endforeach()
  foreach(file IN LISTS files)
    if(NOT EXISTS ${view}/${file})
      get_filename_component(folder ${view}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${file} ${view}/${file} SYMBOLIC)
    endif()
  endforeach()
  set(${files_var} ${files} PARENT_SCOPE)
endfunction()

# Sets `checks_var` to a one-line source for each header of `files`, that includes it and nothing
# else; a source is written only when it changes, so a configure rebuilds none.
function(stockmarket_header_checks files checks_var)
  set(checks)
  foreach(file IN LISTS files)
    if(file MATCHES "[.]h$")
      set(check ${PROJECT_BINARY_DIR}/layers/headers/${file}.cpp)
      set(line "#include \"${file}\"\n")
      set(written)
      if(EXISTS ${check})
        file(READ ${check} written)
      endif()
      if(NOT written STREQUAL line)
        file(WRITE ${check} "${line}")
      endif()
      list(APPEND checks ${check})
    endif()
  endforeach()
  set(${checks_var} ${checks} PARENT_SCOPE)
endfunction()

# stockmarket_<layer>: the layer's sources (paths below the source folder, each in the layer's
# folder; a header-only layer gives none), compiled through their links against the layer's own
# headers and those of the layers it uses, linking only those; stockmarket_<layer>_headers: each of
# the layer's headers compiled alone against the same folders.
function(stockmarket_layer layer)
  set(view ${PROJECT_BINARY_DIR}/layers/${layer})
  stockmarket_link_layer_files(${layer} ${view} files)
  set(uses)
  foreach(used IN LISTS STOCKMARKET_LAYER_${layer}_USES)
    list(APPEND uses stockmarket_${used})
  endforeach()
  if(ARGN)
    set(sources)
    foreach(source IN LISTS ARGN)
      if(NOT source IN_LIST files)
        message(FATAL_ERROR "${source} is not a source of the layer ${layer}/")
      endif()
      list(APPEND sources ${view}/${source})
    endforeach()
    add_library(stockmarket_${layer} STATIC ${sources})
    target_include_directories(stockmarket_${layer} PUBLIC ${view})
    target_link_libraries(stockmarket_${layer} PUBLIC ${uses})
  else()
    add_library(stockmarket_${layer} INTERFACE)
    target_include_directories(stockmarket_${layer} INTERFACE ${view})
    target_link_libraries(stockmarket_${layer} INTERFACE ${uses})
  endif()
  stockmarket_header_checks("${files}" checks)
  if(checks)
    add_library(stockmarket_${layer}_headers OBJECT ${checks})
    target_link_libraries(stockmarket_${layer}_headers PRIVATE stockmarket_${layer})
  endif()
endfunction()
