# A second workstation for the counter tests: a process of its own that
# takes numbers from the same data folder.
add_executable(qv_counter_worker ${CMAKE_SOURCE_DIR}/tests/data/worker/CounterWorker.cpp)
target_link_libraries(qv_counter_worker PRIVATE qv_data)
add_dependencies(test_data qv_counter_worker)
target_compile_definitions(test_data PRIVATE QV_COUNTER_WORKER="$<TARGET_FILE:qv_counter_worker>")

# Another workstation holding a data file's write lock for a while, for the
# tests of every folder that meets a held file.
add_executable(qv_file_hold_worker ${CMAKE_SOURCE_DIR}/tests/data/worker/FileHoldWorker.cpp)
target_link_libraries(qv_file_hold_worker PRIVATE qv_data)
