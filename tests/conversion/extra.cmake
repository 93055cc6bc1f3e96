# A second process for the conversion tests: it runs the conversion and is
# killed part-way, as a workstation that loses power would be.
add_executable(qv_convert_worker ${CMAKE_SOURCE_DIR}/tests/conversion/worker/ConvertWorker.cpp)
target_link_libraries(qv_convert_worker PRIVATE qv_conversion)
add_dependencies(test_conversion qv_convert_worker)
target_compile_definitions(test_conversion PRIVATE QV_CONVERT_WORKER="$<TARGET_FILE:qv_convert_worker>")

# A second process for the import tests: it runs one import and is killed
# part-way.
add_executable(qv_import_worker ${CMAKE_SOURCE_DIR}/tests/conversion/worker/ImportWorker.cpp)
target_link_libraries(qv_import_worker PRIVATE qv_conversion)
add_dependencies(test_conversion qv_import_worker)
target_compile_definitions(test_conversion PRIVATE QV_IMPORT_WORKER="$<TARGET_FILE:qv_import_worker>")
