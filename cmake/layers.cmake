# The layers of the program, each a folder and a library, and the layers each may include and link:
# the one place that says which way includes may point. A layer sees only its own headers and
# those of the layers listed after it, through a folder of the build tree that holds a link to
# each of them, so an include that runs up a layer fails to build; tests/layers_test.py reads the
# same table and names the include that breaks it. A layer may still see the headers of a layer
# that one it uses shows in its own headers (format/ sees store/ through the answers' values);
# the test holds its includes to the table all the same.
set(STOCKMARKET_LAYERS model os store market load answer format app)
set(STOCKMARKET_LAYER_model_USES)
set(STOCKMARKET_LAYER_os_USES)
set(STOCKMARKET_LAYER_store_USES model)
set(STOCKMARKET_LAYER_market_USES store model)
set(STOCKMARKET_LAYER_load_USES market store model os)
set(STOCKMARKET_LAYER_answer_USES market store model)
set(STOCKMARKET_LAYER_format_USES answer market model)
set(STOCKMARKET_LAYER_app_USES format answer load market store model os)

# stockmarket_<layer>: the layer's sources (a header-only layer gives none), built against its own
# headers and those of the layers it uses, linking only those.
function(stockmarket_layer layer)
  set(headers ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${headers})
  if(NOT EXISTS ${headers}/${layer})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${headers}/${layer} SYMBOLIC)
  endif()
  set(uses)
  foreach(used IN LISTS STOCKMARKET_LAYER_${layer}_USES)
    list(APPEND uses stockmarket_${used})
  endforeach()
  if(ARGN)
    add_library(stockmarket_${layer} STATIC ${ARGN})
    target_include_directories(stockmarket_${layer} PUBLIC ${headers})
    target_link_libraries(stockmarket_${layer} PUBLIC ${uses})
  else()
    add_library(stockmarket_${layer} INTERFACE)
    target_include_directories(stockmarket_${layer} INTERFACE ${headers})
    target_link_libraries(stockmarket_${layer} INTERFACE ${uses})
  endif()
endfunction()
